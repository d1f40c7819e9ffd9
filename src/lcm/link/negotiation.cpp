/*
 * Runs the handshake in which the two ends of a cable turn their member ports into stack ports,
 * moving NegState in the member record from idle through started and pre-active to work. A
 * received detect starts it in STK_LCM_CheckLinkNegoState, and the end with the higher stack ID,
 * or MAC on a tie, drives by sending the start message. Messages then pass through
 * STK_LCM_RecvPortNegoMsg to one handler per type, which changes the member record and usually
 * sends the next message. Periodic checks work on the same record: they repeat messages, fall back
 * when an answer stays out, and abandon a handshake that takes too long.
 */
#include "lcm/link/negotiation.h"

#include "adp/board/system_mac.h"
#include "adp/chip/blocks.h"
#include "adp/frame/out_port.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "lcm/byte_order.h"
#include "lcm/link/detect_packet.h"
#include "lcm/packets.h"
#include "lcm/stack_port.h"
#include "platform/ports.h"
#include "pub/board/device_type.h"

namespace swarm {

using namespace lcm;

namespace {

// In periods of 500 ms.
constexpr u8 kAnswerTimeout = 10;
// The counter is raised before it is compared with >, so the limit strikes on the 21st tick, after
// about 10.5 s. That leaves room for one answer timer of 11 ticks to run out and the handshake to
// be tried again.
constexpr u8 kNegotiationTimeout = 20;
// Counted by STK_LCM_CheckLinkNegoTime only while the member is in the work state with DownReason
// still kLinkValid; the 41st such tick gives up.
constexpr u8 kWorkWithoutLinkTimeout = 40;

// A failed setting is only logged: the handshake goes on.
void SetPeerDomain(const STK_LCM_MEMPORT_S& member, log::Format<u32, u32> done, log::Format<u32, u32, u32> failed) {
  if (const STK_ERRCODE rc = STK_SetPeerTMDomain(member.PanelPort, member.PeerStackID); rc != kOk) {
    log::Debug(failed, rc, member.PanelPort, member.PeerStackID);
  } else {
    log::Debug(done, member.PanelPort, member.PeerStackID);
  }
}

// Gives no result, so callers move NegState on whatever the setting returned.
void SetType(STK_PANEL_PORT port, u32 type, log::Format<u32> done, log::Format<u32, u32> failed) {
  if (const STK_ERRCODE rc = STK_SetPortType2Direction(port, type); rc != kOk) {
    log::Debug(failed, rc, port);
  } else {
    log::Debug(done, port);
  }
}

// A received message, and the member port that it is for.
struct Exchange {
  // Points into the received buffer, which the exchange does not own. It can be set while Member
  // is null, when the port is not in the member list, so callers test the exchange before they use
  // the methods that follow Member.
  const NegotiationPacket* Packet = nullptr;
  STK_LCM_MEMPORT_S* Member = nullptr;

  explicit operator bool() const { return Member != nullptr; }
  // The local port that the message came in on. Body.PanelPort is the sender's own port number and
  // must not be used to find the member here.
  STK_PANEL_PORT Port() const { return Packet->Ctrl.RecvPanelPort; }
  // The sender copies its NegState into the control word when it builds the message, so this is
  // the peer's state at sending time.
  void NotePeerState() const { Member->PeerNegState = Packet->Ctrl.NegState; }

  bool LinkIsValid(log::Format<u32> invalid) const {
    if (Member->DownReason != kLinkValid) log::Debug(invalid, Port());
    return Member->DownReason == kLinkValid;
  }

  // The start of all handlers but one.
  bool Accept(log::Format<u32> invalid) const {
    // The null test has to come first, since LinkIsValid reads Member. The peer's state is noted
    // only after both tests, so a refused message leaves PeerNegState as it was.
    if (Member == nullptr || !LinkIsValid(invalid)) return false;
    NotePeerState();
    return true;
  }
};

// Finds the member by the stack port and panel port of arrival. Both an unusable packet and an
// unknown port give an exchange that tests false; only the second is logged as not a member.
Exchange Open(void* packet, log::Format<u32, be32, be32, be32> received, log::Format<u32, u32> not_a_member) {
  const auto* message = ViewPacket<NegotiationPacket>(packet);
  if (message == nullptr) return {};
  const Arrival at = ArrivalOf(message->Ctrl);
  const NegotiationBody& body = message->Body;
  log::Debug(received, at.PanelPort, body.NegStartFlag, body.DelayTimerFlag, body.FailureTimerFlag);
  STK_LCM_MEMPORT_S* member = FindMember(at.StackPort, at.PanelPort);
  if (member == nullptr) log::Debug(not_a_member, at.PanelPort, at.StackPort);
  return {message, member};
}

// The states entered once the port has been set to stack type. A member in one of them can answer
// a repeated message without setting its port again.
bool IsSwitched(const STK_LCM_MEMPORT_S& member) {
  return member.NegState == kNegPreActive || member.NegState == kNegWork;
}

STK_ERRCODE EnterWork(const Exchange& exchange) {
  STK_LCM_MEMPORT_S& member = *exchange.Member;
  // The work state is accepted too, so a repeated work message or acknowledgement just enters it
  // again. Idle and started are refused because the port is not a stack port yet.
  if (!IsSwitched(member)) {
    log::Debug("[ERR][LCM]   : Invalid nego state can not process futher, PhyPort: %x, LinkNegState: %u.\r\n",
               exchange.Port(), member.NegState);
    return kFailed;
  }
  // With this flag at 0, STK_LCM_CheckLinkNegTimer returns at once, which ends the resends and the
  // overall time limit. Clearing StartSentFlag lets a later handshake send its start message
  // again.
  member.NegStartFlag = 0;
  member.StartSentFlag = 0;
  member.NegTimeCnt = 0;
  member.NegState = kNegWork;
  return kOk;
}

// Starting a timer that already runs sets it back to the full time.
void StartTimer(u8& running, u8& count) {
  running = 1;
  count = 0;
}

void StopTimer(u8& running, u8& count) {
  running = 0;
  count = 0;
}

// Called once per tick. A stopped timer is not counted; a running one gives false for counts 1 to
// 10 and true on the 11th call, about 5.5 s after its start. It stops itself then, so one start
// gives at most one expiry.
bool TimerExpires(u8& running, u8& count) {
  if (running != 1 || ++count <= kAnswerTimeout) return false;
  StopTimer(running, count);
  return true;
}

// The port's traffic for the peer has to take the stack port's way again.
void RestoreRoute(STK_PANEL_PORT port, u32 peer_port, u32 peer_domain) {
  if (peer_port == 0 || peer_port == kInvalidPort) {
    log::Debug("[ERR][LCM]   : Failed to peer info, Port: %x, PeerDomain: %u, PeerPort: %u\r\n", port, peer_domain,
               peer_port);
    return;
  }
  u8 stack_port = 0;
  if (const STK_ERRCODE rc = STK_GetStackportByDestSlot(peer_domain, &stack_port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get stack port to peer, Port: %x, Peer: %u, Ret: %x\r\n", port, peer_domain,
               rc);
    return;
  }
  STK_ADP_SetRouteTblOfPort(port, stack_port, peer_port, peer_domain);
}

// Indexed by MsgType, so the order must follow the NegotiationMessage values. Entry 0 is null
// because the messages start at 1; the range check in STK_LCM_RecvPortNegoMsg keeps that entry
// from being called.
constexpr STK_ERRCODE (*kHandlers[])(void*) = {
    nullptr,
    STK_LCM_ProcStartPortNegoMsg,
    STK_LCM_ProcStartPortNegoAckMsg,
    STK_LCM_ProcPortTypeChgMsg,
    STK_LCM_ProcPortTypeChgAckMsg,
    STK_LCM_ProcPortNegoWorkMsg,
    STK_LCM_ProcPortNegoWorkAckMsg,
};

}  // namespace

// Sends a snapshot of the member, so a caller that wants the peer to see a new NegState must set
// it before the call. The handlers ignore the result: a lost message is made good by the periodic
// resend or by answering the peer's repeated request.
STK_ERRCODE STK_LCM_SendPortNegoMsg(u32 type, const STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;
  const auto message = NewLinkPacket<NegotiationPacket>(kLcmPktPortNego);
  if (!message) return kLcmNoMemory;
  message->Ctrl.SendPortState = member->ProState;
  message->Ctrl.DownReason = member->DownReason;
  message->Ctrl.NegState = member->NegState;
  // The values follow the field order of NegotiationBody; the fields not listed are reset, and the
  // MAC is filled in next. The conversion to network order must stay after the last field is
  // written.
  message->Body = {type,
                   member->PanelPort,
                   member->NegStartFlag,
                   member->DelayTimerFlag,
                   member->DelayTimerCnt,
                   member->FailureTimerFlag,
                   member->FailureTimerCnt,
                   member->NegTimeCnt};
  STK_GetStackMAC(Mac::kSize, &message->Body.StackMac);
  STK_LCM_LinkNegoPktHostToNet(&message->Body);

  const STK_ERRCODE rc = SendOnMemberPort(*message, member->PanelPort);
  if (rc == kOk) {
    log::Debug("[INFO][LCM]  : Succeeded to send port nego message to peer. PanelPort: 0x%x, MsgType: %u\r\n",
               member->PanelPort, type);
  } else {
    log::Debug("[ERR][LCM]   : Failed to send port nego message to peer. Ret: %u, PanelPort: 0x%x, MsgType: %u\r\n", rc,
               member->PanelPort, type);
  }
  return rc;
}

STK_ERRCODE STK_LCM_RecvPortNegoMsg(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  if (!Model().IsCellFabric()) {
    log::Debug("[ERR][LCM]   : Do not process port nego message. DeviceType: %d\r\n", STK_GetDeviceTypeVar());
    return kFailed;
  }
  auto* message = log::CheckedView<NegotiationPacket>(packet, length, "RecvPortNegoMsg");
  // Converts the body in place, so the handler, which views the same packet, reads it in host
  // order. The type can be checked only after this.
  STK_LCM_LinkNegoPktNetToHost(&message->Body);
  const u32 type = message->Body.MsgType;
  if (type < kNegMsgStart || type > kNegMsgWorkAck) {
    log::Debug("[ERR][LCM]   : Invalid port nego message. MsgType: %u\r\n", type);
    return kFailed;
  }
  // The handler's result is dropped: kOk from this function means that the message was dispatched,
  // not that it was accepted.
  kHandlers[type](packet);
  return kOk;
}

// The answering end's first step. The port stays an Ethernet port here; it is switched by the type
// change message or, if that stays out, when the delay timer expires.
STK_ERRCODE STK_LCM_ProcStartPortNegoMsg(void* packet) {
  const Exchange exchange = Open(
      packet,
      "[INFO][LCM]  : Receive starting port nego message. PanelPort: 0x%x, NegStartFlag: %u, DelayTimerFlag: %u, FailureTimerFlag: %u\r\n",
      "[ERR][LCM]   : RecvPhyPort 0x%x is not in Local StackMemberPort List, LogicPort: %u.\r\n");
  if (!exchange.Accept("[ERR][LCM]   : MemberPort 0x%x link state is invalid, cannot send PreActive ack msg.\r\n"))
    return kFailed;

  STK_LCM_MEMPORT_S& member = *exchange.Member;
  log::Debug("[INFO][LCM]  : Start port nego and set nego flag. NegStartFlag: %u, DelayTimerFlag: %u\r\n",
             member.NegStartFlag, member.DelayTimerFlag);
  if (member.NegState == kNegStarted) {
    // Makes STK_LCM_CheckLinkNegTimer work on this member. A repeated start message comes through
    // here again and restarts both the overall limit and the delay timer. A member already
    // switched skips this and only acknowledges.
    member.NegStartFlag = 1;
    member.NegTimeCnt = 0;
    StartTimer(member.DelayTimerFlag, member.DelayTimerCnt);
  } else if (!IsSwitched(member)) {
    log::Debug("[ERR][LCM]   : Invalid nego state and can not ack, NegState: %u\r\n", member.NegState);
    return kFailed;
  }
  STK_LCM_SendPortNegoMsg(kNegMsgStartAck, &member);
  return kOk;
}

STK_ERRCODE STK_LCM_ProcStartPortNegoAckMsg(void* packet) {
  const Exchange exchange = Open(
      packet,
      "[INFO][LCM]  : Receive starting port nego ack message. PanelPort: 0x%x, NegStartFlag: %u, DelayTimerFlag: %u, FailureTimerFlag: %u\r\n",
      "[ERR][LCM]   : RecvPhyPort 0x%x is not in Local member port List, LogicPort: %u.\r\n");
  if (!exchange.Accept("[ERR][LCM]   : MemberPort 0x%x link state is invalid, cannot entry active state.\r\n"))
    return kFailed;

  STK_LCM_MEMPORT_S& member = *exchange.Member;
  const NegotiationBody& body = exchange.Packet->Body;
  log::Debug(
      "[INFO][LCM]  : Receive port nego start ack message. LinkNegState: %u, NegStartFlag: %u, FailureTimerFlag: %u\r\n",
      member.NegState, body.NegStartFlag, body.FailureTimerFlag);
  // Drops a duplicate acknowledgement: after the first one the state is pre-active, so the failure
  // timer is not restarted and the port is not set twice.
  if (member.NegState != kNegStarted) return kFailed;
  StartTimer(member.FailureTimerFlag, member.FailureTimerCnt);
  // Set before the send, because the message carries this state. A peer in the work state that
  // read kNegStarted in a type change message would take it that this end had started over, and
  // turn its port back to Ethernet.
  member.NegState = kNegPreActive;
  // Sent while the port is still an Ethernet port, as the peer's is.
  STK_LCM_SendPortNegoMsg(kNegMsgTypeChange, &member);
  SetPeerDomain(
      member,
      "[INFO][LCM]  : Succeeded to set port peer domain for nego ack message. PanelPort: %#x, PeerStackID: %u.\r\n",
      "[ERR][LCM]   : Failed to set port peer domain for nego ack message. Ret: %x, PanelPort: 0x%x, PeerStackID: %u.\r\n");
  SetType(exchange.Port(), platform::kStackPort,
          "[INFO][LCM]  : Succeeded to set port as two direction stack port. PORT: %#x.\r\n",
          "[ERR][LCM]   : Failed to set port as two direction stack port. Ret: %u, PORT: 0x%x.\r\n");
  member.PeerMAC = body.StackMac;
  return kOk;
}

STK_ERRCODE STK_LCM_ProcPortTypeChgMsg(void* packet) {
  const Exchange exchange = Open(
      packet,
      "[INFO][LCM]  : Received set port to stack type message. PanelPort: 0x%x, NegStartFlag: %u, DelayTimerFlag: %u, FailureTimerFlag: %u\r\n",
      "[ERR][LCM]   : RecvPhyPort 0x%x is not in Local member port List, LogicPort: %u.\r\n");
  // Accept is not used: the link has to be valid only for a member that still must switch its
  // port. One already switched acknowledges without that test.
  if (!exchange) return kFailed;
  exchange.NotePeerState();

  STK_LCM_MEMPORT_S& member = *exchange.Member;
  const NegotiationBody& body = exchange.Packet->Body;
  log::Debug(
      "[INFO][LCM]  : Receive setting port to stack mode message. NegStartFlag: %u, DelayTimerFlag: %u, FailureTimerFlag: %u\r\n",
      body.NegStartFlag, body.DelayTimerFlag, body.FailureTimerFlag);
  if (member.NegState != kNegStarted && !IsSwitched(member)) return kOk;
  StopTimer(member.DelayTimerFlag, member.DelayTimerCnt);

  if (member.NegState == kNegWork && member.PeerNegState == kNegStarted) {  // the peer has started over
    SetType(exchange.Port(), platform::kServicePort,
            "[INFO][LCM]  : Succeeded to set port as two direction eth port. PORT: 0x%x.\r\n",
            "[ERR][LCM]   : Failed to set port as two direction eth port. Ret: %u, PORT: 0x%x.\r\n");
    // No acknowledgement is sent. The peer's next start message finds this member in the started
    // state and arms its timers again.
    member.NegState = kNegStarted;
    return kOk;
  }
  if (member.NegState == kNegStarted) {
    if (!exchange.LinkIsValid("[ERR][LCM]   : MemberPort 0x%x link state is invalid, cannot Active state.\r\n"))
      return kFailed;
    SetPeerDomain(
        member,
        "[INFO][LCM]  : Succeeded to set port peer domain for type chg message. PanelPort: %#x, PeerStackID: %u.\r\n",
        "[ERR][LCM]   : Failed to set port peer domain for type chg message. Ret: %x, PanelPort: 0x%x, PeerStackID: %u.\r\n");
    SetType(exchange.Port(), platform::kStackPort,
            "[INFO][LCM]  : Succeeded to set port as two direction stack port. PORT: %#x.(PRE_ACTIVE)\r\n",
            "[ERR][LCM]   : Failed to set port as two direction stack port. Ret: %u, PORT: 0x%x.\r\n");
    member.PeerMAC = body.StackMac;
  }
  // A member in the work state also steps back to here. If its work acknowledgement was lost, the
  // driving end repeats the type change; this end acknowledges it, gets a new work message and
  // enters work again.
  member.NegState = kNegPreActive;
  STK_LCM_SendPortNegoMsg(kNegMsgTypeChangeAck, &member);
  return kOk;
}

STK_ERRCODE STK_LCM_ProcPortTypeChgAckMsg(void* packet) {
  const Exchange exchange = Open(
      packet,
      "[INFO][LCM]  : Received set port by stack type ack message. PanelPort: 0x%x, NegStartFlag: %u, DelayTimerFlag: %u, FailureTimerFlag: %u\r\n",
      "[ERR][LCM]   : RecvPhyPort 0x%x is not in Local member port List, LogicPort: %u.\r\n");
  if (!exchange.Accept("[ERR][LCM]   : MemberPort 0x%x link state is invalid, cannot send work message.\r\n"))
    return kFailed;
  // The answer shows that the peer has handled the type change. Left running, the timer would turn
  // this port back to Ethernet. This end stays pre-active until a work message or work
  // acknowledgement arrives.
  StopTimer(exchange.Member->FailureTimerFlag, exchange.Member->FailureTimerCnt);
  STK_LCM_SendPortNegoMsg(kNegMsgWork, exchange.Member);
  return kOk;
}

STK_ERRCODE STK_LCM_ProcPortNegoWorkMsg(void* packet) {
  const Exchange exchange = Open(
      packet,
      "[INFO][LCM]  : Receive port nego work message. PanelPort: 0x%x, NegStartFlag: %u, DelayTimerFlag: %u, FailureTimerFlag: %u\r\n",
      "[ERR][LCM]   : RecvPhyPort 0x%x is not in Local member port List, LogicPort: %u.\r\n");
  if (!exchange.Accept("[ERR][LCM]   : MemberPort 0x%x link state is invalid, cannot entry work state.\r\n"))
    return kFailed;
  // Work is entered before the acknowledgement goes out, so the acknowledgement already carries
  // kNegWork.
  if (EnterWork(exchange) != kOk) return kFailed;
  STK_LCM_SendPortNegoMsg(kNegMsgWorkAck, exchange.Member);
  return kOk;
}

STK_ERRCODE STK_LCM_ProcPortNegoWorkAckMsg(void* packet) {
  const Exchange exchange = Open(
      packet,
      "[INFO][LCM]  : Received set port by stack type work ack message. PanelPort: 0x%x, NegStartFlag: %u, DelayTimerFlag: %u, FailureTimerFlag: %u\r\n",
      "[ERR][LCM]   : RecvPhyPort 0x%x is not in stack member port List, LogicPort: %u.\r\n");
  if (!exchange.Accept("[ERR][LCM]   : MemberPort 0x%x link state is invalid, cannot process work ack msg.\r\n"))
    return kFailed;
  return EnterWork(exchange);
}

u32 STK_LCM_IsHigherLinkNegoState(u32 peer_stack_id, const Mac* peer_mac) {
  if (peer_mac == nullptr) return 0;
  // With different IDs just one end drives: IDs 3 and 2 give 1 on the first and 0 on the second.
  // The MAC addresses are compared only when the IDs are equal.
  if (const u32 own_id = STK_GetAdpStackID(); own_id != peer_stack_id) return own_id > peer_stack_id;
  Mac own_mac{};
  if (const STK_ERRCODE rc = STK_GetStackMAC(Mac::kSize, &own_mac); rc != kOk) {
    log::Debug("[ERR][LCM]   : Fail to get stack mac address when start link negotiation. Ret: %u\r\n", rc);
  }
  if (own_mac == *peer_mac) {
    log::Debug("[ERR][LCM]   : Local mac address is equal with peer mac address. SysMac: %02x%02x%02x%02x%02x%02x.\r\n",
               own_mac);
  }
  return own_mac >= *peer_mac;
}

STK_ERRCODE STK_LCM_IsLinkNegoReady(const STK_LCM_MEMPORT_S* member, void* packet) {
  if (!Model().IsCellFabric()) return kOk;
  // The packet argument must point at the control word itself, not at the packet head before it.
  // On devices without cell fabric the answer is kOk before any pointer is looked at.
  const auto* ctrl = static_cast<const STK_CTRL_WORD_S*>(packet);
  if (member == nullptr || ctrl == nullptr) return kFailed;
  return member->NegState == kNegWork && ctrl->NegState == kNegWork ? kOk : kFailed;
}

// Takes at most one step per detect. Gives kOk when both ends are in the work state, kFailed for a
// null argument or when the start message was just sent, and kStillNegotiating otherwise.
STK_ERRCODE STK_LCM_CheckLinkNegoState(STK_LCM_MEMPORT_S* member, void* packet, const DetectBody* detect) {
  const auto* ctrl = static_cast<const STK_CTRL_WORD_S*>(packet);
  if (member == nullptr || ctrl == nullptr || detect == nullptr) return kFailed;
  if (STK_LCM_IsLinkNegoReady(member, packet) == kOk) return kOk;

  const u8 peer_state = ctrl->NegState;
  const auto drives = [detect] { return STK_LCM_IsHigherLinkNegoState(detect->StackId, &detect->SysMac) == 1; };
  // The DownReason tested is the one the peer reports. This step sends no message: a start message
  // also needs the peer to report the started state, so it waits for a later detect.
  if (member->NegState == kNegIdle && ctrl->DownReason == kLinkValid) {
    member->NegStartFlag = 1;
    member->NegState = kNegStarted;
    member->PeerNegState = kNegIdle;
    member->WorkWaitCnt = 0;
    member->NegTimeCnt = 0;
  } else if (member->NegState == kNegStarted && peer_state == kNegStarted && drives() && member->StartSentFlag != 1) {
    member->NegStartFlag = 1;
    // Keeps further detects from sending the start message again and marks this end as the driving
    // one for STK_LCM_ResendPortNegoMsg, which does the repeating.
    member->StartSentFlag = 1;
    STK_LCM_SendPortNegoMsg(kNegMsgStart, member);
    return kFailed;
  } else if (member->NegState == kNegPreActive && (peer_state == kNegStarted || peer_state == kNegPreActive) &&
             drives()) {
    // A peer still in the started state has not switched its port and needs the type change again;
    // a pre-active one has, and can be told to work.
    STK_LCM_SendPortNegoMsg(peer_state == kNegStarted ? kNegMsgTypeChange : kNegMsgWork, member);
  }
  return kStillNegotiating;
}

STK_ERRCODE STK_LCM_CheckLinkNegTimer(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr || !Model().IsCellFabric() || member->NegStartFlag != 1) return kOk;
  // The overall limit comes before the two answer timers. Once it strikes, the member is reset to
  // idle, and going on would act on a handshake that no longer exists.
  if (++member->NegTimeCnt > kNegotiationTimeout) {
    log::Debug("[ERR][LCM]   : The port(%x) negoate timeout\r\n", member->PanelPort);
    STK_InitPortNegoInfo(member);
    return kOk;
  }
  // The driving end may have switched its port already, in which case its request cannot reach ours.
  if (TimerExpires(member->DelayTimerFlag, member->DelayTimerCnt)) {
    SetPeerDomain(
        *member,
        "[INFO][FCMA] : Succeeded to set port peer domain for nego timeout. PanelPort: %#x, PeerStackID: %u.\r\n",
        "[ERR][FCMA]  : Failed to set port peer domain for nego timeout. Ret: %x, PanelPort: 0x%x, PeerStackID: %u.\r\n");
    SetType(member->PanelPort, platform::kStackPort,
            "[INFO][FCMA] : Succeeded to set port as stack port when delay timer is timeout. PORT: 0x%x.\r\n",
            "[ERR][LCM]   : Failed to set port as stack port when delay timer is timeout. Ret: %u, PORT: 0x%x.\r\n");
    // The resend below then sends a work message in the same tick, as StartSentFlag is not set on
    // the answering end. A driving end that is pre-active accepts it and acknowledges.
    member->NegState = kNegPreActive;
  }
  if (TimerExpires(member->FailureTimerFlag, member->FailureTimerCnt)) {
    SetType(member->PanelPort, platform::kServicePort,
            "[INFO][FCMA] : Succeeded to set port as eth port when failure timer is timeout. PORT: 0x%x.\r\n",
            "[ERR][FCMA]  : Failed to set port as eth port when failure timer is timeout. Ret: %u, PORT: 0x%x.\r\n");
    // The driving end got no type change acknowledgement in time. StartSentFlag is still 1, so the
    // resend below repeats the start message in this same tick. NegTimeCnt is not reset, so
    // retries stay within the overall limit.
    member->NegState = kNegStarted;
  }
  return STK_LCM_ResendPortNegoMsg(member);
}

STK_ERRCODE STK_LCM_ResendPortNegoMsg(const STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kOk;
  const bool drives = member->StartSentFlag == 1;
  if (member->NegState == kNegStarted && drives) STK_LCM_SendPortNegoMsg(kNegMsgStart, member);
  // The driving end asks for the type change again, since it cannot tell whether the peer has
  // switched. The answering end offers work instead, as its own port has been switched already.
  if (member->NegState == kNegPreActive) STK_LCM_SendPortNegoMsg(drives ? kNegMsgTypeChange : kNegMsgWork, member);
  return kOk;
}

STK_ERRCODE STK_LCM_CheckLinkNegoTime(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr || !Model().IsCellFabric()) return kOk;
  // WorkWaitCnt is not zeroed on entering work, only when a handshake begins or is reset, so the
  // ticks of one handshake add up even if the member leaves work in between.
  if (member->DownReason == kLinkValid && member->NegState == kNegWork &&
      ++member->WorkWaitCnt > kWorkWithoutLinkTimeout) {
    log::Debug("[ERR][LCM]   : Both of ports entry work state cost too much time, PanelPort: %x, PeerNegState: %u\r\n",
               member->PanelPort, member->PeerNegState);
    STK_InitPortNegoInfo(member);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_PortUpdateWaitTime(STK_LCM_MEMPORT_S* member) {
  // Zero means no wait and is not decremented, which keeps the counter from wrapping. A value
  // still above the maximum after the decrement is logged first and then zeroed, ending the wait
  // at once.
  if (member != nullptr && member->PortWaitTime != 0 && --member->PortWaitTime > kMaxPortWaitTime) {
    log::Debug("[ERR]        : Invalid wait time, ucPortWaitTime: %u, SlotId: %u\r\n", member->PortWaitTime,
               PanelPort(member->PanelPort).Slot());
    member->PortWaitTime = 0;
  }
  return kOk;
}

void STK_InitPortNegoInfo(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return;
  const STK_PANEL_PORT port = member->PanelPort;
  u32 peer_port = 0;
  u32 peer_domain = 0;
  // Read before the port is taken down and changes type, and kept for RestoreRoute at the end.
  STK_GetPeerSysPortAndDomain(port, &peer_port, &peer_domain);
  STK_PortPhyDownSort(port);
  // An idle member has had no type change to undo, so its blocking, port type and route are left
  // alone.
  if (member->NegState == kNegIdle) return;

  // Blocked before the type change, so that the port does not begin forwarding when it becomes an
  // Ethernet port.
  STK_SetPhyPortSTPBlock(port, kBlocked);
  SetType(port, platform::kServicePort,
          "[INFO][LCM]  : Succeeded to set port as eth port when port nego init. PORT: 0x%x.\r\n",
          "[ERR][LCM]   : Failed to set port as eth port when port nego init. Ret: %u, PORT: 0x%x.\r\n");
  member->NegState = kNegIdle;
  member->PeerNegState = kNegIdle;
  member->NegStartFlag = 0;
  member->StartSentFlag = 0;
  StopTimer(member->DelayTimerFlag, member->DelayTimerCnt);
  StopTimer(member->FailureTimerFlag, member->FailureTimerCnt);
  member->NegTimeCnt = 0;
  member->WorkWaitCnt = 0;
  // The peer's address is kept while the port is still protocol-up, and dropped otherwise.
  if (member->ProState != kPortUp) member->PeerMAC = {};
  RestoreRoute(port, peer_port, peer_domain);
}

}  // namespace swarm
