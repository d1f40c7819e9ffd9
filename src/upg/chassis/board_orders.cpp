#include "upg/chassis/board_orders.h"

#include "adp/board/box_answers.h"
#include "adp/frame/send.h"
#include "base/log.h"
#include "cfg/image.h"
#include "pro/send.h"
#include "pub/resend.h"
#include "upg/exchange/exchange.h"
#include "upg/ports.h"
#include "upg/product.h"
#include "upg/state.h"
#include "upg/stored/persistence.h"

namespace swarm {
namespace {

using Packet = STK_UPG_SMB_OPER_PORT_PKT_S;

constexpr u32 kResendTimes = 30;
constexpr u32 kResendStep = 2;  // passes of 500 ms

Owned<Packet> NewBoardPacket(u32 type, u32 peer_slot, u32 resend_key) {
  Owned<Packet> packet = pro::NewProPacket<Packet>(type);
  if (!packet) return packet;
  pro::AddressToPeerBoard(packet->Ctrl, peer_slot);
  packet->Ctrl.MsgKey = resend_key;
  return packet;
}

void WithdrawOrder(u32 type, u32 peer_slot) {
  u32 key = 0;
  if (STK_QueryResendKey(peer_slot, kModulePro, type, &key) != kOk) return;
  STK_DeleteResendMessage(key, kModulePro, type, pub::kResendDeleteFirst);
}

bool IsForThisBoard(const Packet& packet, u32 length, const char* name) {
  if (pro::IsShortPacket(length, upg::kShortestBareLength, name)) return false;
  u32 slot = 0;
  return STK_GetSelfSlotID(&slot) == kOk && packet.Ctrl.DestSlot == slot;
}

void LogOrderDone() {
  log::Debug("[UPG]        : Receive upgrade finish msg from master board, set upgrade flag and ACK.\r\n\r\n");
}

STK_ERRCODE ReceiveAck(const Packet* ack, u32 length, const char* name, u32 order_type, log::Format<> line) {
  if (ack == nullptr || upg::OnSlaveBoard() || !IsForThisBoard(*ack, length, name)) return kOk;
  const STK_ERRCODE rc = STK_DeleteResendMessage(ack->Ctrl.MsgKey, kModulePro, order_type, pub::kResendDeleteFirst);
  if (rc != kOk) log::Debug("[UPG]        : Delete upgrade finish resend message failed. Ret:%#x\r\n\r\n", rc);
  log::Debug(line);
  return kOk;
}

}  // namespace

STK_ERRCODE STK_UPG_SendSMBOperPort(u32 type) {
  if (upg::OnSlaveBoard() || (type != kProPktSmbOpenPort && type != kProPktSmbClosePort)) return kOk;
  u32 present = pub::kSlotAbsent;
  if (STK_GetPeerBoardPresent(&present) != kOk || present != pub::kSlotPresent) {
    log::Debug("[UPG]        : The peer slot is absent when notify upgrade finish.\r\n\r\n");
    return kOk;
  }
  u32 peer_slot = 0;
  if (const STK_ERRCODE rc = STK_GetPeerBoardSlotID(&peer_slot); rc != kOk) {
    log::Debug("[UPG]        : Get peer board slot id fail when notify upgrade finish. Ret:%#x\r\n\r\n", rc);
    return kFailed;
  }

  const STK_RESEND_MSG_INFO_S record = upg::NewResendRecord(type, peer_slot, kResendTimes, kResendStep);
  const auto order = NewBoardPacket(type, peer_slot, record.MessageKey);
  if (!order) return kProNoMemory;
  if (STK_SendPacket(order.get(), order.size()) != kOk) {
    log::Debug("[UPG]        : Failed to send upgrade finish message to slave board.\r\n");
    return kProSendFailed;
  }
  log::Debug("[UPG]        : Succeeded to send message(fast upgrade oper port) to slave board, Type is %d.\r\n", type);
  WithdrawOrder(type == kProPktSmbOpenPort ? kProPktSmbClosePort : kProPktSmbOpenPort, peer_slot);
  STK_RecordResendMessage(&record, order.get(), order.size());
  return kOk;
}

STK_ERRCODE STK_UPG_SendSMBOperPortACK(u32 type, u32 resend_key) {
  if (upg::OnMasterBoard()) return kOk;
  u32 peer_slot = 0;
  if (const STK_ERRCODE rc = STK_GetPeerBoardSlotID(&peer_slot); rc != kOk) {
    log::Debug("[UPG]        : Get peer board slot id fail when ACK upgrade finish. Ret:%#x\r\n\r\n", rc);
    return kOk;
  }
  const auto ack = NewBoardPacket(type, peer_slot, resend_key);
  if (!ack) return kProNoMemory;
  if (const STK_ERRCODE rc = STK_SendPacket(ack.get(), ack.size()); rc != kOk) {
    log::Debug("[UPG]        : Failed to ACK upgrade oprn port message to mater board, ulRet is %#x.\r\n", rc);
  } else {
    log::Debug("[UPG]        : Succeeded to ACK(fast upgrade flag ) to master board, type is %d.\r\n", type);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_RecvSMBOpenPort(void* packet, u32 length) {
  const Packet* order = ViewPacket<Packet>(packet);
  if (order == nullptr) return kAdpNullArgument;
  if (upg::OnMasterBoard() || !IsForThisBoard(*order, length, "SMBOpenPort")) return kOk;
  upg::OperateManagementPorts(upg::kManagementPortOpen);
  STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
  STK_UPG_SendSMBOperPortACK(kProPktSmbOpenPortAck, order->Ctrl.MsgKey);
  if (upg::IsUpgrading() && upg::IsOldStandby()) {
    // The stored flag goes first: without the image in memory the next boot must still not resume the upgrade.
    STK_UPG_SetUpgStateToNvram(upg::kFlagNone);
    STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
    if (image == nullptr) return kFailed;
    image->StkFastUpgradeFlag = upg::kFlagNone;
    log::Debug("[UPG]        : Standby upgrade over.\r\n");
  }
  LogOrderDone();
  return kOk;
}

STK_ERRCODE STK_UPG_RecvSMBClosePort(void* packet, u32 length) {
  const Packet* order = ViewPacket<Packet>(packet);
  if (order == nullptr) return kProNullArgument;
  if (upg::OnMasterBoard() || !IsForThisBoard(*order, length, "SMBClosePort")) return kOk;
  upg::OperateManagementPorts(upg::kManagementPortShut);
  STK_UPG_ShutDownEthernetPort(upg::kPortsKeptShut);
  STK_UPG_SendSMBOperPortACK(kProPktSmbClosePortAck, order->Ctrl.MsgKey);
  LogOrderDone();
  return kOk;
}

STK_ERRCODE STK_UPG_RecvSMBOpenPortACK(void* packet, u32 length) {
  return ReceiveAck(ViewPacket<Packet>(packet), length, "SMBOpenPortAck", kProPktSmbOpenPort,
                    "[UPG]        : Receive upgrade finish ack and delete resend message.\r\n\r\n");
}

STK_ERRCODE STK_UPG_RecvSMBClosePortACK(void* packet, u32 length) {
  return ReceiveAck(ViewPacket<Packet>(packet), length, "SMBClosePortACK", kProPktSmbClosePort,
                    "[UPG]        : Receive upgrade close port ack and delete resend message.\r\n\r\n");
}

void upg::OpenChassisPorts() {
  STK_UPG_SendLpuFastUpgrade(kLineCardOpenPorts);
  STK_UPG_SendSMBOperPort(kProPktSmbOpenPort);
}

}  // namespace swarm
