#include "vstk/parent/protocol/present_state.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/records.h"
#include "vstk/common/adaptation/leaf_messages.h"
#include "vstk/common/adaptation/virtual_chassis.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"

namespace swarm {

u32* g_puiRMPresentArray = nullptr;

namespace {

constexpr u32 kMaxPresentLeaves = 30;
constexpr u32 kQuietChecksAllowed = 60;

void SetHostSlotPresent(u32 slot) {
  if (!vstk::IsLeafSlot(slot)) {
    log::Debug("[ERR][PRO]   : Illegal remote slot ID when set it present. SLOTID: %u.\r\n", slot);
  } else if (const STK_ERRCODE rc = STK_SetRemPresentState(slot, 1); rc != kOk) {
    log::DebugAndKey(
        "[ERR][PRO]   : PRPRO failed to set remote slot present when changing to active master. RETCODE: 0x%x, REMOTESLOTID: %u.\r\n",
        rc, slot);
  } else {
    log::DebugAndKey(
        "[INFO][PRO]  : PRPRO succeeded to set remote slot present when changing to active master. REMOTESLOTID: %u.\r\n",
        slot);
  }
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_SetRMPresentState(u32 slot, u32 state) {
  if (g_puiRMPresentArray == nullptr) {
    g_puiRMPresentArray = New<u32>(kModulePro, vstk::kLeafSlotCount * sizeof(u32)).Release();
  }
  if (g_puiRMPresentArray == nullptr || !vstk::IsLeafSlot(slot) || state > 1) return kFailed;
  g_puiRMPresentArray[slot - vstk::kFirstLeafSlot] = state;
  VSTK_PRO_SendLeafPresentState(slot, state);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_GetRMPresentStateForDad(u32 slot, u32* state) {
  if (g_puiRMPresentArray == nullptr || state == nullptr || !vstk::IsLeafSlot(slot)) return kFailed;
  *state = g_puiRMPresentArray[slot - vstk::kFirstLeafSlot];
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_ClearAllRMPresentState() {
  for (const u32 slot : Numbers(vstk::kFirstLeafSlot, vstk::kLastLeafSlot)) VSTK_PRPRO_SetRMPresentState(slot, 0);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SetRMPresentForDad(const u32* slots) {
  if (slots == nullptr) return kFailed;
  for (const u32 slot : Entries<const u32>{slots, vstk::kMaxLeaves}) {
    if (!vstk::IsLeafSlot(slot)) continue;
    VSTK_PRPRO_SetRMPresentState(slot, 0);
    log::Debug("[INFO][PRO]  : Set LC Info not present, remote slot(%d).\r\n", slot);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SetAllActiveRemoteSlotPresent() {
  if (!parent::IsParentMode() || VSTK_PRPRO_GetRemoteInfoHead() == nullptr) return kFailed;
  u32 count = 0;
  for (const auto& leaf : parent::Leaves()) {
    if (++count > kMaxPresentLeaves) {
      log::Debug("[ERR][PRO]   : Exceed maximum remote number when set remote slot present.\r\n");
      break;
    }
    SetHostSlotPresent(leaf.Slot);
  }
  return kOk;
}

// The leaves learn of the new master from the split notice and the heartbeat.
STK_ERRCODE VSTK_PRPRO_NotifyChangeToMasterToLinkedRemote() {
  return pro::QueryOrZero(VSTK_ADP_GetEnableFlagPr) == 1 ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRPRO_TimeCheckLCPresent() {
  if (!pro::IsMaster() || VSTK_PRPRO_GetLCInfoHead() == nullptr) return kFailed;
  for (auto& leaf : parent::Leaves(vstk::kMaxLeaves)) {
    if (++leaf.Timeout <= kQuietChecksAllowed) continue;
    log::Debug("[INFO][PRO]  : Warning: Long time not recv heartbeat request. LCSlotID :%u.\r\n", leaf.Slot);
    log::Key(": Warning: Long time not recv heartbeat request.LCSlotID :%u.\r\n", leaf.Slot);
  }
  return kOk;
}

}  // namespace swarm
