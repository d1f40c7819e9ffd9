/*
 * Carries a slave's conflict notice to the master and the acknowledgement back, resending the
 * notice until that arrives. The message key ties the steps together: it is filed with the resend
 * record, copied into the acknowledgement and used to delete the record. Both messages share one
 * packet layout, and a switch that is not the addressee relays them. A last handler ends the
 * resending of a clear-configuration message in the same way.
 */
#include "pro/config/exchange.h"
#include "pro/converters.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/resend.h"

namespace swarm {
namespace {

constexpr u32 kResendTimes = 5;
constexpr u32 kResendStep = 2;
// Resend records are found by key, module and type, so this has to match the type under which the
// clearing message was recorded.
constexpr u32 kClearCfgMessageType = 10;

// The notice arrives here already converted for the network. MessageType is that of the notice,
// and STK_PRO_RecvCfgConflictAckMsgFromMaster deletes by the same type.
void KeepUntilAcknowledged(const STK_PRO_CFG_PKT_S& notice) {
  STK_RESEND_MSG_INFO_S resend{};
  resend.MessageKey = notice.Ctrl.MsgKey;
  resend.ModuleId = kModulePro;
  resend.MessageType = kProPktCfgConflict;
  resend.ResendTimes = kResendTimes;
  resend.ResendStep = kResendStep;
  resend.MemoryProc = pub::kResendNoValue;
  // A failure here costs only the repeats, as the first send has already been tried.
  if (STK_RecordResendMessage(&resend, &notice, sizeof(notice)) != kOk) {
    log::Debug("[INFO]       : Failed to record cfg conflict notify message. uiMsgKey = %u\r\n", resend.MessageKey);
  }
}

}  // namespace

// On the stack master, or on a board that is not board master, there is nothing to send and the
// result is kOk.
STK_ERRCODE STK_PRO_SendCfgConflictMsgToMater() {
  if (pro::IsMaster() || STK_IsBoardMaster() != 1) return kOk;
  Owned<STK_PRO_CFG_PKT_S> notice;
  if (const STK_ERRCODE rc = pro::NewOwnCfgPacket(kProPktCfgConflict, notice); rc != kOk) return rc;
  u32 key = 0;
  STK_GetMsgIndexBuModule(kModulePro, &key);
  notice->Ctrl.MsgKey = key;
  // The conversion covers the packet in place, so fields have to be filled in before it.
  STK_PRO_CfgRequestHostToNet(&notice->Ctrl);

  const u32 master = notice->Ctrl.DestMember;
  if (const STK_ERRCODE rc = STK_PRO_SendMsg(notice.get()); rc == kOk) {
    log::Debug(
        "[INFO][PRO]  : Succeeded in sending cfg conflict message to master. StackID: %u. DestSlot = %u, PacketIndex = %u\r\n",
        notice->StackId, master, key);
  } else {
    log::Debug(
        "[ERR][PRO]   : Failed to send cfg conflict message to master. ErrorCode = %u, StackID: %u, DestSlot = %u, PacketIndex = %u\r\n",
        rc, notice->StackId, master, key);
  }
  // Recorded even when the send above failed, so that the repeats can make up for it.
  KeepUntilAcknowledged(*notice);
  return kOk;
}

STK_ERRCODE STK_PRO_RecvCfgConflictMsgFromSlave(void* packet, u32 length) {
  auto* notice = ViewPacket<STK_PRO_CFG_PKT_S>(packet);
  if (notice == nullptr) return kProNullArgument;
  if (pro::IsShortPacket<STK_PRO_CFG_PKT_S>(length, "CfgConflictMsgFromSlave")) return kOk;
  // Relaying comes before TakeCfgPacket, so the packet travels on in the byte order it arrived in.
  if (!pro::IsMaster()) {
    log::Debug(
        "[INFO][PRO]  : PRO receive Cfg conflict message: I am slave, just forward the packet.src-mac:%x:%x:%x:%x:%x:%x\r\n\r\n",
        notice->Mac);
    pro::Relay(*notice, kProPktCfgConflict);
    return kOk;
  }
  pro::TakeCfgPacket(*notice);
  log::Debug("[INFO][PRO]  : PRO receive Cfg conflict message from slave. StackID: %u, RcvLogicPort: %u.\r\n",
             notice->StackId, notice->Ctrl.RecvStackPort)
      .NoticeRecord(log::kPro);
  // No list of answered notices is kept here, so a repeated notice is acknowledged again. That
  // ends the resending when an earlier acknowledgement was lost.
  STK_PRO_SendCfgConflictAckMsgToSlave(&notice->Ctrl);
  return kOk;
}

// Expects the notice in host byte order, as TakeCfgPacket leaves it. A failed send is only logged;
// the slave's next repeat brings another acknowledgement.
STK_ERRCODE STK_PRO_SendCfgConflictAckMsgToSlave(const STK_CTRL_WORD_S* notice) {
  const auto* received = ViewPacket<STK_PRO_CFG_PKT_S>(notice);
  if (received == nullptr) return kProNullArgument;
  const auto ack = pro::NewProPacket<STK_PRO_CFG_PKT_S>(kProPktCfgConflictAck);
  if (!ack) return kProNoMemory;
  pro::AddressTo(ack->Ctrl, received->StackId, received->Mac);
  // The acknowledgement goes out of the stack port on which the notice came in.
  ack->Ctrl.OutPort = notice->RecvStackPort;
  // The slave finds its resend record by this key, so it must be returned unchanged.
  ack->Ctrl.MsgKey = notice->MsgKey;
  ack->Member.Cfg = received->Member.Cfg;
  ack->StackId = received->StackId;
  ack->Mac = received->Mac;
  // From here on ack is in network order, which is why the log lines below read from received.
  STK_PRO_CfgRequestHostToNet(&ack->Ctrl);
  if (const STK_ERRCODE rc = STK_PRO_SendMsg(ack.get()); rc == kOk) {
    log::Debug("[INFO][PRO]  : Succeeded in send cfg conflict ack message to slave. StackID: %u, SendLogicPort: %u\r\n",
               received->StackId, notice->RecvStackPort);
  } else {
    log::Debug(
        "[ERR][PRO]   : Failed to send cfg conflict ack message to slave. Ret: %u, StackID: %u, SendLogicPort: %u\r\n",
        rc, received->StackId, notice->RecvStackPort);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_RecvCfgConflictAckMsgFromMaster(void* packet, u32 length) {
  auto* ack = ViewPacket<STK_PRO_CFG_PKT_S>(packet);
  if (ack == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket<STK_PRO_CFG_PKT_S>(length, "CfgConflictAckMsgFromMaster")) {
    return kOk;
  }
  if (pro::LocalRecord() == nullptr) return pro::kNoRecords;
  // An acknowledgement for another switch is passed on before conversion, and the local resend
  // record stays untouched.
  if (!pro::IsForMe(ack->Ctrl)) {
    log::Debug(
        "[INFO][PRO]  : PRO receive Cfg conflict ack message: I am slave, just forward the ack packet.src-mac:%x:%x:%x:%x:%x:%x\r\n\r\n",
        ack->Mac);
    pro::Relay(*ack, kProPktCfgConflictAck);
    return kOk;
  }
  pro::TakeCfgPacket(*ack);
  log::Debug(
      "[INFO][PRO]  : PRO receive Cfg conflict ack message from master. StackID: %u, RcvLogicPort: %u, PacketIndex: %u.\r\n",
      ack->StackId, ack->Ctrl.RecvStackPort, ack->Ctrl.MsgKey);
  // The type is that of the notice, not of the acknowledgement, because the record was filed under
  // it. A failed delete is logged and the result stays kOk.
  if (STK_DeleteResendMessage(ack->Ctrl.MsgKey, kModulePro, kProPktCfgConflict, pub::kResendDeleteFirst) != kOk) {
    log::Debug("[ERR][PRO]   : Failed to delete cfg conflict notify resend msg!\r\n");
  }
  return kOk;
}

// Runs only on a board that is not board master. The key is used as it stands, so the caller has
// to hand over a packet in host order.
STK_ERRCODE STK_PRO_RecvClearCfgAck(const STK_CTRL_WORD_S* ctrl) {
  if (ctrl == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() == 1) return kOk;
  log::Debug("[INFO]       : Standby receive clearing cfg ack from Master. uiPacketIndex = %u\r\n", ctrl->MsgKey);
  if (STK_DeleteResendMessage(ctrl->MsgKey, kModulePro, kClearCfgMessageType, pub::kResendDeleteFirst) != kOk) {
    log::Notice(log::kPro, "Failed to delete resend msg!");
  }
  return kOk;
}

}  // namespace swarm
