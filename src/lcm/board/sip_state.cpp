/*
 * Passes the state of a SIP port from the board master to the board slave, which hands it to the
 * driver. The master sends the state and keeps it for resending under a message key. The slave
 * acknowledges with the same key before it checks or applies the content, and the acknowledgement
 * makes the master delete the kept message.
 */
#include "lcm/board/sip_state.h"

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "lcm/board/peer_board.h"
#include "lcm/byte_order.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "pub/board/attributes.h"
#include "pub/board/port_facts.h"
#include "pub/resend.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {
namespace {

// Builds both the state message and its acknowledgement, which share one layout and differ in
// type. The body is copied before the conversion, so the caller's copy is not touched. The caller
// still has to set the key, and an empty owner means no memory.
Owned<lcm::SipStatePacket> NewSipPacket(STK_LCM_PKT_TYPE_E type, const STK_LCM_LOCAL_INFO_S& local, u32 peer_slot,
                                        const lcm::SipStateBody& body) {
  auto packet = lcm::NewLinkPacket<lcm::SipStatePacket>(type);
  if (!packet) return packet;
  lcm::AddressToPeerBoard(packet->Ctrl, peer_slot, local.SysMac);
  packet->Body = body;
  STK_LCM_SipPortStateHostToNet(&packet->Body);
  return packet;
}

}  // namespace

// The index counts stack ports from 0, because the slave adds 1 before its lookup. On a board that
// is not master nothing is sent and the result is kOk.
STK_ERRCODE STK_LCM_SendSipStateSynToBoardSlave(u32 net, u32 index, STK_PANEL_PORT port, u32 state) {
  if (STK_IsBoardMaster() == 0) return kOk;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get peer slot id failed when syn sip state to board slave. PeerSlot: %u\r\n", peer_slot);
    return kFailed;
  }
  // Starts at 0, so a query that leaves it untouched counts as an empty slot; nothing is then
  // built or kept for resending.
  u32 present = 0;
  STK_GetSlotPresent(peer_slot, &present);
  if (present == 0) return kFailed;

  // The body's order differs from that of the parameters: the panel port comes before the index.
  auto packet = NewSipPacket(kLcmPktSipState, *local, peer_slot, {net, port, index, state});
  if (!packet) return kLcmNoMemory;
  u32 key = 0;
  STK_GetMsgIndexBuModule(kModuleLcm, &key);
  packet->Ctrl.MsgKey = key;
  if (const STK_ERRCODE rc = lcm::Send(packet->Head); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to send sip state to board slave. Ret: %u\r\n", rc);
  }
  // Also done after a failed send, so that the slave can still get the state by a resend.
  if (lcm::KeepForResend(packet->Head, key, lcm::kBoardResendTimes, lcm::kBoardResendStep) == kOk) {
    log::Debug("[INFO]       : Succeeded in record sip state change message. Sip: %u, uiMsgKey = %u\r\n", port, key);
  }
  // Freed by hand to be able to report a failed release. kLcmReleaseFailed therefore says nothing
  // about whether the state was sent.
  return packet.Free() == kOk ? kOk : kLcmReleaseFailed;
}

STK_ERRCODE STK_LCM_RecvSipStateMsgFromBoardMaster(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (STK_IsBoardSlave() == 0 || local == nullptr) return kFailed;
  lcm::SipStateBody& body =
      log::CheckedView<lcm::SipStatePacket>(packet, length, "RecvSipStateMsgFromBoardMaster")->Body;
  STK_LCM_SipPortStateNetToHost(&body);

  log::Debug(
      "[INFO][LCM]  : Receive sip state change message from board master. NetChip: %u, PanelPort: %u, PortState: %u\r\n",
      body.NetChip, body.PanelPort, body.PortState);
  // Sent before the checks below, so it confirms arrival and not success: the master drops its
  // kept message even when the net chip or stack port is refused here.
  STK_LCM_SendSipStateAckMsgToBoardMaster(packet, &body);
  // LogicPort + 1 serves as a port number below, so the range has to be checked first; LogicPort 1
  // means stack port 2.
  if (body.NetChip != lcm::kLocalNet || body.LogicPort >= kStackPortCount) {
    log::Debug(
        "[ERR]        : Net chip or logic port is invalid when setting sip state to drv. NetChip: %u, LogicPort: %u\r\n",
        body.NetChip, body.LogicPort);
    return kFailed;
  }

  if (lcm::FindExactMember(local->Port(body.LogicPort + 1), body.PanelPort) != nullptr) {
    log::Debug(
        "[INFO][LCM]  : Save sip state into local data when received sip state change message. Net: %u, Port: %u, State: %u\r\n",
        lcm::kLocalNet, body.PanelPort, body.PortState);
  }
  STK_NoticeDrvSipStateChangePro(lcm::kLocalNet, body.PanelPort, body.PortState);
  STK_PortStateChgProc();
  return kOk;
}

// The state may lie inside the received packet, as it does when the receiver calls this; it is
// copied into the new packet and not changed.
STK_ERRCODE STK_LCM_SendSipStateAckMsgToBoardMaster(void* packet, const lcm::SipStateBody* state) {
  const auto* received = ViewPacket<lcm::SipStatePacket>(packet);
  if (received == nullptr || state == nullptr) return kNullArgument;
  if (STK_IsBoardSlave() == 0) return kOk;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::Debug(
        "[ERR][LCM]   : Get peer slot id failed when send sip state ack message to board master. PeerSlot: %u\r\n",
        peer_slot);
    return kFailed;
  }

  auto ack = NewSipPacket(kLcmPktSipStateAck, *local, peer_slot, *state);
  if (!ack) return kLcmNoMemory;
  ack->Ctrl.MsgKey = received->Ctrl.MsgKey;
  if (const STK_ERRCODE rc = lcm::Send(ack->Head); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to send sip state ack message to board master. Ret: %u\r\n", rc);
  } else {
    log::Debug(
        "[INFO][LCM]  : Succeeded in sending sip state ack message to board master. NetChip: %u, LogicPort: %u, PanelPort: %u, PortState: %u, PacketIndex: %u\r\n",
        state->NetChip, state->LogicPort, state->PanelPort, state->PortState, received->Ctrl.MsgKey);
  }
  return ack.Free() == kOk ? kOk : kLcmReleaseFailed;
}

STK_ERRCODE STK_LCM_RecvSipStateAckMsgPro(void* packet, u32 length) {
  if (STK_IsBoardMaster() == 0) return kFailed;
  const auto* ack = log::CheckedView<lcm::SipStatePacket>(packet, length, "RecvSipStateAckMsgPro");
  if (ack == nullptr) return kLcmNullArgument;

  log::Debug(
      "[INFO][LCM]  : Receive sip state change ack message from board slave. NetChip: %u, PanelPort: %u, PortState: %u, PacketIndex: %u\r\n",
      ack->Body.NetChip, ack->Body.PanelPort, ack->Body.PortState, ack->Ctrl.MsgKey);
  // Names the type of the kept message, kLcmPktSipState, and not that of the acknowledgement,
  // because the state message is what was stored. A failed deletion is logged and still gives kOk.
  if (const STK_ERRCODE rc =
          STK_DeleteResendMessage(ack->Ctrl.MsgKey, kModuleLcm, kLcmPktSipState, lcm::kDeleteOneResend);
      rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete sip state change resend msg. Ret: %u\r\n", rc);
  }
  return kOk;
}

u32 STK_LCM_IsSipPortShutDown(u32 /*net*/, STK_PANEL_PORT /*port*/) { return 0; }

}  // namespace swarm
