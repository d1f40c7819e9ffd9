/*
 * Runs a notify-and-acknowledge exchange between the two boards. STK_LCM_SendPortInfoSyncMsg
 * builds the notice on the master, sends it and keeps it for resending under a message key.
 * STK_LCM_RcvPortSyncInfo is the entry for both directions and picks the handler by board role and
 * packet type. On the slave the notice updates the matching member port and is answered with its
 * own key; on the master that answer deletes the kept notice. The body carries the stack port
 * counted from 0, so the receiver adds 1 before it looks up a port.
 */
#include "lcm/board/port_sync.h"

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "lcm/board/peer_board.h"
#include "lcm/byte_order.h"
#include "lcm/flags.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/packets.h"
#include "lcm/stack_port.h"
#include "pub/board/attributes.h"
#include "pub/resend.h"
#include "pub/stack/link_packet_types.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {
namespace {

// Gives back an empty owner when there is no memory, so callers test it before use. The message
// key is left for the caller: a notice takes a fresh one, an acknowledgement the one it answers.
Owned<lcm::PortSyncPacket> NewSync(const STK_LCM_LOCAL_INFO_S& local, u32 peer_slot, const lcm::PortSyncBody& body) {
  auto packet = lcm::NewLinkPacket<lcm::PortSyncPacket>(kLcmPktPortSync);
  if (!packet) return packet;
  lcm::AddressToPeerBoard(packet->Ctrl, peer_slot, local.SysMac);
  packet->Body = body;
  STK_LCM_PortSyncInfoHostToNet(&packet->Body);
  return packet;
}

lcm::PortSyncBody NoticeOf(const STK_LCM_MEMPORT_S& member) {
  // Turns the chip port into the 0-based stack port: 28 gives 0 and 29 gives 1. Ports below 28
  // give 0, since the unsigned subtraction would wrap to a huge index.
  const u32 index = member.PanelPort >= lcm::kSipChipPort1 ? member.PanelPort - lcm::kSipChipPort1 : 0;
  return {lcm::kPortSyncNotify, member.NetChip,    index, member.PanelPort, member.PeerChip,
          member.PeerPort,      member.PeerDevType};
}

// A send that fails is logged and still gives kOk; kFailed and kLcmNoMemory mean that no
// acknowledgement was built.
STK_ERRCODE Acknowledge(const STK_LCM_LOCAL_INFO_S& local, const lcm::PortSyncPacket& notice) {
  u32 slot = 0;
  if (STK_GetBoardSlotID(&slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get board slot id failed when slave send port sync ack info.\r\n");
    return kFailed;
  }
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get peer slot id failed when slave send port sync ack info.\r\n");
    return kFailed;
  }

  const lcm::PortSyncBody& body = notice.Body;
  const auto ack = NewSync(
      local, peer_slot,
      {lcm::kPortSyncAck, body.NetChip, body.StackPort, body.PanelPort, body.PeerChip, body.PeerPort, body.PeerDev});
  if (!ack) return kLcmNoMemory;
  // The master deletes its kept notice by this key, so a fresh key here would leave that notice
  // uncancelled.
  ack->Ctrl.MsgKey = notice.Ctrl.MsgKey;
  if (const STK_ERRCODE rc = lcm::Send(ack->Head); rc != kOk) {
    log::Debug("[ERR][LCM]   : Send port sync info message return %#x.\r\n", rc);
  } else {
    log::Debug("[INFO][LCM]  : Send port sync ack message to master success.\r\n");
  }
  return kOk;
}

}  // namespace

// kOk does not prove that a packet went out: it also covers a member port whose DiffForward is not
// 1, and a send that failed but was handed over for resending.
STK_ERRCODE STK_LCM_SendPortInfoSyncMsg(const STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kNullArgument;
  if (STK_IsBoardMaster() == 0) {
    log::Debug("[INFO][LCM]  : I'm not master, I do not process port info sync msg.\r\n");
    return kFailed;
  }
  if (member->DiffForward != 1) {
    log::Debug("[INFO][LCM]  : Master cannot proc port info sync msg, the diff forward flag is %u(1: TRUE).\r\n",
               member->DiffForward);
    return kOk;
  }
  u32 slot = 0;
  if (STK_GetBoardSlotID(&slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get board slot id failed when send port sync info.\r\n");
    return kFailed;
  }
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get peer slot id failed when send port sync info.\r\n");
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const lcm::PortSyncBody body = NoticeOf(*member);
  const auto packet = NewSync(*local, peer_slot, body);
  if (!packet) return kLcmNoMemory;
  u32 key = 0;
  STK_GetMsgIndexBuModule(kModuleLcm, &key);
  // Set before both the send and the keeping: the slave echoes this key, and the master finds the
  // kept notice by it.
  packet->Ctrl.MsgKey = key;

  const STK_ERRCODE rc = lcm::Send(packet->Head);
  if (rc != kOk) log::Debug("[ERR][LCM]   : send port info sync packet failed, Ret: %#x.\r\n", rc);
  // Done whatever the send returned, so that a first send that failed can still be made good by a
  // resend.
  lcm::KeepForResend(packet->Head, key, lcm::kBoardResendTimes, lcm::kBoardResendStep);
  if (rc == kOk) {
    log::Debug(
        "[INFO][LCM]  : Master slot %u send port (%u, %u) sync packet to slave slot %u (Dev: %u)success,  PeerPort: (%u, %u).\r\n",
        slot, body.NetChip, body.PanelPort, peer_slot, body.PeerDev, body.PeerChip, body.PeerPort);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvPortSyncInfo(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  lcm::PortSyncBody& body = log::CheckedView<lcm::PortSyncPacket>(packet, length, "RcvPortSyncInfo")->Body;
  // Converted once, in place and before a field is read; the handlers below read the same body
  // without converting it again.
  STK_LCM_PortSyncInfoNetToHost(&body);

  log::Debug(
      "[INFO][LCM]  : Recv port (%u, %u) sync info packet, PeerPort: (%u, %u), PeerDev: %u, Type: %u(1: NOTIFY, 2: ACK).\r\n",
      body.NetChip, body.PanelPort, body.PeerChip, body.PeerPort, body.PeerDev, body.Type);
  if (body.NetChip != lcm::kLocalNet) {
    log::Debug("[ERR][LCM]   : The netchip id is error when recv port sync info. (netchip = %u)\r\n", body.NetChip);
    return kFailed;
  }
  // The value becomes a port number as StackPort + 1, so 0 selects stack port 1. It has to be
  // checked before the lookup below.
  if (body.StackPort >= kStackPortCount) {
    log::Debug("[ERR][LCM]   : The StackPort is error when recv port sync info. (StackPort = %u)\r\n", body.StackPort);
    return kFailed;
  }

  // A slave accepts a notice and a master an acknowledgement. The opposite pairing gives kFailed,
  // so neither board acts on a packet of the kind it sends itself.
  if (STK_IsBoardSlave() != 0) {
    return body.Type == lcm::kPortSyncNotify ? STK_LCM_SlaveProcPortSyncInfo(&local->Port(body.StackPort + 1), packet)
                                             : kFailed;
  }
  if (STK_IsBoardMaster() != 0) return body.Type == lcm::kPortSyncAck ? STK_LCM_RcvPortSyncInfoAck(packet) : kFailed;
  log::Debug("[ERR][LCM]   : The board type is error when recv port sync info. (netchip = %d)\r\n", body.NetChip);
  return kFailed;
}

STK_ERRCODE STK_LCM_SlaveProcPortSyncInfo(STK_LCM_STACKPORT_S* record, void* packet) {
  const auto* notice = ViewPacket<lcm::PortSyncPacket>(packet);
  if (record == nullptr || notice == nullptr) return kNullArgument;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const lcm::PortSyncBody& body = notice->Body;
  // The panel port must match a member of this very record. Without a match nothing is written and
  // no acknowledgement goes out, so the master's kept notice is not cancelled.
  STK_LCM_MEMPORT_S* member = lcm::FindExactMember(*record, body.PanelPort);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Not find match member port (%u, %u) when recv port sync info. \r\n", body.NetChip,
               body.PanelPort);
    return kFailed;
  }
  // Member ports hold chip numbers in 8 bits, hence the casts from the 32-bit packet fields.
  member->NetChip = static_cast<u8>(body.NetChip);
  member->PeerChip = static_cast<u8>(body.PeerChip);
  member->PeerPort = body.PeerPort;
  member->PeerDevType = body.PeerDev;
  log::Debug("[INFO][LCM]  : Slave slot recv port (%u, %u) sync packet, PeerPort: (%u, %u), PeerDev: %u.\r\n",
             body.NetChip, body.PanelPort, body.PeerChip, body.PeerPort, body.PeerDev);
  // Comes after the writes, so an acknowledgement tells the master that the record has been
  // updated.
  return Acknowledge(*local, *notice);
}

STK_ERRCODE STK_LCM_RcvPortSyncInfoAck(void* packet) {
  if (STK_IsBoardMaster() == 0) return kOk;
  const auto* ack = ViewPacket<lcm::PortSyncPacket>(packet);
  if (ack == nullptr) return kLcmNullArgument;

  const lcm::PortSyncBody& body = ack->Body;
  log::Debug(
      "[INFO][LCM]  : Master slot recv port (%u, %u) sync ack packet, PeerPort: (%u, %u),  PeerDev: %u, PacketIndex(Key): %u.\r\n",
      body.NetChip, body.PanelPort, body.PeerChip, body.PeerPort, body.PeerDev, ack->Ctrl.MsgKey);
  // Key, module and packet type together name the kept notice. The result is only logged, so a
  // repeated acknowledgement still ends in kOk.
  const STK_ERRCODE rc = STK_DeleteResendMessage(ack->Ctrl.MsgKey, kModuleLcm, kLcmPktPortSync, lcm::kDeleteOneResend);
  log::Debug("[INFO][LCM]  : Delete port sync info resend msg return %#x.\r\n", rc);
  return kOk;
}

}  // namespace swarm
