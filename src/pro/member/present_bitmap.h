#pragma once

#include "base/codes.h"
#include "pub/stack/member_record.h"

namespace swarm {

// Bit ID - 1 is set for each member that the master counts as present. Dual-active detection has a twin, from which
// the fabric parent may drop members on its own.
STK_API STK_ERRCODE STK_PRO_InitPresentDevBitmap(u32 own_id);
STK_API STK_ERRCODE STK_PRO_SetPresentDevBitmap(u32 stack_id, u32 present);
STK_API STK_ERRCODE STK_PRO_SetDadPresentBitmap(u32 stack_id, u32 present);
STK_API u32 STK_PRO_GetPresentDevBitmap();
STK_API u32 STK_PRO_IsInPresentDevBitmap(u32 slot);
// From the sixteen records of an info sync.
STK_API STK_ERRCODE STK_PRO_RefreshPresentDevBitmap(const STK_PRO_SWITCH_INFO_S* members);
STK_API void STK_PRO_DumpWordByBit(u32 word);

namespace pro {

// Takes over the bitmap of the master's hello that lists this member, with the bits of the twin that it changes.
void TakePresentBitmap(u32 bitmap);

// For a member that has just become master: drops every member that it holds no record of.
void ListOnlyRecordedMembers();

}  // namespace pro

}  // namespace swarm
