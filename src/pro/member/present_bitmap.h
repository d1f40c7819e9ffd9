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
// Takes over the bitmap of the master's SPDU, and resets a member that the master has not listed for long.
STK_API STK_ERRCODE STK_PRO_CheckPresentDevBitmap(u32 bitmap, u32 master_id, u32 own_id, u32 serial);
STK_API void STK_PRO_DumpWordByBit(u32 word);
// 1 when every neighbour that any member reports has an ID.
STK_API u32 STK_PRO_CheckIfCollectFinished();

namespace pro {

// As the check of the master's SPDU above, for the copy of it that came in on that stack port (0 when not known).
STK_ERRCODE CheckPresentDevBitmapOfHello(u32 bitmap, u32 master_id, u32 own_id, u32 serial, u32 stack_port);

// For a member that has just become master: drops every member that it holds no record of.
void ListOnlyRecordedMembers();

// The master's members' list gives this member's ID to another switch: the master's hellos that list the ID list
// that switch, and leave this member out. Forgotten when a list of the master holds this member again.
void NoteOwnIdGivenToAnother(u32 master_id, u32 own_id);
// A list or an assignment of the master holds this member: the loss that it reported itself in, if any, ends at the
// next hello that lists it.
void NoteHeldByMaster();

}  // namespace pro

}  // namespace swarm
