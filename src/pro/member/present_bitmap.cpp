#include "pro/member/present_bitmap.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/shared_count.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "vstk/parent/protocol/present_state.h"

namespace swarm {
namespace {

u32 g_present;
// The present bitmap for dual-active detection, which the host reads. It follows the changes of g_present bit by bit
// (TakePresent), so that the other parent that a parent's topology deleted alone (its thread posts the deletion here)
// stays absent until the members' bitmap itself changes that parent's bit: the master's does so once it deletes it.
u32 g_dad_present;

bool Lists(u32 bitmap, u32 stack_id) { return (bitmap & pro::MemberBit(stack_id)) != 0; }

u32 With(u32 bitmap, u32 stack_id, u32 present) {
  return present != 0 ? bitmap | pro::MemberBit(stack_id) : bitmap & ~pro::MemberBit(stack_id);
}

void LogChange(u32 old_bitmap, u32 new_bitmap) {
  if (old_bitmap == new_bitmap) return;
  STK_PRO_DumpWordByBit(old_bitmap);
  STK_PRO_DumpWordByBit(new_bitmap);
}

void TakePresent(u32 bitmap) {
  const u32 changed = g_present ^ bitmap;
  g_present = bitmap;
  StoreShared(g_dad_present, (g_dad_present & ~changed) | (bitmap & changed));
}

}  // namespace

STK_ERRCODE STK_PRO_InitPresentDevBitmap(u32 own_id) {
  if (!pub::IsLegalStackId(own_id)) {
    if (vstk::IsLeafMode(vstk::SwitchMode())) return kOk;
    log::Debug("[ERR][PRO]   : Invalid stack id %u when init present dev bitmap.\r\n\r\n", own_id);
    return kBadParameter;
  }
  g_present = pro::MemberBit(own_id);
  StoreShared(g_dad_present, g_present);
  return kOk;
}

STK_ERRCODE STK_PRO_SetPresentDevBitmap(u32 stack_id, u32 present) {
  if (!pub::IsLegalStackId(stack_id)) {
    log::FailureRecord(log::kPro, kProBadParameter, "Invalid stack ID. StackID: %u.", stack_id);
    return kFailed;
  }
  if (present > 1) {
    log::FailureRecord(log::kPro, kProBadParameter, "Invalid present state. STATE: %lu.", present);
    return kFailed;
  }
  g_present = With(g_present, stack_id, present);
  return STK_PRO_SetDadPresentBitmap(stack_id, present);
}

STK_ERRCODE STK_PRO_SetDadPresentBitmap(u32 stack_id, u32 present) {
  if (!pub::IsLegalStackId(stack_id) || present > 1) return kFailed;
  StoreShared(g_dad_present, With(g_dad_present, stack_id, present));
  return kOk;
}

u32 STK_PRO_GetPresentDevBitmap() { return g_present; }

u32 STK_PRO_IsInPresentDevBitmap(u32 slot) {
  if (slot == 0) log::FailureRecord(log::kPro, kProBadParameter, "Invalid stack ID. STACKID: %u.", slot);
  if (IsMemberId(slot)) return Lists(vstk::IsFabricEnabled() ? g_dad_present : g_present, slot);
  u32 present = 0;
  return vstk::IsLeafSlot(slot) && VSTK_PRPRO_GetRMPresentStateForDad(slot, &present) == kOk ? present : 0;
}

STK_ERRCODE STK_PRO_RefreshPresentDevBitmap(const STK_PRO_SWITCH_INFO_S* members) {
  if (members == nullptr) return kNullArgument;
  if (!pro::IsStandby() && STK_IsBoardSlave() != 1) return kOk;
  u32 bitmap = 0;
  for (const STK_PRO_SWITCH_INFO_S& member : Entries<const STK_PRO_SWITCH_INFO_S>{members, kMaxMembers}) {
    if (pro::IsInUse(member)) bitmap |= pro::MemberBit(member.StackId);
  }
  LogChange(g_present, bitmap);
  TakePresent(bitmap);
  return kOk;
}

void pro::TakePresentBitmap(u32 bitmap) {
  if (bitmap == g_present) return;
  LogChange(g_present, bitmap);
  TakePresent(bitmap);
}

void STK_PRO_DumpWordByBit(u32 word) {
  const auto bit = [word](u32 index) { return word >> index & 1; };
  log::Debug("[INFO][PRO]  : (BitMap=%u%u%u%u, %u%u%u%u, %u%u%u%u, %u%u%u%u)\r\n", bit(15), bit(14), bit(13), bit(12),
             bit(11), bit(10), bit(9), bit(8), bit(7), bit(6), bit(5), bit(4), bit(3), bit(2), bit(1), bit(0));
}

// A standby or a slave takes the bitmap of its master's hellos, which may list members whose records no sync has
// brought it. As master it must list only the members that it counts: one that it lists but cannot count finds itself
// in every hello and never learns that it must join again.
void pro::ListOnlyRecordedMembers() {
  const STK_PRO_SWITCH_INFO_S* local = LocalRecord();
  if (local == nullptr) return;
  u32 recorded = MemberBit(local->StackId);
  for (const STK_PRO_SWITCH_INFO_S& member : Members()) recorded |= MemberBit(member.StackId);
  const u32 unrecorded = g_present & ~recorded;
  if (unrecorded == 0) return;
  log::Debug("[INFO][PRO]  : Master drops the members that it has no record of from the PresentDevBitmap(0x%x).\r\n",
             unrecorded);
  LogChange(g_present, g_present & recorded);
  for (u32 id : MemberIds()) {
    if (Lists(unrecorded, id)) STK_PRO_SetPresentDevBitmap(id, 0);
  }
}

}  // namespace swarm
