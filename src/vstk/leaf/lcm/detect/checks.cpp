/*
 * Judges a detect request that arrived on one member port, and records why it was refused.
 * VSTK_RMLCM_LinkPortCheck takes the request through the stages in a fixed order and stops at the
 * first that objects; the other checks are those stages or helpers of them. Verdicts go into the
 * member as a check code, often with a down reason, while flags in the member keep a repeated
 * fault from being logged each time. What a request is compared with comes from g_stRMLCMLocal,
 * the local info and the leaf protocol's own MACs.
 */
#include "vstk/leaf/lcm/detect/checks.h"

#include "base/log.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/stack/nvram_layout.h"
#include "upg/state.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/detect/member_move.h"
#include "vstk/leaf/lcm/log_throttle.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/walks.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm {
namespace {

// The leaf protocol's view of the masters. All ones where it has none to give.
struct ProtocolMacs {
  // The member initialisers below run before this body, so a MAC that a getter does not write
  // stays broadcast. The getters' results are not looked at.
  ProtocolMacs() {
    VSTK_RMPRO_GetSystemMasterMAC(&Master, Mac::kSize);
    VSTK_RMPRO_GetSystemStandbyMAC(&Standby, Mac::kSize);
    VSTK_RMPRO_GetPreActiveMasterMac(&PreActiveMaster, Mac::kSize);
  }

  Mac Master = Mac::Broadcast();
  Mac Standby = Mac::Broadcast();
  Mac PreActiveMaster = Mac::Broadcast();
};

// One counter for the whole switch, not one for each member: ports that meet the same refusal
// share the log allowance.
u32 peer_refusal_throttle = 0;
u32 parent_type_throttle = 0;

// Only the value 1 turns tracing on. The arguments are evaluated by the caller in either case, so
// they must be cheap and free of side effects.
template <typename... Args>
void Trace(const leaf::LocalInfo& local, log::Format<Args...> text, const Args&... args) {
  if (local.LinkCheckSwitch == 1) log::Debug<Args...>(text, args...);
}

// Declares the link invalid toward the parent, and passes `result` on.
STK_ERRCODE Refuse(leaf::Member& member, leaf::CheckCode code, STK_ERRCODE result) {
  // Checks that write PortCheckRlt without calling this leave DownReason as it was, so the choice
  // between the two decides whether the link is also declared invalid.
  member.PortCheckRlt = code;
  member.DownReason = leaf::kLinkInvalid;
  return result;
}

// Clears CheckFlag on the logic port that took the request in. The number comes out of the
// packet's control part and is range-checked before it is used as an index. Both callers sit
// behind a once-only flag of the member, so a repeated fault does not clear CheckFlag again.
void NoteCablingFault(const VSTK_DETECT_PKT_S& request) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  const u32 number = request.Ctrl.RecvStackPort;
  if (local != nullptr && leaf::IsLogicPortId(number)) leaf::LogicPortAt(*local, number).CheckFlag = 0;
}

// A chassis parent uses the upper half of the word for other things.
u32 FabricPortIn(u32 word) { return leaf::HasChassisParent() ? static_cast<u16>(word) : word; }

bool IsNegotiating() { return STK_GetDevNegoState() == STK_DEV_NEGO_STATE_RUNNING; }

// The first few pass: their count makes the receiver ignore them.
STK_ERRCODE CountBadCrc(const VSTK_DETECT_PKT_S& request, leaf::Member& member, u32 computed_crc) {
  constexpr u32 kToleratedInARow = 5;
  // Starting from a count of 0, bad requests 1 to 5 return kOk, the sixth stores the check code
  // and returns kLcmCallFailed, and the seventh ends here with kLcmBadCrc, neither logged nor
  // counted.
  if (member.PortCheckRlt == leaf::kCheckBadCrc) return leaf::kLcmBadCrc;
  log::Debug(
      "[ERR][LCM]   : Failed to CRC check of detect, RealCrcSum: %u, packetCrcSum: %u, LogPort: %u, PeerPanelPort: %x\r\n",
      computed_crc, request.Crc, request.Ctrl.RecvStackPort, request.Body.PanelPort);
  if (++member.ErrPktCount <= kToleratedInARow) return kOk;
  member.PortCheckRlt = leaf::kCheckBadCrc;
  return kLcmCallFailed;
}

STK_ERRCODE CheckSameFabricPort(const VSTK_DETECT_PKT_S& request, const VSTK_DETECT_BODY_S& body,
                                leaf::Member& member) {
  constexpr Numbers kComparedPorts(1, 23);
  // Both words are reduced the same way before they are compared. With a chassis parent 0x00010005
  // and 0x00020005 both become 5 and count as the same port; with a box parent they differ.
  const u32 current = FabricPortIn(body.StackPortId);
  const u32 previous = FabricPortIn(member.PeerLogicPort);
  // A previous port outside the compared range gives nothing to compare with, so the request
  // passes.
  if (current == previous || !kComparedPorts.Contains(previous)) return kOk;

  // The flag limits the notice and the clearing of CheckFlag to the first mismatch. The refusal at
  // the end is repeated for each one.
  if (member.DiffLogicPortFlag == 0) {
    log::Notice(
        log::kLcm,
        "Stack port check error: Receive pack from different stack ports of the same device. PRE-LOGIC-PORT: %d, DETECT-LOGIC-PORT: %d.",
        previous, current);
    log::Debug(
        "[INFO][LCM]  : Warning: Stack port check error: Receive pack from different vstack ports of the same device. (preLogicPort = %d, detectLogicPort = %d)\r\n",
        previous, current);
    member.DiffLogicPortFlag = 1;
    NoteCablingFault(request);
  }
  log::Debug("[ERR][LCM]   : Different parent logport. Memberport: %#x, PreLogPort: %u, CurLogPort: %u.\r\n",
             member.PanelPort, previous, current);
  return Refuse(member, leaf::kCheckOtherFabricPort, kFailed);
}

// Puts three views of the masters side by side: what this module has stored, what the leaf
// protocol holds now, and what the request announces. The protocol's MACs are fetched afresh here,
// so they may already differ from those the failed check used.
void ReportMacs(STK_ERRCODE fault, const VSTK_DETECT_BODY_S& body, const leaf::Member& member) {
  const ProtocolMacs protocol;
  log::Debug(
      "[KEY]        : RMLCM: Detect check MAC return %#x, PanelPort: %#x:\n"
      "LocalSystemMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LocalSystemStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, \n"
      "  ProSystemMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, ProSystemStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, ProPreActiveMasterMac: 0x%02x:%02x:%02x:%02x:%02x:%02x, \n"
      " DetectPktSystemMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, DetectPktSystemStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, \n"
      "  PeerPRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, DetectPktPRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
      fault, member.PanelPort, g_stRMLCMLocal.SysMasterMAC, g_stRMLCMLocal.StandByMAC, protocol.Master,
      protocol.Standby, protocol.PreActiveMaster, body.SystemMasterMAC, body.StandbyMasterMAC, member.PeerMac,
      body.SysMac)
      .Key();
}

// Another slot is refused only when the leaf has a valid slot and still knows a parent. Otherwise
// the parent's allotment is accepted, with a log line if the leaf had a slot other than 0. Nothing
// is stored here.
STK_ERRCODE CheckSlot(u32 slot, leaf::Member& member) {
  if (!vstk::IsLeafSlot(slot)) return Refuse(member, leaf::kCheckBadSlot, kLcmBadMemberId);
  const u32 own = g_stRMLCMLocal.LocatedSlotID;
  if (slot == own) return kOk;
  if (VSTK_RMLCM_LocalSlotValidCheck() == 1) return Refuse(member, leaf::kCheckOtherSlot, leaf::kLcmOtherSlot);
  if (own != 0)
    log::Debug("[ERR][LCM]   : Receive different bind slot: LocalBindSlot: %u, PeerBindSlot: %u.\r\n", own, slot);
  return kOk;
}

// Both parents reach a leaf through the same fabric port.
STK_ERRCODE CheckFabricPort(u32 announced, leaf::Member& member) {
  const u32 current = FabricPortIn(announced);
  const u32 previous = FabricPortIn(g_stRMLCMLocal.LocalFabricPort);
  // Legality comes before the comparison, so an illegal port is refused even if it equals the
  // stored one. An illegal stored port, in contrast, means that there is nothing to hold the
  // parent to, and the announced one passes.
  if (VSTK_RMLCM_IsFabricPortLegal(current) != 1) return Refuse(member, leaf::kCheckBadFabricPort, kLcmBadValue);
  if (previous == current || VSTK_RMLCM_IsFabricPortLegal(previous) != 1) return kOk;
  log::Debug("[ERR][LCM]   : Different logic port, LastLogPort: %u, CurLogPort: %u.\r\n\r\n", previous, current);
  return Refuse(member, leaf::kCheckOtherFabricPort, leaf::kLcmBadProInfo);
}

}  // namespace

// A kOk does not by itself mean that the request was good: a tolerated CRC error and another
// sender on a running link also return kOk, with ErrPktCount above 0. A caller has to look at
// both.
STK_ERRCODE VSTK_RMLCM_LinkPortCheck(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member,
                                     u32 computed_crc) {
  if (request == nullptr || member == nullptr) return kNullArgument;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const VSTK_DETECT_BODY_S* body = &request->Body;

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check, local panelPort is %x.\r\n", member->PanelPort);
  // The CRC has to come first, because the later stages store fields of the body in the member and
  // act on them.
  if (request->Crc != computed_crc) return CountBadCrc(*request, *member, computed_crc);
  // Makes CountBadCrc count errors in a row. It also means that an ErrPktCount above 0 after this
  // point was set by the parent checks for this very request.
  member->ErrPktCount = 0;

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check receive ack, RecvDeteAck is %u.\r\n", member->AckRecvFlag);
  // Until the member's AckRecvFlag is 1 the request is judged no further. DownReason is left
  // alone, as the link is not yet ready rather than invalid.
  if (member->AckRecvFlag != 1) {
    member->PortCheckRlt = leaf::kCheckNoAck;
    return leaf::kLcmNoAckYet;
  }

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check logic port cfg.\r\n");
  if (const STK_ERRCODE rc = VSTK_RMLCM_LogPortCfgCheck(body, member); rc != kOk) return rc;

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check lcaol port.\r\n");
  if (VSTK_RMLCM_LocalPortCheck(request, body, member) != kOk) return leaf::kLcmLinkRefused;

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check parent info.\r\n");
  // The result is passed on unchanged, since the caller must be able to tell leaf::kAllProcessed,
  // the sender that is no parent, from a refusal. The stages that are mapped to one reason leave
  // the detail in PortCheckRlt.
  if (const STK_ERRCODE rc = VSTK_RMLCM_ParentInfoCheck(request, body, member); rc != kOk) return rc;

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check pro info.\r\n");
  if (VSTK_RMLCM_ProInfoCheck(request, body, member) != kOk) return leaf::kLcmBadProInfo;

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check down reason.\r\n");
  if (VSTK_RMLCM_CheckPeerPortDownResult(request, member) != kOk) return leaf::kLcmPeerRefuses;

  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check nego info.\r\n");
  // Last, because it has an effect beyond the member: it records a port-type result for the whole
  // switch. A port that an earlier stage refuses must not decide that result.
  if (VSTK_RMLCM_PortNegoCheck(PanelPort(member->PanelPort).Type()) != kOk) return leaf::kLcmWrongPortType;

  // No pass code is written here, so PortCheckRlt is not reset by a successful run.
  Trace(*local, "[STK_DEBUG][LCM]:Rmlcm link port check success.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_LogPortCfgCheck(const VSTK_DETECT_BODY_S* body, VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (body == nullptr || member == nullptr) return kNullArgument;
  if (body->NegotiationFlag != 1 || !IsNegotiating()) return kOk;
  return Refuse(*member, leaf::kCheckPeerNegotiating, leaf::kLcmPeerNegotiating);
}

STK_ERRCODE VSTK_RMLCM_LocalPortCheck(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                      VSTK_RMLCM_MEMBER_PORT_S* member) {
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (request == nullptr || body == nullptr || member == nullptr || local == nullptr) return kFailed;
  // Stored before the sender is examined, so the leaf's own request overwrites the peer records
  // too.
  member->PeerPortRec = body->PanelPort;
  member->PeerStackIdRec = body->StackId;
  // The leaf's own MAC as sender means that the packet has come back to the switch that sent it.
  if (body->SysMac != local->Mac) return kOk;

  // Logged and noted on the logic port once, while the check code below is written each time.
  // LinkPortCheck turns the result into leaf::kLcmLinkRefused.
  if (member->OwnPktFlag == 0) {
    member->OwnPktFlag = 1;
    NoteCablingFault(*request);
    log::Debug("[ERR][LCM]   : Port check error: receive own detect packet. PANELPORT: 0x%x\r\n\r\n", member->PanelPort)
        .NoticeRecord(log::kLcm)
        .Debug(log::kInfo);
  }
  member->PortCheckRlt = leaf::kCheckOwnPacket;
  return leaf::kLcmOwnPacket;
}

STK_ERRCODE VSTK_RMLCM_ParentInfoCheck(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                       VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (request == nullptr || body == nullptr || member == nullptr) return kFailed;
  // The sender's kind is settled before its fabric port and MACs are compared, since those only
  // mean something from a parent. Neither PortCheckRlt nor DownReason changes; the raised count is
  // the only trace in the member.
  if (body->SenderType != vstk::kSentByParent) {
    ++member->ErrPktCount;
    log::Debug(
        "[ERR][LCM]   : Invalid parent, PacketType: %u, ProState: %u, PeerMac: %02x-%02x-%02x-%02x-%02x-%02x, ERRDetectPktCnt: %u\r\n",
        body->SenderType, member->ProState, body->SysMac, member->ErrPktCount);
    return leaf::kAllProcessed;
  }
  // Ahead of the MAC check, so that a cable on the wrong fabric port is reported as that and not
  // as a master conflict.
  if (const STK_ERRCODE rc = CheckSameFabricPort(*request, *body, *member); rc != kOk) return rc;

  const STK_ERRCODE fault = STK_RMLCM_ParentMacCheck(request, body, member);
  if (fault == kOk) return kOk;
  if (member->DiffDevFlag == 0) {
    member->DiffDevFlag = 1;
    ReportMacs(fault, *body, *member);
  }
  // Needed for the fault of an unknown master MAC, which sets the check code but not the down
  // reason. The exact fault reaches the log alone; the caller sees kFailed.
  member->DownReason = leaf::kLinkInvalid;
  return kFailed;
}

STK_ERRCODE STK_RMLCM_ParentMacCheck(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                     VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (request == nullptr || body == nullptr || member == nullptr) return kNullArgument;
  // On a running link the stored peer decides. Its own requests clear the count and go on to the
  // master checks; another sender's request leaves before them, so it can neither change the link
  // nor be refused for its master.
  if (leaf::IsProUp(*member)) {
    // Another sender on a running link is not refused. It no longer refreshes the link, which then times out.
    if (body->SysMac != member->PeerMac) {
      ++member->ErrPktCount;
      return kOk;
    }
    member->ErrPktCount = 0;
  }

  const Mac& master = body->SystemMasterMAC;
  if (!leaf::IsKnownMac(master)) {
    member->PortCheckRlt = leaf::kCheckNoMasterMac;
    return leaf::kMasterMacInvalid;
  }
  const ProtocolMacs protocol;
  // Without a master known to the protocol, or while the switch itself negotiates with management
  // running, there is nothing to defend: the whole comparison of masters is skipped and only the
  // logic port check at the end remains.
  const bool has_joined = leaf::IsKnownMac(protocol.Master) && !(pub::IsMngRunning() && IsNegotiating());
  // The old standby side's master, once the standby's half of an upgrade is over, takes the leaves that still follow
  // the old master, which reboots into its half: the leaf keeps this parent as the old master goes, and its protocol
  // then follows it. A leaf of the old master's group, which has closed its ports to reboot with it, stays.
  const bool takes_over =
      body->TakesOverFrom == protocol.Master && VSTK_RMPRO_GetUpgInfo()->ClosePort == upg::kPortOperNone;
  // The parents have changed roles in a hand-over whose degrade missed the leaf: its protocol follows the new master
  // by the heartbeats, which mark the old one standby as this request does.
  const bool handed_over = body->StandbyMasterMAC == protocol.Master;
  // A leaf that has lost every parent keeps no master to refuse another for: it takes a parent that speaks as master,
  // and its links follow that master from then on, as its protocol does once the lost master's silence tells.
  const bool taken_alone = !leaf::IsAnyParentKnown() || master == g_stRMLCMLocal.SysMasterMAC;
  // Refused only if no exception applies. With A as protocol master and B as standby, a request
  // for master C with standby B is foreign; the same request with standby A is a hand-over and
  // passes.
  if (has_joined && master != protocol.Master && master != protocol.Standby && !takes_over && !handed_over &&
      !taken_alone) {
    // The peer is itself the protocol's master and announces the one that the protocol already
    // holds as pre-active. It passes at once, without the logic port check below.
    if (protocol.Master == member->PeerMac && protocol.PreActiveMaster == master) return kOk;
    return Refuse(*member, leaf::kCheckForeignMaster, leaf::kMasterMacForeign);
  }

  // Also reached by a leaf that has not joined, so an accepted master can still be refused for the
  // logic port it came in on.
  if (VSTK_RMLCM_CompFirstUpPort(request, body) == kOk) return kOk;
  return Refuse(*member, leaf::kCheckOtherLogicPort, leaf::kParentOnOtherLogicPort);
}

STK_ERRCODE VSTK_RMLCM_ProInfoCheck(const VSTK_DETECT_PKT_S* /*request*/, const VSTK_DETECT_BODY_S* body,
                                    VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (body == nullptr || member == nullptr) return kNullArgument;
  if (const STK_ERRCODE rc = VSTK_RMLCM_ParentDomainCheck(body, member); rc != kOk) return rc;
  if (const STK_ERRCODE rc = CheckSlot(body->AllocatedSlot, *member); rc != kOk) return rc;
  if (const STK_ERRCODE rc = CheckFabricPort(body->StackPortId, *member); rc != kOk) return rc;
  // The parent's kind matters only while the leaf type is still being negotiated.
  if (VSTK_RMLCM_GetLeafNegoState() == VSTK_LEAF_NEGO_FINISH) return kOk;
  // This check has no access to the member, so a wrong kind leaves no check code, unlike the three
  // refusals above.
  return VSTK_RMLCM_ParentTypeCheck() == kOk ? kOk : leaf::kLcmWrongParentKind;
}

STK_ERRCODE VSTK_RMLCM_ParentDomainCheck(const VSTK_DETECT_BODY_S* body, VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (body == nullptr || member == nullptr) return kNullArgument;
  if (leaf::HasChassisParent()) return kOk;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // The announced domain must be valid even if the leaf has none of its own to compare it with.
  if (!cfg::IsDomain(body->DomainId)) {
    member->PortCheckRlt = leaf::kCheckBadDomain;
    return kFailed;
  }
  // A leaf without a domain accepts any valid one. It is not adopted here.
  if (!cfg::IsDomain(local->DomainId) || local->DomainId == body->DomainId) return kOk;

  if (member->DiffDevTypeFlag == 0) {
    log::Debug("[ERR][LCM]   : Receive Detect packet error: wrong DomainID.\r\n");
    log::Notice(log::kLcm, "Receive Detect packet error: wrong domain ID. RECV DOMAIN: %u.", body->DomainId);
    member->DiffDevTypeFlag = 1;
  }
  member->PortCheckRlt = leaf::kCheckOtherDomain;
  return kFailed;
}

// The parent condition frees a leaf that has lost its parents: it may still hold a slot, but this
// returns 0, and CheckSlot then accepts a different slot from the next parent.
u32 VSTK_RMLCM_LocalSlotValidCheck() {
  return vstk::IsLeafSlot(g_stRMLCMLocal.LocatedSlotID) && leaf::IsAnyParentKnown() ? 1 : 0;
}

STK_ERRCODE VSTK_RMLCM_ParentTypeCheck() {
  constexpr u32 kLogPeriod = 10;
  // A proposed type that is neither chassis nor TOR fits both kinds of parent and passes. The two
  // refusals below share one log throttle.
  const u32 type = VSTK_RMLCM_GetCurrentNegoType();
  if (type == VSTK_LEAF_TYPE_CHASSIS && !leaf::HasChassisParent()) {
    if (VSTK_RMLCM_IsPrintFlag(&parent_type_throttle, kLogPeriod) == 1) {
      log::Debug("[ERR][LCM]   : The parent device type is tor, but remote current nego type is %d.\r\n\r\n", type);
    }
    return leaf::kLcmParentIsBox;
  }
  if (type == VSTK_LEAF_TYPE_TOR && leaf::HasChassisParent()) {
    if (VSTK_RMLCM_IsPrintFlag(&parent_type_throttle, kLogPeriod) == 1) {
      log::Debug("[ERR][LCM]   : The parent device type is chassis, but remote current nego type is %d.\r\n\r\n", type);
    }
    return leaf::kLcmParentIsChassis;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_CheckPeerPortDownResult(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member) {
  constexpr u32 kLogPeriod = 5;
  constexpr Numbers kFurtherRefusals(11, 12);
  if (request == nullptr || member == nullptr) return kFailed;
  const u32 reason = request->Ctrl.DownReason;
  // Other down reasons of the peer do not count against the link here.
  if (reason != leaf::kLinkInvalid && !kFurtherRefusals.Contains(reason)) return kOk;

  // Only a log line: the protocol state is not changed here, and the caller learns of the refusal
  // from the result.
  if (leaf::IsProUp(*member)) {
    log::Debug("[ERR][LCM]   : port have changed up, now set down!! (PanelPort = 0x%x)\r\n\r\n", member->PanelPort);
  }
  if (VSTK_RMLCM_IsPrintFlag(&peer_refusal_throttle, kLogPeriod) == 1) {
    log::Debug(
        "[INFO][LCM]  : RMLCM port check error: peer port consider link invalid, PanelPort: %#x, DownReason: %u.\r\n",
        member->PanelPort, reason);
  }
  // The check code alone is set. DownReason stays as it was, because the verdict is the peer's and
  // not the leaf's own.
  member->PortCheckRlt = leaf::kCheckPeerRefuses;
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_PortNegoCheck(u32 interface_type) {
  // Outside a started negotiation, or on a device that needs none, each interface type passes and
  // no result is recorded.
  if (VSTK_ADP_IsDeviceNeedPortNego() != 1 || VSTK_RMLCM_GetPortNegoState() != VSTK_PORT_NEGO_START) return kOk;
  switch (interface_type) {
    case kIf10Ge:
      // The result is recorded although the port is refused, so the negotiation knows that a 10GE
      // link was found while it waits for a 40GE one.
      VSTK_RMLCM_SetPortNegoRst(VSTK_PORT_NEGO_RST_10GE);
      log::Debug("[INFO][LCM]  : Port type is 10GE and wait for 40GE port.\r\n");
      return kFailed;
    case kIf40Ge:
      VSTK_RMLCM_SetPortNegoRst(VSTK_PORT_NEGO_RST_40GE);
      log::Debug("[INFO][LCM]  : Port type is 40GE and no need to check port nego result again.\r\n");
      return kOk;
    default:
      log::Debug("[ERR][LCM]   : Error Port type. Type %d.\n\r\n", interface_type);
      return kFailed;
  }
}

STK_ERRCODE VSTK_RMLCM_SetRMLinkCheckSwitch(u32 value) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  log::Debug("[INFO][LCM]  : Rmlcm set remote link check switch to %u.\r\n", value);
  // Stored as given. Trace compares with 1, so a value such as 2 reads back from the local info
  // but traces nothing.
  local->LinkCheckSwitch = value;
  return kOk;
}

}  // namespace swarm
