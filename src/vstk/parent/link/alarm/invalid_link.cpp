/*
 * Decides from received detect packets whether a fabric member port is cabled wrongly, and raises
 * or clears the alarm for it. VSTK_PRLCM_WriteUserLog passes a reason to its handler; the handler
 * names both ends through DescribeLink, lets an outdated alarm be cleared, and calls Raise if no
 * alarm stands. The state lives in the member port record: one flag per reason, FabLinkErrAlarm
 * for the port as a whole, and AlarmPeerMAC for the peer that was blamed. Clearing has to come
 * before raising, because MayRaise refuses while another alarm stands. PortNegoState and
 * PortDownTime hold back a change of reason while a leaf negotiates.
 */
#include "vstk/parent/link/alarm/invalid_link.h"

#include <optional>

#include "base/log.h"
#include "cfg/image.h"
#include "lcm/link/detect_packet.h"
#include "lcm/local_info.h"
#include "lcm/report/events.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/alarm/reasons.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {

using namespace parent;

namespace {

// DetectRecvCnt has to exceed this before a leaf on several fabric ports is alarmed: at 6 the port
// stays quiet, at 7 the alarm may be raised.
constexpr u32 kSettlingRequests = 6;
constexpr u32 kIsolatedIndications = 200;

// The far end of a link, from either kind of detect packet.
struct Peer {
  // Accepts both body types because they use the same names for these three fields.
  template <typename Body>
  explicit Peer(const Body& body) : Address(body.SysMac), Port(body.PanelPort), StackId(body.StackId) {}

  Mac Address;
  STK_PANEL_PORT Port;
  u32 StackId;
};

struct Link {
  LinkNames Names;
  bool IsBound;
};

// Nothing when a record is missing or the member is in no fabric port.
std::optional<Link> DescribeLink(const Peer& peer, const STK_LCM_MEMPORT_S& member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  const LocatedMember found = LocateMember(member.PanelPort);
  if (local == nullptr || config == nullptr || found.Member == nullptr) return std::nullopt;
  // The near end is named with the configured stack ID, the far end with what the packet carries.
  // IsBound is true when the fabric port's BindSlot is a leaf slot; the alarms for several leaves
  // and for several fabric ports depend on it.
  return Link{{FabricPortName(found.FabricPort), {member.PanelPort, config->StackID}, {peer.Port, peer.StackId}},
              vstk::IsLeafSlot(PortOf(*local, found.FabricPort).BindSlot)};
}

bool HasAlarm(const STK_LCM_MEMPORT_S& member) { return member.FabLinkErrAlarm != 0; }
// The reason must have an entry in kLinkAlarms, since the result of AlarmFor is used directly.
// VSTK_PRLCM_LINK_ERR_DOMAIN has none.
bool IsRaised(const STK_LCM_MEMPORT_S& member, u32 reason) { return member.*AlarmFor(reason)->Flag != 0; }
bool MayRaise(const STK_LCM_MEMPORT_S& member, u32 reason) { return !HasAlarm(member) && !IsRaised(member, reason); }

// Marks the member before reporting, so the alarm stands even when the report fails and
// kLcmNullArgument comes back. CheckRet ends up as the table's check for the reason, whatever the
// handler stored before: an isolated port goes from kCheckIsolatedPort to kCheckWrongPortType
// here.
STK_ERRCODE Raise(u32 reason, const Link& link, const Mac& peer, STK_LCM_MEMPORT_S& member) {
  const LinkAlarm& alarm = *AlarmFor(reason);
  member.*alarm.Flag = 1;
  member.FabLinkErrAlarm = 1;
  member.AlarmPeerMAC = peer;
  member.CheckRet = alarm.Check;
  return ReportLinkAlarm(pub::kAlarmRaise, alarm, link.Names) ? kOk : kLcmNullArgument;
}

// Hands over the peer stored in the member, not the one in the current packet, so a caller that
// wants the old peer named has to clear before it overwrites PeerPort and PeerStackID.
void Clear(STK_LCM_MEMPORT_S& member) {
  VSTK_PRLCM_AlarmResume(&member, member.PeerPort, member.PeerStackID, kResumeOther);
}

// For an alarm whose reason still applies. It is cleared when the blamed MAC is no usable peer
// address or when the packet comes from another device or port, which lets the calling handler
// raise it again for the new peer. PortDownTime is reset in either case, as a packet has arrived
// over the link.
void ClearIfPeerChanged(const Peer& peer, STK_LCM_MEMPORT_S& member) {
  if (!IsPeerMac(member.AlarmPeerMAC) || member.AlarmPeerMAC != peer.Address ||
      !lcm::IsSamePort(member.PeerPort, peer.Port)) {
    log::Debug("[INFO][LCM]  : The alarm resume when peer port change, PanelPort: %x, PeerPanelPort: %x\r\n",
               member.PanelPort, member.PeerPort);
    Clear(member);
  }
  member.PortDownTime = 0;
}

// A negotiating leaf bounces its links; the alarm must not flap with them.
bool IsNegotiatingOrJustDown(const STK_LCM_MEMPORT_S& member) {
  // A PortDownTime of 0 means that no hold is running. With a hold of 150, the values 1 to 149
  // keep the alarm and 150 no longer does.
  return member.PortNegoState == 1 || (member.PortDownTime != 0 && member.PortDownTime < kAlarmHoldSeconds);
}

void ClearForOtherReason(STK_LCM_MEMPORT_S& member) {
  log::Debug("[INFO][LCM]  : The alarm resume when link change, PanelPort: %x\r\n", member.PanelPort);
  Clear(member);
  member.PortDownTime = 0;
}

void LogWrongDomain(const VSTK_DETECT_BODY_S& body, STK_LCM_MEMPORT_S& member) {
  // DifDevType works as a latch: once it is set, further packets from a wrong domain are not
  // logged for this member.
  if (STK_GetNvramCfg() == nullptr || member.DifDevType != 0) return;
  log::Debug("[ERR][LCM]   : Receive VDetect packet error: wrong DomainID.\r\n\r\n");
  log::Notice(log::kLcm, "Receive VDetect packet error: wrong domain ID. RECV DOMAIN: %u.", body.DomainId);
  member.DifDevType = 1;
}

}  // namespace

void VSTK_PRLCM_WriteUserLog(u32 reason, const void* body, STK_LCM_MEMPORT_S* up_member, STK_LCM_MEMPORT_S* member) {
  if (body == nullptr || member == nullptr) return;
  if (reason == VSTK_PRLCM_LINK_ERR_DIFF_PORT_TYPE) {
    member->PortNegoState = 0;  // a stack detect is shorter, and its sender no negotiating leaf
    VSTK_PRLCM_DifferentPortTypes(static_cast<const lcm::DetectBody*>(body), member);
    return;
  }
  // Reached only after the stack detect case has returned, so the body can be read as a fabric
  // one. PortNegoState is refreshed before the handler runs because the decision to keep or clear
  // an old alarm reads it.
  const auto* detect = static_cast<const VSTK_DETECT_BODY_S*>(body);
  member->PortNegoState = detect->LeafNegoStart;
  switch (reason) {
    case VSTK_PRLCM_LINK_ERR_MORE_LEAF:
      VSTK_PRLCM_MoreLeafSwitches(detect, up_member, member);
      break;
    case VSTK_PRLCM_LINK_ERR_DOMAIN:
      LogWrongDomain(*detect, *member);
      break;
    case VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT:
      VSTK_PRLCM_MoreFabricPorts(detect, up_member, member);
      break;
    case VSTK_PRLCM_LINK_ERR_LINK_LOOP:
      VSTK_PRLCM_LinkLoop(detect, member);
      break;
    case VSTK_PRLCM_LINK_ERR_MULTI_SYSTEM:
      VSTK_PRLCM_MultipleSystems(detect, member);
      break;
    case VSTK_PRLCM_LINK_ERR_ISOLATED_PORT:
      VSTK_PRLCM_IsolatedPort(detect, member);
      break;
    default:
      break;
  }
}

// Works in two stages. The CheckCode sent by the peer may first raise an alarm for several fabric
// ports or several systems; then the member's own CheckRet decides whether the link counts as a
// loop. The first stage can change what the second one sees: once VSTK_PRLCM_MultipleSystems has
// stored kCheckOtherSystem, the second stage returns kOk without a loop alarm.
STK_ERRCODE VSTK_PRLCM_InvalidLinkAlarm(const VSTK_DETECT_BODY_S* body, void* packet, STK_LCM_MEMPORT_S* member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  const STK_CTRL_WORD_S& ctrl = ViewPacket<VSTK_DETECT_PKT_S>(packet)->Ctrl;
  // RecvStackPort is checked first because it selects the fabric port whose member list is passed
  // on.
  if (body->CheckCode == kCheckLeafSeesMoreFabricPorts && vstk::IsFabricPort(ctrl.RecvStackPort)) {
    VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT, body, PortOf(*local, ctrl.RecvStackPort).MemberHead,
                            member);
  } else if (body->CheckCode == kCheckOtherSystem) {
    VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_MULTI_SYSTEM, body, nullptr, member);
  }

  // Three cases go on to the loop alarm: kCheckNoLeafType from a sender that is not a leaf, unless
  // an invalid-marked packet meets a port already treated as isolated; kCheckLoop; and
  // kCheckOtherParent when the packet names a nonzero StackPortId.
  if (member->CheckRet == kCheckNoLeafType) {
    const bool isolated = member->IsFirstIsolatedPort != 0 || member->IsIsolatedPort != 0;
    if ((ctrl.InvalidMark == vstk::kInvalidDetectMark && isolated) || body->SenderType == vstk::kSentByLeaf)
      return kFailed;
  } else if (member->CheckRet != kCheckLoop && (member->CheckRet != kCheckOtherParent || body->StackPortId == 0)) {
    return kOk;
  }
  // An alarm for another reason would make VSTK_PRLCM_LinkLoop skip the raise, so it is cleared at
  // once, without the hold time that VSTK_PRLCM_ProcessOldAlarmResume would grant. A standing loop
  // alarm is left for the handler to compare with the peer.
  if (member->IsFabLinkLoop == 0) Clear(*member);
  VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_LINK_LOOP, body, nullptr, member);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_IsolatedPortAlarm(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member) {
  if (body->CheckCode != kCheckIsolatedPort) return kOk;
  // Done only while no run of isolated indications is being counted, and before the peer fields
  // below change, so that the old alarm is cleared under its old peer.
  if (member->IsFirstIsolatedPort == 0) Clear(*member);
  member->PeerPort = body->PanelPort;
  member->PeerStackID = body->StackId;
  member->CheckRet = kCheckIsolatedPort;
  VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_ISOLATED_PORT, body, nullptr, member);
  return kOk;
}

// CheckRet is recorded even when the fabric port has no leaf bound, but the alarm needs the
// binding. Without an up_member there is no earlier peer to compare in the log, and the call fails
// after any old alarm was handled.
STK_ERRCODE VSTK_PRLCM_MoreLeafSwitches(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* up_member,
                                        STK_LCM_MEMPORT_S* member) {
  constexpr u32 kReason = VSTK_PRLCM_LINK_ERR_MORE_LEAF;
  std::optional<Link> link = DescribeLink(Peer(*body), *member);
  if (!link) return kFailed;
  member->CheckRet = kCheckOtherLeaf;
  if (!link->IsBound) return kOk;
  VSTK_PRLCM_ProcessOldAlarmResume(kReason, body, member);
  if (!MayRaise(*member, kReason)) return kOk;
  if (up_member == nullptr) return kFailed;

  log::Debug("[ERR][LCM]   : Receive pack from different devices\r\n\r\n");
  log::Debug("[ERR][LCM]   : (Mac-Detect = %x:%x:%x:%x:%x:%x, Mac-BeforeUpport-Peer = %x:%x:%x:%x:%x:%x)\r\n\r\n",
             body->SysMac, up_member->PeerMAC);
  // The peer is named only if both the LC-INFO list and the topology know the leaf; otherwise the
  // alarm shows "N/A". The two lookups signal success differently, one with kOk and the other with
  // 1.
  link->Names.PeerIsKnown =
      VSTK_PRLCM_IsLeafInSystem(&body->SysMac) == kOk && VSTK_PRTOPO_PUB_IsLeafInSystem(&body->SysMac) == 1;
  return Raise(kReason, *link, body->SysMac, *member);
}

STK_ERRCODE VSTK_PRLCM_MoreFabricPorts(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* up_member,
                                       STK_LCM_MEMPORT_S* member) {
  constexpr u32 kReason = VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT;
  const std::optional<Link> link = DescribeLink(Peer(*body), *member);
  if (!link) return kFailed;
  member->CheckRet = kCheckMoreFabricPorts;
  if (!link->IsBound) return kOk;
  VSTK_PRLCM_ProcessOldAlarmResume(kReason, body, member);
  // The old alarm was already handled above, so an outdated one can go away during the settling
  // period although no new one is raised yet.
  if (!MayRaise(*member, kReason) || member->DetectRecvCnt <= kSettlingRequests) return kOk;

  const u32 known_port = up_member != nullptr ? up_member->PeerStackportID : 0;
  log::Notice(
      log::kLcm,
      "Port check error: Receive pack from different stack ports of the same device. PRE-LOGIC-PORT: %d, DETECT-LOGIC-PORT: %d.",
      known_port, body->StackPortId);
  log::Debug(
      "[ERR][LCM]   : Port check error: Receive pack from different stack ports of the same device. (preVLogicPort = %d, VLogicPort = %d)\r\n\r\n",
      known_port, body->StackPortId);
  if (const STK_ERRCODE result = Raise(kReason, *link, body->SysMac, *member); result != kOk) return result;
  log::Debug("[INFO]       : Write userlog LOG_ID_FMT_STACK_LOGICPORT_LINK_ILLEGAL\r\n\r\n");
  STK_LCM_WriteStackMemPortEventMsg(
      member, "Port check error: receive pack from different VStack ports of the same device. (PeerPort = %s)",
      link->Names.Peer.Text);
  return kOk;
}

// Needs no bound leaf. CheckRet is not touched unless the alarm is really raised, when Raise sets
// it to kCheckLoop.
STK_ERRCODE VSTK_PRLCM_LinkLoop(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member) {
  constexpr u32 kReason = VSTK_PRLCM_LINK_ERR_LINK_LOOP;
  const std::optional<Link> link = DescribeLink(Peer(*body), *member);
  if (!link) return kFailed;
  VSTK_PRLCM_ProcessOldAlarmResume(kReason, body, member);
  if (!MayRaise(*member, kReason)) return kOk;
  if (const STK_ERRCODE result = Raise(kReason, *link, body->SysMac, *member); result != kOk) return result;
  log::Debug("[ERR][LCM]   : Port check error: receive own detect packet. PANELPORT: 0x%x\r\n\r\n", member->PanelPort)
      .NoticeRecord(log::kLcm)
      .Debug(log::kInfo);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_MultipleSystems(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member) {
  constexpr u32 kReason = VSTK_PRLCM_LINK_ERR_MULTI_SYSTEM;
  const std::optional<Link> link = DescribeLink(Peer(*body), *member);
  if (!link) return kFailed;
  member->CheckRet = kCheckOtherSystem;
  VSTK_PRLCM_ProcessOldAlarmResume(kReason, body, member);
  return MayRaise(*member, kReason) ? Raise(kReason, *link, body->SysMac, *member) : kOk;
}

// Takes a stack detect body, so old alarms go through VSTK_PRLCM_DiffPortTypesOldAlarmResume
// instead of the function for fabric packets.
STK_ERRCODE VSTK_PRLCM_DifferentPortTypes(const lcm::DetectBody* body, STK_LCM_MEMPORT_S* member) {
  constexpr u32 kReason = VSTK_PRLCM_LINK_ERR_DIFF_PORT_TYPE;
  const std::optional<Link> link = DescribeLink(Peer(*body), *member);
  if (!link) return kFailed;
  member->CheckRet = kCheckWrongPortType;
  member->PeerPort = body->PanelPort;
  member->PeerStackID = body->StackId;
  VSTK_PRLCM_DiffPortTypesOldAlarmResume(body, member);
  return MayRaise(*member, kReason) ? Raise(kReason, *link, body->SysMac, *member) : kOk;
}

// Counts indications and raises the alarm when the count is exactly 200. The first call without an
// alarm sets the count to 0 and IsFirstIsolatedPort to 1, and the increment makes it 1, so the
// 200th call raises. If another alarm stands at that moment, the chance passes: at 201
// IsFirstIsolatedPort drops to 0, and the count starts over at the first call that finds no alarm.
STK_ERRCODE VSTK_PRLCM_IsolatedPort(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member) {
  constexpr u32 kReason = VSTK_PRLCM_LINK_ERR_ISOLATED_PORT;
  const std::optional<Link> link = DescribeLink(Peer(*body), *member);
  if (!link) return kFailed;
  member->CheckRet = kCheckIsolatedPort;
  VSTK_PRLCM_ProcessOldAlarmResume(kReason, body, member);

  if (!HasAlarm(*member) && member->IsFirstIsolatedPort == 0) {
    member->IsolatedPortCnt = 0;
    member->IsFirstIsolatedPort = 1;
    log::Debug("[INFO][LCM]  : The member port of a Fabric-Port is connected to an isolated port.\r\n")
        .NoticeRecord(log::kLcm)
        .Debug(log::kInfo);
  }
  ++member->IsolatedPortCnt;
  // Returning here keeps IsFirstIsolatedPort at 1 while this alarm stands. Were it to drop to 0,
  // VSTK_PRLCM_IsolatedPortAlarm would clear the alarm on the next packet.
  if (IsRaised(*member, kReason)) return kOk;
  if (member->IsolatedPortCnt == kIsolatedIndications && member->IsFirstIsolatedPort == 1 && !HasAlarm(*member)) {
    return Raise(kReason, *link, body->SysMac, *member);
  }
  if (member->IsolatedPortCnt > kIsolatedIndications) member->IsFirstIsolatedPort = 0;
  return kOk;
}

// With the same reason, the alarm goes only if the peer changed. With another reason, it goes once
// the hold is over and the packet no longer supports the old reason.
STK_ERRCODE VSTK_PRLCM_ProcessOldAlarmResume(u32 reason, const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member) {
  if (!HasAlarm(*member)) return kOk;
  if (VSTK_PRLCM_ExistTheSameAlarm(reason, member) == 1) {
    ClearIfPeerChanged(Peer(*body), *member);
  } else if (!IsNegotiatingOrJustDown(*member) && VSTK_PRLCM_IsNeedAlarmTypeChange(body, member) == 1) {
    ClearForOtherReason(*member);
  }
  return kOk;
}

// A stack detect says nothing about the earlier fabric reasons, so only the hold can keep such an
// alarm. On the way through VSTK_PRLCM_WriteUserLog, PortNegoState was just set to 0, which leaves
// PortDownTime to decide.
STK_ERRCODE VSTK_PRLCM_DiffPortTypesOldAlarmResume(const lcm::DetectBody* body, STK_LCM_MEMPORT_S* member) {
  if (!HasAlarm(*member)) return kOk;
  if (member->IsStackPort != 0) {
    ClearIfPeerChanged(Peer(*body), *member);
    return kOk;
  }
  log::Debug("[INFO][LCM]  : Alarm change into port link StackPort\r\n");
  log::Debug("[INFO][LCM]  : The alarm type change, PortDownTime: %u, PanelPort: %x, PortNegoState: %u\r\n",
             member->PortDownTime, member->PanelPort, member->PortNegoState);
  if (!IsNegotiatingOrJustDown(*member)) ClearForOtherReason(*member);
  return kOk;
}

u32 VSTK_PRLCM_ExistTheSameAlarm(u32 reason, const STK_LCM_MEMPORT_S* member) {
  // This test has to precede IsRaised, which needs a table entry. Different port types are turned
  // away because they have their own resume function.
  if (AlarmFor(reason) == nullptr || reason == VSTK_PRLCM_LINK_ERR_DIFF_PORT_TYPE) {
    log::Debug("[INFO][LCM]  : Invalid alarm type, LogType: %d\r\n", reason);
    return 0;
  }
  if (IsRaised(*member, reason)) return 1;
  switch (reason) {
    case VSTK_PRLCM_LINK_ERR_MORE_LEAF:
      log::Debug("[INFO][LCM]  : Alarm change into one fabric-port link many leaf\r\n");
      break;
    case VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT:
      log::Debug("[INFO][LCM]  : Alarm change into one leaf link many fabric-ports\r\n");
      break;
    case VSTK_PRLCM_LINK_ERR_LINK_LOOP:
      log::Debug("[INFO][LCM]  : Alarm change into port link loopback\r\n");
      break;
    case VSTK_PRLCM_LINK_ERR_MULTI_SYSTEM:
      log::Debug("[INFO][LCM]  : Alarm change into link many system\r\n");
      break;
    default:
      log::Debug("[INFO][LCM]  : Alarm change into port link IsolatedPort\r\n");
      break;
  }
  return 0;
}

u32 VSTK_PRLCM_IsNeedAlarmTypeChange(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* member) {
  // Only three alarms can be confirmed by a packet: several systems, several leaves and several
  // fabric ports. A standing loop, isolated port or stack port alarm therefore gives 1.
  const bool still_holds = (body->CheckCode == kCheckOtherSystem && member->IsMSystems != 0) ||
                           VSTK_PRLCM_IsMoreLeafSwitchesAlarm(body, member) == 1 ||
                           (body->CheckCode == kCheckLeafSeesMoreFabricPorts && member->IsMFabPorts != 0);
  return still_holds ? 0 : 1;
}

u32 VSTK_PRLCM_IsMoreLeafSwitchesAlarm(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (body == nullptr || member == nullptr || local == nullptr) return kFailed;
  const LocatedMember found = LocateMember(member->PanelPort);
  if (found.Member == nullptr) return kFailed;
  if (body->SenderType != vstk::kSentByLeaf || member->IsMleafSwitches == 0) return 0;
  // Another leaf must still be up on the same fabric port. If the packet comes from leaf A while
  // an up member has leaf B as its peer, the result is 1; if the up members all lead to A, it is
  // 0. The loop does not leave out the member itself.
  for (const STK_LCM_MEMPORT_S& other : Members(PortOf(*local, found.FabricPort))) {
    if (IsUp(other) && other.PeerMAC != body->SysMac) return 1;
  }
  return 0;
}

void VSTK_PRLCM_SetPortAlarmResumeInfo(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr || member->PortNegoState != 1 || !HasAlarm(*member)) return;
  // A count from 1 to 150 is kept, so a link that goes down repeatedly does not prolong the hold.
  // From 0 or 151 it starts again at 1.
  if (member->PortDownTime == 0 || member->PortDownTime > kAlarmHoldSeconds) member->PortDownTime = 1;
}

STK_ERRCODE VSTK_PRLCM_IsLeafInSystem(const Mac* mac) {
  if (mac == nullptr) return kFailed;
  for (const auto& leaf : Leaves()) {
    if (leaf.MAC == *mac) return kOk;
  }
  return kFailed;
}

// Only the two alarms that require a bound leaf slot are handled, and their flags are lowered here
// directly. A failed report ends the walk, leaving later members as they were.
STK_ERRCODE VSTK_PRLCM_UndoBindIDAlarmResume(VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (port == nullptr) return kLcmNullArgument;
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kFailed;
  for (STK_LCM_MEMPORT_S& member : Members(*port)) {
    if (!HasAlarm(member)) continue;
    LinkNames names{
        FabricPortName(port->id), {member.PanelPort, stack->StackId}, {member.PeerPort, member.PeerStackID}};
    for (const u32 reason : {VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT, VSTK_PRLCM_LINK_ERR_MORE_LEAF}) {
      if (!IsRaised(member, reason)) continue;
      const LinkAlarm& alarm = *AlarmFor(reason);
      // No packet is at hand, so the leaf is looked up by the MAC that was stored when the alarm
      // was raised.
      if (reason == VSTK_PRLCM_LINK_ERR_MORE_LEAF)
        names.PeerIsKnown = VSTK_PRLCM_IsLeafInSystem(&member.AlarmPeerMAC) == kOk;
      member.*alarm.Flag = 0;
      member.FabLinkErrAlarm = 0;
      if (!ReportLinkAlarm(pub::kAlarmClear, alarm, names)) return kLcmNullArgument;
    }
  }
  return kOk;
}

}  // namespace swarm
