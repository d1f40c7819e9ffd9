/*
 * Handles the detect exchange with the parents, and through it moves a member port between down
 * and up. A request is matched to its member, filtered, checked and acknowledged; it then turns
 * the member up, refreshes what the leaf knows of the parent, or turns the member down. An
 * acknowledgement from a parent updates the member's counters and can turn the member down, but
 * never up. Both paths share the member's state and counters and the number of up members on its
 * logic port.
 */
#include "vstk/leaf/lcm/detect/answer.h"

#include "adp/frame/send.h"
#include "base/log.h"
#include "base/model.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/front/byte_order.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/detect/checks.h"
#include "vstk/leaf/lcm/detect/neighbour.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/nego/device_mode.h"
#include "vstk/leaf/lcm/nego/leaf_type.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/port/board_neighbour.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port/state.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

// Looks the member up by the logic port and panel port that the control word gives as receiving.
// Callers check the logic port number first and must handle null.
leaf::Member* ReceivingMember(const VSTK_DETECT_PKT_S& packet) {
  leaf::Member* member = leaf::FindMember(packet.Ctrl.RecvStackPort, packet.Ctrl.RecvPanelPort);
  if (member == nullptr) log::Debug("[ERR][LCM]   : Get Phy port pointer failed in Receive Detect.\r\n\r\n");
  return member;
}

// The checks may have moved the member to another chain, but it was counted as up on the one it was received on.
STK_ERRCODE TurnDown(leaf::Member& member, const VSTK_DETECT_PKT_S& packet) {
  VSTK_RMLCM_MemPortDownProc(&member, static_cast<u8>(packet.Ctrl.RecvStackPort));
  // Fixed result, so that a caller can return it as the sign that a member which was up has just
  // been turned down.
  return leaf::kLcmLinkRefused;
}

// Runs only for a member that was down when the request arrived, so each change from down to up is
// counted once.
void TurnUp(leaf::LocalInfo& local, leaf::Member& member, const VSTK_DETECT_PKT_S& request) {
  const VSTK_DETECT_BODY_S& body = request.Body;
  g_stRMLCMLocal.LocatedSlotID = body.AllocatedSlot;
  if (const u32 mode = vstk::SwitchMode(); vstk::IsNegotiatingMode(mode)) {
    log::Debug("[INFO][LCM]  : Set leaf nego state to true.(switch mode %u)\r\n", mode);
    local.LeafNegoFlag = 1;
  }

  // Counted on the logic port that received the request, even if the checks have moved the member
  // to another chain. TurnDown names the port in the same way, which keeps the two in step.
  leaf::LogicPort& port = leaf::LogicPortAt(local, request.Ctrl.RecvStackPort);
  member.ProState = leaf::kPortUp;
  ++port.ProUpMemberNum;
  member.PeerMac = body.SysMac;
  // The casts keep the low eight bits of the module ID and unit.
  member.PeerModId = static_cast<u8>(body.ModId);
  member.PeerUnit = static_cast<u8>(body.Unit);
  member.PeerStackId = body.StackId;
  member.PeerDomainId = body.DomainId;
  member.PeerPanelPort = body.PanelPort;
  member.PeerLogicPort = body.StackPortId;
  log::Debug(
      "[INFO][LCM]  : PanelPort of rmlcm turn up, turn ProState up. (RecvLogicPort: %d, PanelPort: %#x, ProUpMemberNum: %d)\r\n",
      request.Ctrl.RecvStackPort, member.PanelPort, port.ProUpMemberNum);
}

// Runs for each accepted request on a member that is already up, so the parent's data is refreshed
// continually and not just once.
void FollowParent(leaf::LocalInfo& local, leaf::Member& member, const VSTK_DETECT_PKT_S& request) {
  // The leaf takes over the parent's domain, replacing the configured one that was stored when the
  // local info was set up.
  local.DomainId = request.Body.DomainId;
  VSTK_RMLCM_LTFLeafNegoProc(&request.Body, &request);
  VSTK_RMLCM_LTFNegotiationProc(&request);
  VSTK_RMLCM_PortStateChg(&request, &member);
  VSTK_RMLCM_GetNbrInfo(&member, &request.Body, &request);
  VSTK_RMLCM_GetBoardNbrInfo(&request.Body, &member);
}

// A request that no check refused. The second turns the member up; those after it do the rest.
void Accept(leaf::LocalInfo& local, leaf::Member& member, const VSTK_DETECT_PKT_S& request, bool was_up) {
  // While errors are on record, an otherwise good request changes nothing else. On a member that
  // is down it clears the count, so the next good request can go further; on one that is up the
  // count stays.
  if (member.ErrPktCount != 0) {
    log::Debug("[ERR][LCM]   : LC receive error mac detect packet. ERRMacDetectPktCnt: %u\r\n\r\n", member.ErrPktCount);
    if (member.ProState == leaf::kPortDown) member.ErrPktCount = 0;
    return;
  }
  // The caller has already counted this request. Starting from 0, the first request gives 1 and
  // stops here, the second gives 2 and reaches TurnUp, and the third finds the member up and
  // reaches FollowParent.
  if (member.DetectRecvCount <= 1) return;

  // Wipes the marks of an earlier refusal before the peer's own view is stored.
  member.PortCheckRlt = leaf::kCheckPassed;
  member.DownReason = leaf::kLinkValid;
  member.ConsolePrintFlag = 0;
  member.DiffDevFlag = 0;
  member.PeerProState = request.Ctrl.SendPortState;
  member.PeerDownReason = request.Ctrl.DownReason;
  member.CrcErrStat.PeerCrcState = request.Body.CrcState;
  leaf::LogicPort& port = leaf::LogicPortAt(local, request.Ctrl.RecvStackPort);
  port.PeerStackId = request.Body.StackId;
  port.PeerLogicPort = request.Body.StackPortId;

  // Uses the state from before the checks, so one request either turns the member up or follows
  // the parent, never both.
  if (was_up) {
    FollowParent(local, member, request);
  } else {
    TurnUp(local, member, request);
  }
  // The two early returns above do not come here, so requests stopped there leave the timer count
  // as it is.
  member.DetectTimerCount = 0;
}

// Every verdict of the parent's own is a refusal but "valid". One that only echoes ours is not.
bool IsRefusal(u32 down_reason) {
  constexpr u32 kLastDownReason = 14;
  return Numbers(leaf::kLinkInvalid, kLastDownReason).Contains(down_reason) && down_reason != lcm::kLinkInvalidAtPeer;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_RecvDetectReq(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  auto& request = *log::CheckedView<VSTK_DETECT_PKT_S>(packet, length, "RecvDetectReq");
  // Must precede the conversion, which rewrites the body in place: the sum has to cover the bytes
  // as they arrived.
  const u32 crc = leaf::DetectCrc(request.Body);
  VSTK_DetectPktNetToHost(&request.Body);

  // The number comes from the packet's control word and later selects a logic port, so it is
  // checked before any use.
  if (!leaf::IsLogicPortId(request.Ctrl.RecvStackPort)) return kLcmCallFailed;
  leaf::Member* member = ReceivingMember(request);
  if (member == nullptr) return kLcmCallFailed;
  // An ignored request gets no acknowledgement and is not counted, yet the result is 0.
  if (VSTK_RMLCM_IsIgnoreDetectPkt(member, request.Body.DevType) == 1) return kOk;

  VSTK_RMLCM_SavePeerDevInfo(request.Body.DevType);
  // Has to run before the count goes up, because it prints only while DetectRecvCount is 0.
  VSTK_RMLCM_PrintRecvDetect(&request, &request.Body, member);
  ++member->DetectRecvCount;
  // Taken before the checks, which may change the member.
  const bool was_up = leaf::IsProUp(*member);

  // Three outcomes: kAllProcessed ends here without an acknowledgement, 0 accepts the request, and
  // anything else is a refusal.
  const STK_ERRCODE verdict = VSTK_RMLCM_LinkPortCheck(&request, member, crc);
  if (verdict == leaf::kAllProcessed) return kOk;
  // Refusals are acknowledged too. This goes out before Accept or TurnDown touches the member, so
  // the check code sent is the one the member held when the checks ended.
  VSTK_RMLCM_SendDetectAck(&request.Body, member);
  if (verdict == kOk) {
    Accept(*local, *member, request, was_up);
  } else if (was_up) {
    log::Debug("[INFO][LCM]  : Turn member port %#x down when check detect req return %#x.\r\n", member->PanelPort,
               verdict);
    return TurnDown(*member, request);
  } else {
    // A refusal on a member that is already down still resets the timer count, as an accepted
    // request does, and is reported as 0. Only a refusal that takes a member down gives
    // kLcmLinkRefused.
    member->DetectTimerCount = 0;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvDetectAck(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;
  const auto& ack = *log::CheckedView<VSTK_DETECT_PKT_S>(packet, length, "RecvDetectAck");
  if (!leaf::IsLogicPortId(ack.Ctrl.RecvStackPort)) {
    log::Debug("[ERR][LCM]   : Invalid logport, RecvLogicPort: %u\r\n", ack.Ctrl.RecvStackPort);
    return kFailed;
  }
  leaf::Member* member = ReceivingMember(ack);
  if (member == nullptr) return kLcmCallFailed;
  if (const u32 crc = leaf::DetectCrc(ack.Body); crc != ack.Crc && member->PortCheckRlt != leaf::kCheckBadCrc) {
    log::Debug(
        "[ERR][LCM]   : Failed to CRC check, RealCrcSum: %u, packetCrcSum: %u, LogPort: %u, PeerPanelPort: %x, PacketType: %u, DevType: %u\r\n",
        crc, ack.Crc, ack.Ctrl.RecvStackPort, ack.Body.PanelPort, ack.Body.SenderType, ack.Body.DevType);
    return leaf::kLcmBadCrc;
  }
  // Acknowledgements on a port without link are dropped before any counter changes.
  if (member->LinkState != leaf::kPortUp) return kOk;

  VSTK_RMLCM_CheckDetectIndex(member->PanelPort, ack.Body.PacketIndex, member->ProState);
  // Any acknowledgement that gets this far counts as an answer, even one that carries a refusal.
  member->AckTimerOut = 0;
  member->AckRecvFlag = 1;
  ++member->AckCount;
  // A refusal matters only to a member that is up. Down reason 15, for example, lies outside the
  // range of refusals, so the member stays up and the result is 0.
  if (!IsRefusal(ack.Ctrl.DownReason) || !leaf::IsProUp(*member)) return kOk;
  log::Debug("[INFO][LCM]  : Turn member port %#x down when check detect ack down reason %u.\r\n", member->PanelPort,
             ack.Ctrl.DownReason);
  return TurnDown(*member, ack);
}

// Returns the request's body to its sender, with only the check code replaced by the member's own
// result.
STK_ERRCODE VSTK_RMLCM_SendDetectAck(const VSTK_DETECT_BODY_S* body, const VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (body == nullptr || member == nullptr) return kLcmNullArgument;
  const auto ack = leaf::NewLinkPacket<VSTK_DETECT_PKT_S>(kVstkPktDetectAck);
  if (!ack) return kLcmNoMemory;
  leaf::SetOutMember(ack->Ctrl, *member);
  ack->Ctrl.DestMac = body->SysMac;
  ack->Body = *body;
  ack->Body.CheckCode = member->PortCheckRlt;
  // Computed last, because the sum must cover the replaced check code.
  ack->Crc = leaf::DetectCrc(ack->Body);
  // A failed send is only logged. Callers learn of null arguments and lack of memory, not of a
  // lost acknowledgement.
  if (const STK_ERRCODE rc = STK_SendPacket(ack.get(), ack.size()); rc != kOk) {
    log::Debug("[ERR][LCM]   : RMLCM failed to send detect packet ack, Ret: 0x%x\r\n", rc);
  }
  return kOk;
}

u32 VSTK_RMLCM_IsIgnoreDetectPkt(const VSTK_RMLCM_MEMBER_PORT_S* member, u32 peer_device_type) {
  if (member == nullptr) return 0;
  if (member->LinkState != leaf::kPortUp || member->ConflictFlag == 1) return 1;
  // Picks the leaf type that does not fit this parent. For a chassis parent that is
  // VSTK_LEAF_TYPE_TOR, so a leaf whose current type is TOR ignores it. A current type equal to
  // neither value lets both kinds of parent through.
  const u32 other_type = Model(peer_device_type).IsChassis() ? VSTK_LEAF_TYPE_TOR : VSTK_LEAF_TYPE_CHASSIS;
  return VSTK_RMLCM_GetCurrentNegoType() == other_type ? 1 : 0;
}

STK_ERRCODE VSTK_RMLCM_SavePeerDevInfo(u32 peer_device_type) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // Until negotiation finishes, the parent kind follows the latest request, including one that the
  // link checks go on to refuse. After that it is frozen.
  if (VSTK_RMLCM_GetLeafNegoState() == VSTK_LEAF_NEGO_FINISH) return kOk;
  local->ParentKind = Model(peer_device_type).IsChassis() ? leaf::kParentChassis : leaf::kParentBox;
  return kOk;
}

void VSTK_RMLCM_PrintRecvDetect(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                const VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (request == nullptr || body == nullptr || member == nullptr || member->DetectRecvCount != 0) return;
  log::Debug("[KEY]        : >>rmlcm-detect>>receive the first lcm-detect packet:\r\n\r\n").Key();
  log::Debug("[KEY]        :                        RecvLogicPort   = %u,   RecvPhyPort   = 0x%x\r\n\r\n",
             request->Ctrl.RecvStackPort, request->Ctrl.RecvPanelPort)
      .Key();
  log::Debug("[KEY]        :                        PeerStackId     = %x,   PeerDomainId  = %d\r\n\r\n", body->StackId,
             body->DomainId)
      .Key();
  log::Debug("[KEY]        :                        AllocatedSlot   = %u, PacketIndex     = %u\r\n\r\n",
             body->AllocatedSlot, body->PacketIndex)
      .Key();
  log::Debug("[KEY]        :                        PeerStackPortId = %u,   PeerPanelPort = 0x%x\r\n\r\n",
             body->StackPortId, body->PanelPort)
      .Key();
  // SysMac is one argument for six %02x fields, so this line depends on the logger spreading a Mac
  // over its bytes.
  log::Debug(
      "[KEY]        :                        PeerDevType     = %u,   PeerSysMac    = %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n",
      body->DevType, body->SysMac)
      .Key();
  log::Debug("[KEY]        :                        PeerBoardRole   = %u (0: Remote, 1: Switch)\r\n\r\n",
             body->BoardRole)
      .Key();
}

// Constant: it looks at no parent and no state.
u32 VSTK_RMLCM_CheckParentType() { return 1; }

}  // namespace swarm
