#include "vstk/parent/protocol/split_notify.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/mng/reports.h"
#include "pub/resend.h"
#include "pub/stack/member_record.h"
#include "vstk/common/packets/split.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/present_state.h"
#include "vstk/parent/protocol/role.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/protocol/unit_deletion.h"
#include "vstk/parent/send.h"
#include "vstk/parent/topology/relations.h"

namespace swarm {

namespace {

using Packet = VSTK_PRPRO_SPLIT_NOTIFY_PKT_S;

constexpr u32 kNoResendKey = 0xFFFFFFFF;
constexpr u32 kResendTimes = 5;
constexpr u32 kResendStep = 2;

// Withdraws the notices that still wait, and gives the key for the next.
u32 RenewResendKey() {
  if (const u32 old_key = VSTK_PRPRO_GetResendAppointMasterIndex(); old_key != kNoResendKey) {
    STK_DeleteResendMessage(old_key, kModulePro, kProPktSplitNotify, pub::kResendDeleteAll);
  }
  u32 key = 0;
  STK_GetMsgIndexBuModule(kModulePro, &key);
  return key;
}

void KeepForResend(const Packet& notice) {
  STK_RESEND_MSG_INFO_S info = {};
  info.MessageKey = notice.Ctrl.MsgKey;
  info.ModuleId = kModulePro;
  info.MessageType = kProPktSplitNotify;
  info.ResendTimes = kResendTimes;
  info.ResendStep = kResendStep;
  VSTK_PRPRO_SetResendAppointMasterIndex(info.MessageKey);
  STK_RecordResendMessage(&info, &notice, sizeof(notice));
}

// The leaves that go with the other parent must not count for this one in dual-active detection.
void DiscountOtherParentsLeaves(u32 answering_slot) {
  if (VSTK_PRTOPO_PUB_IsRemoteTopoRelationEmpty() == 1) {
    VSTK_PRTOPO_PUB_SetRemoteTopoRelation();
    log::Debug("[INFO][PRO]  : PRO set remote topo relation when receive split ack.\r\n");
  }
  log::Debug("[INFO][PRO]  : Parent receive split ack (slot: %d).\r\n", answering_slot);
  u32 count = 0;
  u32 slots[vstk::kMaxLeaves] = {};
  VSTK_PRTOPO_PUB_GetDadNotifyProRemote(&count, slots);
  log::Debug("[INFO][PRO]  : PRO get dad notify remote info (alone num = %d).\r\n", count);
  VSTK_PRPRO_SetRMPresentForDad(slots);
}

// True when this was the last answer to wait for.
bool CountAnswer(u32 slot) {
  VSTK_PRPRO_SetRMAppointNewMasterACKFlag(slot, vstk::ACKED);
  return VSTK_PRPRO_CheckIfAllRMAppointNewMasterIsACKed() == 1;
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_SendSplitNotifyPkt(u32 type, u32 new_master_id, const Mac* new_master_mac, u32 resend) {
  if (type != vstk::NOTIFY_CHANGE_MASTER && type != vstk::NOTIFY_LOST_STANDBY) return kBadParameter;
  if (new_master_mac == nullptr) return kNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  log::Debug(
      "[INFO][PRO]  : Send LTF split notify packet. PktType: %d(NOTIFY_CHANGE_MASTER:%d, NOTIFY_LOST_STANDBY:%d), NewMasterSTKID: %u, NewMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, ResendFlag: %d.\r\n\r\n",
      type, vstk::NOTIFY_CHANGE_MASTER, vstk::NOTIFY_LOST_STANDBY, new_master_id, *new_master_mac, resend);

  const auto notice = parent::NewFilledPacket<Packet>(kProPktSplitNotify);
  if (!notice) return kProNoMemory;
  notice->Ctrl.Flag = parent::kParentPacketFlag;
  notice->PktType = type;
  notice->SrcMac = local->Mac;
  notice->SrcId = local->StackId;
  notice->NewMasterMac = *new_master_mac;
  notice->NewMasterStackId = new_master_id;
  if (resend == 1) notice->Ctrl.MsgKey = RenewResendKey();

  for (const u32 port : parent::FabricPortIds()) {
    if (parent::SendOnFabricPort(*notice, port) != kOk) continue;
    log::Debug("[INFO][PRO]  : Send LTF split notify packet succeeded. PktType: %d, SendFabricportID: %u.\r\n\r\n",
               type, port);
    if (resend == 1) KeepForResend(*notice);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvSplitNotifyACKPkt(void* packet, u32 length) {
  const auto* ack = ViewPacket<Packet>(packet);
  if (ack == nullptr) return kNullArgument;
  if (length < kFullLength<Packet>) {
    log::Debug("[ERR][FCM]   : The SplitNotifyACK packet's length is wrong. \r\n\r\n");
    return kOk;
  }
  if (ack->PktType == vstk::kChangeMasterAck) DiscountOtherParentsLeaves(ack->SrcId);
  if (VSTK_PRPRO_CheckIfInSplitState() != 1) {
    log::Debug(
        "[INFO][PRO]  : Current is not in split state and do not process split notify ACK packet. SeriNum: %u.\r\n\r\n",
        VSTK_PRPRO_GetSendCheckMasterAliveSeriNum());
    VSTK_PRPRO_FinishSplitProcess();
    return kOk;
  }
  switch (ack->PktType) {
    case vstk::kChangeMasterAck:
      VSTK_PRPRO_RecvChangeMasterACKPkt(packet);
      return kOk;
    case vstk::kLostStandbyAck:
      VSTK_PRPRO_RecvLostStandbyACKPkt(packet);
      return kOk;
    default:
      log::Debug("[INFO][PRO]  : Invalid split notify packet ACK type. PktType: %d.\r\n\r\n", ack->PktType);
      return kFailed;
  }
}

STK_ERRCODE VSTK_PRPRO_RecvChangeMasterACKPkt(void* packet) {
  const auto* ack = ViewPacket<Packet>(packet);
  if (ack == nullptr) return kNullArgument;
  if (vstk::IsChassisLeaf()) {
    if (!parent::IsBoardMaster()) return kFailed;
  } else if (pro::IsMaster()) {
    return kOk;
  }
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return kFailed;

  log::Debug("[INFO][PRO]  : Standby receive change master ACK packet. RMSlotID: %u.\r\n\r\n", ack->SrcId);
  if (!CountAnswer(ack->SrcId)) return kOk;
  log::Debug("[INFO][PRO]  : All remotes have acked change master event and old standby upgrade to master.\r\n\r\n");
  log::DebugAndKey("[INFO][PRO]  : Start late split state.\r\n\r\n");
  VSTK_PRPRO_SetLateSplitState(parent::kLateSplitStart);
  parent::ConcludeSplit(global->ActiveMasterStackId);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvLostStandbyACKPkt(void* packet) {
  if (!parent::RunsLeaves()) return vstk::IsChassisLeaf() ? kFailed : kOk;
  const auto* ack = ViewPacket<Packet>(packet);
  if (ack == nullptr) return kNullArgument;
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return kFailed;

  if (ack->CurrMasterMac == global->ActiveMasterMac && ack->CurrStandbyMac == global->StandbyMasterMac) {
    log::Debug(
        "[INFO][PRO]  : Remote reply WAIT packet and master can not delete standby yet. SrcRMSlotID: %u.\r\n\r\n",
        ack->SrcId);
    return kOk;
  }
  if (!CountAnswer(ack->SrcId)) return kOk;
  log::Debug(
      "[INFO][PRO]  : All remotes have acked lost standby event and master can delete alone parent unit now.\r\n\r\n");
  parent::ConcludeSplit(global->StandbyMasterStackId);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RefreshLateSplitState() {
  const u32 state = VSTK_PRPRO_GetLateSplitState();
  if (state > parent::kLateSplitLast) {
    STK_LCM_NotifyDadStatus();
    log::DebugAndKey("[INFO][PRO]  : End late split state. LateSplitState: %u.\r\n\r\n", state);
    VSTK_PRPRO_SetLateSplitState(0);
  } else if (state != 0) {
    VSTK_PRPRO_SetLateSplitState(state + 1);
  }
  return kOk;
}

}  // namespace swarm
