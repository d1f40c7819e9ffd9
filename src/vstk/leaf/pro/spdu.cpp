#include "vstk/leaf/pro/spdu.h"

#include "base/log.h"
#include "pro/config/exchange.h"
#include "pro/election/spdu.h"
#include "pro/records.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/state_machine.h"

namespace swarm {

namespace {

constexpr u32 kShortestSpdu = pro::kSpduBaseSize - sizeof(STK_TLV_HEAD_S);
static_assert(kShortestSpdu == 0x104);

void LogFirstSpdu(const STK_PRO_SPDU_S& spdu, u32 received) {
  log::Debug(
      "[INFO][PRO]  : RMPRO receive SPDU Packet info\nDomain    = %d, StackId     = %d\n"
      "StackMac  = 0x%02x:%02x:%02x:%02x:%02x:%02x\nState     = %d, Priority    = %d\n"
      "LocalSlot = %d, DeviceType  = 0x%x\nRole      = %d, PresentDeviceBitmap = 0x%x.\r\n",
      spdu.DomainId, spdu.StackId, spdu.Mac, spdu.State, spdu.Priority, spdu.LocalSlot, spdu.DevType, spdu.Role,
      spdu.PresentDevBitmap);
  log::Key(
      ": PRO: Receive the first SPDU packet, stack id:%u, mac:0x%02x:%02x:%02x:%02x:%02x:%02x, RecvCount is:%d.\r\n",
      spdu.StackId, spdu.Mac, received);
}

void LogOtherSpdu(const STK_PRO_SPDU_S& spdu) {
  log::Debug(
      "[INFO][PRO]  : RMPRO receive SPDU packet from other.\nDomain    = %d, StackId  = %d\n"
      "StackMac  = %x:%x:%x:%x:%x:%x\nState     = %d, Priority = %d\nLocalSlot = %d, DevType  = 0x%x\n"
      "Role      = %d.\r\n",
      spdu.DomainId, spdu.StackId, spdu.Mac, spdu.State, spdu.Priority, spdu.LocalSlot, spdu.DevType, spdu.Role);
}

bool HasCollected(const VSTK_PRPRO_LC_INFO_S& self) {
  if (self.State != STK_STATE_COLLECTING || self.Assigned != 1) return false;
  return !leaf::IsTorLeaf() || (STK_PRO_GetCfgRequestAckFlag() == 1 && VSTK_RMPRO_IsReceiveModSyn() == kOk);
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_RecvSpduProc(void* packet, u32 length) {
  const auto* spdu = ViewPacket<STK_PRO_SPDU_S>(packet);
  if (spdu == nullptr) return kProNullArgument;
  log::IsShort(length, kShortestSpdu, "RecvSpduProc");
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (info == nullptr || system == nullptr) return kFailed;

  info->StandAloneTimerFlag = 0;
  info->StandAloneTimer = 0;
  if (!vstk::IsParentSlot(spdu->StackId)) return kOk;
  if (info->SPDUReceiveCount == 0) LogFirstSpdu(*spdu, info->SPDUReceiveCount);
  ++info->SPDUReceiveCount;

  if (spdu->Ctrl.SrcMac == system->ActiveMasterMac) return VSTK_RMPRO_RecvSpduFromMaster(spdu) == kOk ? kOk : kFailed;
  LogOtherSpdu(*spdu);
  return VSTK_RMPRO_RecvSpduFromOther(spdu) == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_RecvSpduFromMaster(const STK_PRO_SPDU_S* spdu) {
  if (spdu == nullptr) return kProNullArgument;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (self == nullptr || info == nullptr || system == nullptr) return kFailed;

  info->StandAloneTimer = 0;
  info->SpduLostCount = 0;
  system->ActiveMasterMMBNum = pro::MainBoardCount(spdu->PeerPresent);
  system->ActiveSlotId = spdu->LocalSlot;
  system->ActiveMasterState = spdu->State;
  if (spdu->State != STK_STATE_RUNNING || !HasCollected(*self)) return kOk;

  const STK_ERRCODE rc = VSTK_RMPRO_StateMachineEvent(spdu, VSTK_RM_EVENT_COLLECTION_FINISH);
  log::Debug("[INFO][PRO]  : LC EVENT: COLLECTION FINISH.\r\n").Key();
  return rc == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_RecvSpduFromOther(const STK_PRO_SPDU_S* spdu) {
  if (spdu == nullptr) return kProNullArgument;
  return VSTK_RMPRO_StateMachineEvent(spdu, VSTK_RM_EVENT_MASTER_CHANGE);
}

STK_ERRCODE VSTK_RMPRO_IsReceiveModSyn() {
  for (u32 stack_id : Numbers(vstk::kFirstMemberSlot, vstk::kLastParentSlot)) {
    u32 count = 0;
    u32 mods[vstk::kMaxModsPerSlot] = {};
    if (VSTK_PRO_RequireModIdbySlot(stack_id, &count, mods) != kOk) return kFailed;
  }
  return kOk;
}

}  // namespace swarm
