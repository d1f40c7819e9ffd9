#include "vstk/leaf/pro/split.h"

#include <cstring>

#include "base/log.h"
#include "pro/election/degrade.h"
#include "pro/packet_types.h"
#include "pub/board/limits.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/common/packets/split.h"
#include "vstk/leaf/lcm/detect/neighbour_loss.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/packet_builder.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

namespace {

// Gives the stack ID that the standby had.
u32 DropStandby(STK_PRO_GLOBAL_INFO_S& system) {
  system.StandbyMasterMac = Mac::Broadcast();
  return std::exchange(system.StandbyMasterStackId, 0);
}

void FollowOldStandby(STK_PRO_GLOBAL_INFO_S& system) {
  log::Debug("[INFO][PRO]  : New master is old standby, block old master.\r\n");
  pro::NoteMasterTakenOtherwise();
  system.PreActiveMasterMac = system.ActiveMasterMac;
  system.PreActiveMasterStackId = system.ActiveMasterStackId;
  system.ActiveMasterMac = system.StandbyMasterMac;
  system.ActiveMasterStackId = DropStandby(system);
  VSTK_RMLCM_BlockLogicportByPRSTKID(system.PreActiveMasterStackId);
  VSTK_RMPRO_ClearAndSendLCInfo();
}

bool IsKnownParent(const STK_PRO_GLOBAL_INFO_S& system, u32 new_master) {
  if (!pub::IsLegalStackId(new_master)) {
    log::Debug("[ERR][PRO]   : New master's STKID is illegal. NewMasterSTKID: %u.\r\n", new_master);
    return false;
  }
  if (new_master == system.ActiveMasterStackId || new_master == system.StandbyMasterStackId) return true;
  log::Debug(
      "[ERR][PRO]   : New master's STKID is invalid. OldMasterSTKID: %u, OldStandbySTKID: %u, NewMasterSTKID: %u.\r\n",
      system.ActiveMasterStackId, system.StandbyMasterStackId, new_master);
  return false;
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_RecvSplitNotifyPkt(void* packet, u32 length) {
  const auto* notify = log::CheckedView<VSTK_PRPRO_SPLIT_NOTIFY_PKT_S>(packet, length, "RecvSplitNotifyPkt");
  if (notify == nullptr) return kNullArgument;
  switch (notify->PktType) {
    case vstk::NOTIFY_CHANGE_MASTER:
      VSTK_RMPRO_RecvChangeMasterPktFromOldStandby(notify);
      return kOk;
    case vstk::NOTIFY_LOST_STANDBY:
      VSTK_RMPRO_RecvLostStandbyPktFromOldMaster(notify);
      return kOk;
    default:
      log::Debug("[INFO][PRO]  : Invalid split notify packet type. PktType: %d.\r\n", notify->PktType);
      return kFailed;
  }
}

STK_ERRCODE VSTK_RMPRO_RecvChangeMasterPktFromOldStandby(const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify) {
  if (notify == nullptr) return kNullArgument;
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return kFailed;
  log::Debug(
      "[INFO][PRO]  : Remote receive change master packet from old standby. SrcSTKID: %u, SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
      notify->SrcId, notify->SrcMac);
  if (!IsKnownParent(*system, notify->NewMasterStackId)) return kFailed;

  u32 reach = leaf::kReachUnknown;
  VSTK_RMLCM_GetReachPRState(notify->NewMasterStackId, &reach);
  log::Debug(
      "[INFO][PRO]  : Remote receive change master packet from old standby. PktSeriesNum: %u, NewMasterSTKID: %u, RecvLogicPort: %u, ReachPRState: %d.\r\n",
      notify->SeriesNum, notify->NewMasterStackId, notify->Ctrl.RecvStackPort, reach);
  if (reach == leaf::kParentReachable) VSTK_RMPRO_RefreshMasterInfo(notify);

  VSTK_RMPRO_SendSplitNotifyACKPkt(vstk::kChangeMasterAck, leaf::kNoLogicPort, notify);
  VSTK_RMPRO_SendSplitNotifyACKPkt(vstk::kLostStandbyAck, leaf::OtherLogicPort(notify->Ctrl.RecvStackPort), notify);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_RecvLostStandbyPktFromOldMaster(const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify) {
  if (notify == nullptr) return kNullArgument;
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return kFailed;
  log::Debug(
      "[INFO][PRO]  : Remote receive lost standby packet from old master. PktSeriesNum: %u, SrcSTKID: %u, SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, , RecvLogicPort: %u.\r\n",
      notify->SeriesNum, notify->SrcId, notify->SrcMac, notify->Ctrl.RecvStackPort);

  const u32 standby = system->StandbyMasterStackId;
  u32 reach = leaf::kReachUnknown;
  const bool is_lost = VSTK_RMLCM_GetReachPRState(standby, &reach) == kOk && reach == leaf::kParentUnreachable;
  if (is_lost && vstk::IsParentSlot(standby) && notify->SrcMac == system->ActiveMasterMac) {
    log::Debug(
        "[INFO][PRO]  : Remote can no longer reach standby and master lost standby, clear local standby info. StandbySTKID: %u, MasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        standby, system->ActiveMasterMac);
    STK_PRO_ClearStandByInfo();
  }
  // An answer that still names the standby tells the master to wait.
  VSTK_RMPRO_SendSplitNotifyACKPkt(vstk::kLostStandbyAck, notify->Ctrl.RecvStackPort, notify);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_RefreshMasterInfo(const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify) {
  if (notify == nullptr) return kProNullArgument;
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return kFailed;
  log::Debug("[INFO][PRO]  : Remote refresh master. OldMasterSTKID: %u, NewMasterSTKID: %u.\r\n",
             system->ActiveMasterStackId, notify->NewMasterStackId);

  if (notify->NewMasterStackId == system->StandbyMasterStackId) {
    FollowOldStandby(*system);
  } else if (notify->NewMasterStackId == system->ActiveMasterStackId) {
    log::Debug("[INFO][PRO]  : New master is old master, block old standby.\r\n\r\n");
    if (pub::IsLegalStackId(system->StandbyMasterStackId)) VSTK_RMLCM_BlockLogicportByPRSTKID(DropStandby(*system));
  }
  log::Debug(
      "[INFO][PRO]  : After refresh: CurrMasterSTKID: %u, CurrMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, CurrStandbySTKID: %u, CurrStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
      system->ActiveMasterStackId, system->ActiveMasterMac, system->StandbyMasterStackId, system->StandbyMasterMac);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_SendSplitNotifyACKPkt(u32 ack_type, u32 logic_port,
                                             const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify) {
  if (notify == nullptr) return kProNullArgument;
  if (ack_type != vstk::kChangeMasterAck && ack_type != vstk::kLostStandbyAck) return kBadParameter;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (self == nullptr || system == nullptr) return kFailed;
  const u32 module = ack_type == vstk::kChangeMasterAck ? STK_PKT_MODULE_VSTK_PRO : STK_PKT_MODULE_PRO;
  auto ack = leaf::NewProPacket<VSTK_PRPRO_SPLIT_NOTIFY_PKT_S>(kProPktSplitNotify, module);
  if (!ack) return kProNoMemory;

  ack->Ctrl.Flag = leaf::kAckCtrlFlag;
  ack->Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;  // on a leaf the sender falls back to the fabric port
  ack->PktType = ack_type;
  ack->SrcMac = self->MAC;
  ack->SrcId = self->Slot;
  ack->NewMasterMac = notify->NewMasterMac;
  std::memcpy(ack->Reserved2, notify->Reserved2, sizeof(ack->Reserved2));
  ack->NewMasterStackId = notify->NewMasterStackId;
  ack->CurrMasterMac = system->ActiveMasterMac;
  ack->CurrMasterStackId = system->ActiveMasterStackId;
  ack->CurrStandbyMac = system->StandbyMasterMac;
  ack->CurrStandbyStackId = system->StandbyMasterStackId;

  constexpr Numbers kBothPorts(1, vstk::kLeafLogicPortCount);
  for (u32 out_port : kBothPorts.Contains(logic_port) ? Numbers(logic_port, logic_port) : kBothPorts) {
    ack->Ctrl.OutPort = out_port;
    const STK_ERRCODE rc = STK_SendPacket(ack.get(), ack.size());
    log::Debug(
        "[INFO][PRO]  : Remote send split notify ACK packet. RetCode: 0x%x, SendPktType: %d, SendLogicPortID: %u, NewMasterSTKID: %u, CurrMasterSTKID: %u, CurrStandbySTKID: %u.\r\n",
        rc, ack_type, out_port, ack->NewMasterStackId, ack->CurrMasterStackId, ack->CurrStandbyStackId);
  }
  return leaf::Finish(ack);
}

}  // namespace swarm
