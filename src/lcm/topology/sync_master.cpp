#include "base/log.h"
#include "base/model.h"
#include "lcm/byte_order.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/topology/blocking.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/unit_list.h"
#include "pro/member/query.h"
#include "pub/board/attributes.h"
#include "pub/board/stack_role.h"
#include "pub/fabric/enable_mode.h"
#include "vstk/common/config/fabric_config.h"

namespace swarm {

using namespace lcm;

namespace {

// Gives the flag as it was read.
u32 AnnounceFabricFlag(STK_TOPO_UNIT_S& masters_image) {
  u32 enabled = 0;
  if (VSTK_ADP_GetEnableFlag(&enabled) == kOk && enabled <= 1) {
    masters_image.SyncEnableFlag = static_cast<u8>(enabled);
    VSTK_ADP_SetSyncEnableFlag(enabled);
  }
  return enabled;
}

void LogSync(const TopoSyncBody& sync, u32 fabric_enabled) {
  const STK_TOPO_UNIT_S& first = sync.Images()[0];
  log::Debug(
      "[INFO][LCM]  : Send topo sync message: \nSysMac    = 0x%02x:%02x:%02x:%02x:%02x:%02x\nVersionId = %d, MsgSubType = %d\nRingPhase = %d, SwitchNum  = %d\nSeqNum    = %d, CurrLTFEnableFlag = %d, %d, NbrStkId = %d, %d\n\r\n",
      sync.SysMac, sync.VersionId, sync.MsgSubType, sync.RingPhase, sync.SwitchNum, sync.SeqNum, first.SyncEnableFlag,
      fabric_enabled, first.NbrInfo.NbrStackId[0], first.NbrInfo.NbrStackId[1]);
}

void EnterRingPhase(STK_LCM_LOCAL_INFO_S& local, RingFormation phase) {
  local.RingPhase = phase;
  STK_LCM_SetAllTopoSyncAckFlag(0);
  STK_LCM_SndTopoSync();
}

// A member whose own calculation found the ring new has the ends of its chain blocked, and waits in the first phase of
// a formation for the master to open them, while the master has held that ring settled. Only an acknowledgement of our
// latest sync counts: a late copy of an earlier one says nothing.
bool MissedTheFormation(const TopoSyncBody& ack, const STK_LCM_LOCAL_INFO_S& local, TopoNode& units) {
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  return table != nullptr && table->TopoType == kTopoRing && local.RingPhase == kRingSettled &&
         ack.RingPhase == kRingBlocking && ack.SeqNum >= units.SeqNum &&
         STK_TopoGetUnit(&ack.SysMac, &units) != nullptr;
}

STK_ERRCODE SettleMasterRole() {
  if (const STK_ERRCODE rc = STK_SetSlotPresent(); rc != kOk) {
    log::Debug("[ERR][LCM]   : STK Set Slot Present failed!\r\n\r\n");
    log::FailureRecord(log::kLcm, rc, "Set slot present failed after receive TOPO ACK packet.");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : STK Set Slot Present succeeded!\r\n\r\n");
  if (STK_SetStackRoleByModule(kModuleLcm) != kOk) {
    log::Debug("[ERR][LCM]   : Master LCM SetBoardStackRole failed\n\r\n");
    log::Notice(log::kLcm, "LCM set STACK role failed after receive TOPO ACK packet.");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Master LCM SetBoardStackRole succeeded\n\r\n");
  return kOk;
}

}  // namespace

void lcm::OpenRingPorts() {
  for (const u32 number : StackPortIds()) STK_SetSTPBlockState(kLocalNet, number, kUnblocked);
}

void lcm::PublishTopology() {
  if (STK_PRO_IsActiveMaster() != 0) STK_LCM_SndTopoSync();
  STK_LCM_SendInnerChassisTopoSync();
}

STK_LCM_TOPO_SYNC_PKT_S* STK_LCM_MallocTopoSyncMem(u32 unit_count, u32* length) {
  if (length == nullptr || unit_count > STK_MEMBER_NUM_MAX) return nullptr;
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  const bool with_last_link = Model().IsCellFabric() && table != nullptr;
  *length = SyncSize(unit_count) + (with_last_link ? sizeof(LastLink) : 0);
  auto sync = New<STK_LCM_TOPO_SYNC_PKT_S>(kModuleLcm, *length);
  if (sync && with_last_link)
    std::memcpy(static_cast<void*>(sync->Body.Images() + unit_count), &table->LastUpLink, sizeof(LastLink));
  return sync.Release();
}

STK_ERRCODE STK_LCM_SndTopoSync() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (STK_PRO_IsActiveMaster() == 0 || local == nullptr || units == nullptr) return kFailed;
  log::Debug("[INFO][LCM]  : Master send topo sync packet\r\n\r\n");
  ++units->SeqNum;

  const u32 count = STK_TopoGetUnitNum(units);
  u32 length = 0;
  STK_LCM_TOPO_SYNC_PKT_S* sync = STK_LCM_MallocTopoSyncMem(count, &length);
  if (sync == nullptr) return kLcmNoMemory;
  sync->Head = STK_PKT_HEAD_S::For(STK_PKT_MODULE_LCM, kLcmPktTopoSync, length);
  DescribeSender(*sync, kTopoSync, *units, local->SysMac);
  sync->Body.SendId = local->TopoSyncSendId;
  sync->Body.RingPhase = local->RingPhase;
  CopyUnitImages(units, count, sync->Body);
  LogSync(sync->Body, AnnounceFabricFlag(sync->Body.Images()[0]));
  STK_LCM_TopoHostToNet(&sync->Body);

  for (auto [number, port] : StackPorts(*local)) {
    if (port.ProUpMemberPortNum != 0 && SendOnStackPort(*sync, number) != kOk) {
      log::Debug("[ERR][LCM]   : Send topo sync packet failed. (Stack port=%d)\r\n\r\n", number);
    }
  }
  log::Key(": System Master[LCM] send topo syn packet. (TotalNum=%u)\r\n\r\n", count);
  return Free(kModuleLcm, sync) == kOk ? kOk : kLcmReleaseFailed;
}

STK_ERRCODE STK_LCM_RcvTopoAck(const TopoSyncBody* ack) {
  if (STK_PRO_IsActiveMaster() == 0 || STK_IsBoardMaster() != 1) {
    log::Debug("[INFO][LCM]  : --Receive Topo Act:not master no need process--\n\r\n");
    return kFailed;
  }
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (ack == nullptr || local == nullptr || units == nullptr) return kFailed;
  if (ack->RingPhase != local->RingPhase) {
    if (MissedTheFormation(*ack, *local, *units)) {
      log::DebugAndKey(
          "[INFO][LCM]  : A slave found the ring new that the master holds settled, form the ring again.\r\n\r\n");
      EnterRingPhase(*local, kRingBlocking);
    }
    return kFailed;
  }
  TopoNode* sender = STK_TopoGetUnit(&ack->SysMac, units);
  if (sender == nullptr) return kFailed;
  if (sender->TopoSyncAckFlag == 1) return kOk;

  // A member that does not count syncs answers 0.
  if (ack->SeqNum == 0 || ack->SeqNum >= units->SeqNum) sender->TopoSyncAckFlag = 1;
  if (STK_IsTopoSyncEnd(units) != 1) return kOk;

  log::Debug("[INFO][LCM]  : LCM SetBoardStackRole\n\r\n");
  if (local->RingPhase == kRingOpening) {
    log::DebugAndKey(
        "[INFO][LCM]  : Master find that ring-form-pro state 2 has been acknowledged by all slaves and turn into state 0.\r\n\r\n");
    EnterRingPhase(*local, kRingSettled);
    return kOk;
  }
  if (local->RingPhase == kRingBlocking) {
    log::DebugAndKey(
        "[INFO][LCM]  : Master find that ring-form-pro state 1 has been acknowledged by all slaves and turn into state 2.\r\n\r\n");
    OpenRingPorts();
    EnterRingPhase(*local, kRingOpening);
  }
  return SettleMasterRole();
}

}  // namespace swarm
