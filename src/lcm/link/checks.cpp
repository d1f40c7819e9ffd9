/*
 * Decides whether a detect packet that arrived on a member port may bring up or keep its link.
 * STK_LCM_DetectPktPreLinkPortCheck is a quick test that changes no record; STK_LCM_LinkPortCheck
 * is the full one and notes the peer, refusal reasons and miscabling flags in the member port. The
 * full check goes from device type and domain over loops, upgrade and compatibility to agreement
 * with the sibling ports that are up, and ends with the far end's own verdict. Siblings that are
 * up define the peer device and peer stack port that a new cable has to match.
 */
#include "lcm/link/checks.h"

#include "base/log.h"
#include "lcm/link/detect_packet.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/report/port_alarms.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/board/version.h"
#include "pub/debug_log.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/enable_mode.h"
#include "upg/checks.h"

namespace swarm {

using namespace lcm;

namespace {

constexpr STK_ERRCODE kNoSchedulingResources = 0x1103021E;

// Counts the bytes behind the head up to the panel port field, so a frame of this length holds the
// body fields in front of it.
constexpr u32 kLengthToNameThePeer = offsetof(STK_LCM_DETECT_PKT_S, Body.PanelPort) - sizeof(STK_PKT_HEAD_S);

// Compared with <=, so counts 1 and 2 raise no alarm and 3 does.
constexpr u32 kOwnDetectsTolerated = 2;
constexpr u32 kStrayDetectsTolerated = 4;

// Bits 20 to 27 of a stack version tell how its software numbers the modules.
constexpr u32 kGenerationShift = 20;
constexpr u32 kCompatibleGeneration = 3;

bool IsUsable(const Mac& mac) { return !mac.IsZero() && !mac.IsBroadcast(); }

// Leaves PeerMAC and PeerStackportID alone. The consistency checks compare detects with those two,
// so they must not change before the detect has been checked.
void NotePeerPort(STK_LCM_MEMPORT_S& member, const DetectBody& detect, u32 net) {
  member.PeerPort = detect.PanelPort;
  member.PeerChip = static_cast<u8>(detect.NetChipId);
  member.PeerStackID = detect.StackId;
  member.PeerDevType = detect.DevType;
  member.NetChip = static_cast<u8>(net);
}

// The cable that a detect has come over.
struct Cable {
  // These are references into the packet and the records, so a Cable is valid only during the
  // check that builds it.
  const DetectBody& Detect;
  STK_LCM_MEMPORT_S& Member;
  STK_LCM_LOCAL_INFO_S& Local;
  u32 StackPort;

  PortName NearEnd() const { return MemberPortName(Member.PanelPort, Local.StackId); }
  PortName FarEnd() const { return MemberPortName(Detect.PanelPort, Detect.StackId); }

  // `reported` keeps the alarm from being raised again.
  STK_ERRCODE Raise(Miscabling kind, u32& reported) const {
    // Set before the alarm is raised, so it stays set when raising fails.
    reported = 1;
    // Fails the whole stack port, not just the member on which the detect came in.
    Local.Port(StackPort).LinkCheckOk = 0;
    return RaiseMiscabling(kind, NearEnd(), FarEnd());
  }
};

// Refuses a detect that carries the local MAC. Up to a DetectRecvCnt of 2 the peer port is
// forgotten and no alarm is raised; from 3 on the loop is reported once and CheckRet tells the
// reason.
STK_ERRCODE RefuseOwnDetect(const Cable& cable) {
  STK_LCM_MEMPORT_S& member = cable.Member;
  if (member.DetectRecvCnt <= kOwnDetectsTolerated) {
    ForgetPeerPort(member);
    return kLinkRefused;
  }
  if (member.IsStkLinkLoop != 1) {
    if (cable.Raise(Miscabling::kLoop, member.IsStkLinkLoop) != kOk) return kLcmNullArgument;
    log::Debug("[ERR][LCM]   : <ERROR:>Port check error: receive own detect packet. PANELPORT: 0x%x\r\n\r\n",
               member.PanelPort)
        .NoticeRecord(log::kLcm)
        .Debug(log::kInfo);
  }
  member.CheckRet = kCheckOwnDetect;
  return kLinkRefused;
}

// Sets kLinkInvalidAtPeer, which keeps the far end's refusal apart from the kLinkInvalid of a
// local check. A member that is up gets an extra log line; the result is kFailed either way.
STK_ERRCODE FollowPeersRefusal(STK_LCM_MEMPORT_S& member, log::LineEnd end) {
  if (member.ProState == kPortUp) {
    log::Event("port have changed up, now set down!! (uiPanelPort = 0x%x)", member.PanelPort).Debug(log::kErrLcm, end);
  }
  log::Debug("[INFO][LCM]  : Port check error: peer port consider link invalid. PANELPORT: 0x%x, LogParam:%u.\r\n",
             member.PanelPort, STK_GetLogCnt());
  member.DownReason = kLinkInvalidAtPeer;
  member.CheckRet = kCheckPeerRefuses;
  return kFailed;
}

// False without memory for the troubleshooting item.
bool ReportDifferentStackPorts(const Cable& cable, const STK_LCM_MEMPORT_S& head) {
  const DetectBody& detect = cable.Detect;
  log::NoticeRecord(
      log::kLcm,
      "Stack-Port link invalid: The member ports of Stack-Port %s are linked to different \nStack-Ports of the same device. \n(PortName = %s, PeerPortName = %s, FirstStack-Port = %s, DetectStack-Port = %s)\r\n",
      StackPortNumber(cable.Local.StackId, cable.StackPort).Text, cable.NearEnd().Text, cable.FarEnd().Text,
      StackPortNumber(detect.StackId, head.PeerStackportID).Text,
      StackPortNumber(detect.StackId, detect.StackPortId).Text)
      .Debug(log::kInfo, log::kTwoEnds)
      .Debug(log::kErrLcm, log::kTwoEnds);
  log::Debug("[INFO]       : Write user log LOG_ID_FMT_STACK_LOGICPORT_LINK_ILLEGAL, logic port is %d\r\n\r\n",
             cable.StackPort);
  return cable.Raise(Miscabling::kDifferentStackPorts, cable.Member.IsDiffLogic) == kOk;
}

// STK_LCM_MACAndPortIsConsistentPro returns this result as its own, so 0 stands for not
// consistent. The alarm needs a known peer MAC that is neither zero nor broadcast, and is raised
// once; CheckRet is set even when no alarm is due.
u32 RefuseDifferentDevice(const Cable& cable, const Mac& known_peer) {
  if (IsUsable(known_peer) && cable.Member.IsReportPhy != 1) {
    log::Debug("[ERR][LCM]   : Port check error: Receive packet from different devices\r\n\r\n");
    log::Debug(
        "[ERR][LCM]   : Stack-Port link invalid: The member ports of Stack-Port are linked to different devices. \n(FirstPeerMac = %02x%02x-%02x%02x-%02x%02x, DetectPeerMac = %02x%02x-%02x%02x-%02x%02x)\r\n\r\n",
        known_peer, cable.Detect.SysMac);
    if (cable.Raise(Miscabling::kDifferentDevices, cable.Member.IsReportPhy) != kOk) return kLcmNullArgument;
  }
  cable.Member.CheckRet = kCheckDifferentDevices;
  return 0;
}

}  // namespace

STK_ERRCODE STK_LCM_DetectPktPreLinkPortCheck(void* packet) {
  const auto* detect = ViewPacket<STK_LCM_DETECT_PKT_S>(packet);
  if (detect == nullptr) return kLcmNullArgument;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const Arrival at = ArrivalOf(detect->Ctrl);
  if (!IsLocalStackPort(at.Net, at.StackPort)) return kLcmBadParameter;

  // This is the driver's frame: unlike a queued packet, it is not followed by zeros.
  if (detect->Head.BodyLength < kLengthToNameThePeer) return kLinkRefused;

  const STK_LCM_STACKPORT_S& port = local->Port(at.StackPort);
  STK_LCM_MEMPORT_S* head = port.MemberHead;
  if (detect->Ctrl.DownReason == kLinkInvalid || head == nullptr || detect->Body.SysMac == local->SysMac)
    return kLinkRefused;
  // With no member up there is no peer to agree with, so the first cable is accepted.
  if (port.ProUpMemberPortNum == 0) return kOk;
  return STK_LCM_MACAndPortIsConsistent(head, &detect->Body) == 1 ? kOk : kFailed;
}

u32 STK_LCM_MACAndPortIsConsistent(STK_LCM_MEMPORT_S* head, const DetectBody* detect) {
  if (head == nullptr || detect == nullptr) return 0;
  // The first member that is up decides alone, by its peer MAC and peer stack port; later ones are
  // not looked at. With none up the answer is 1.
  for (const STK_LCM_MEMPORT_S& member : MembersFrom(head, kMaxMemberPorts)) {
    if (member.ProState == kPortUp)
      return member.PeerMAC == detect->SysMac && member.PeerStackportID == detect->StackPortId;
  }
  return 1;
}

STK_ERRCODE STK_LCM_LinkPortCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  const auto* detect = ViewPacket<STK_LCM_DETECT_PKT_S>(packet);
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (detect == nullptr || member == nullptr || local == nullptr) return kLcmNullArgument;
  const DetectBody& body = detect->Body;
  const Arrival at = ArrivalOf(detect->Ctrl);

  // Runs before the checks, so that the record can name the far end of a cable that is refused
  // further down.
  NotePeerPort(*member, body, at.Net);
  if (!IsStackPortId(at.StackPort) || local->Port(at.StackPort).MemberHead == nullptr) return kLinkRefused;
  if (STK_LCM_DevTypeAndDomainIDIsConsistent(&body, local, member, at.StackPort) != 1) return kFailed;
  if (const STK_ERRCODE rc = STK_LCM_DomainIDIsConsistent(&body, local, member); rc != kOk) return rc;
  if (const STK_PRO_SWITCH_INFO_S* self = pro::LocalRecord(); self != nullptr && self->SysErrordown != 0) {
    member->CheckRet = kCheckErrorDown;
    return kFailed;
  }
  // Comes before the loop test: two zero MACs would compare equal and pass for a loop.
  if (!IsUsable(body.SysMac) || !IsUsable(local->SysMac)) return kFailed;
  if (body.SysMac == local->SysMac) return RefuseOwnDetect({body, *member, *local, at.StackPort});
  if (const STK_ERRCODE rc = STK_LCM_CheckDetectPacketForTor(packet, member); rc != kOk) return rc;

  const STK_LCM_STACKPORT_S& port = local->Port(at.StackPort);
  const bool has_peer = port.ProUpMemberPortNum != 0;
  if (has_peer) {
    const STK_ERRCODE rc = STK_LCM_LinkPortCheckDevAndPort(&body, member, port.MemberHead, at.Net, at.StackPort);
    if (rc != kOk) {
      // DownReason gets the same value for each kind of sibling mismatch; CheckRet tells them
      // apart where a check has set it.
      member->DownReason = kLinkInvalid;
      return rc;
    }
  }
  // Asked last, so a local reason for refusing takes precedence over the far end's.
  if (detect->Ctrl.DownReason != kLinkInvalid) return kOk;
  return FollowPeersRefusal(*member, has_peer ? log::kTwoEnds : log::kOneEnd);
}

STK_ERRCODE STK_LCM_CheckDetectPacketForTor(void* packet, STK_LCM_MEMPORT_S* member) {
  const auto* detect = ViewPacket<STK_LCM_DETECT_PKT_S>(packet);
  if (detect == nullptr || member == nullptr) return kNullArgument;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const u32 stack_port = ArrivalOf(detect->Ctrl).StackPort;
  if (local == nullptr || !IsStackPortId(stack_port)) return kFailed;

  if (STK_UPG_StackDetectCheck(&detect->Body.SysMac) != kOk) {
    member->CheckRet = kCheckUpgradeRefuses;
    return kLinkRefused;
  }
  if (STK_LCM_IssueTopoCheck(packet) != kOk) return kFailed;
  if (member->QosShortage == 1) {
    member->CheckRet = kCheckNoScheduling;
    return kNoSchedulingResources;
  }

  STK_LCM_STACKPORT_S& port = local->Port(stack_port);
  // ModCompatDown belongs to the stack port, so one detect of the compatible generation lifts the
  // refusal for its other members too.
  if (port.ModCompatDown != 1) return kOk;
  // The cast cuts off the bits above 27: 0xF0312345 shifted by 20 is 0xF03, and its low byte 0x03
  // matches.
  if (static_cast<u8>(detect->Ctrl.Version >> kGenerationShift) == kCompatibleGeneration) {
    log::Debug("[INFO][LCM]  : The destination device has changed its system packet\r\n");
    port.ModCompatDown = 0;
    return kOk;
  }
  member->DownReason = kLinkInvalid;
  log::Debug("[INFO][LCM]  : The device have receive the message to down the port %u\n\r\n", stack_port - 1);
  return kFailed;
}

// While the parents of a fabric run different versions, they may be joined on one side only.
STK_ERRCODE STK_LCM_IssueTopoCheck(void* packet) {
  const auto* ctrl = static_cast<const STK_CTRL_WORD_S*>(packet);
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (ctrl == nullptr || local == nullptr) return kFailed;
  if (VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) == 0) return kOk;
  u32 fabric_enabled = 0;
  VSTK_ADP_GetEnableFlag(&fabric_enabled);
  if (fabric_enabled != 1 || ctrl->Version == STK_GetStackVersion()) return kOk;

  const STK_LCM_STACKPORT_S& other = local->Port(OtherStackPort(ArrivalOf(*ctrl).StackPort));
  return other.ProUpMemberPortNum != 0 && other.ProState == kPortUp ? kFailed : kOk;
}

STK_ERRCODE STK_LCM_LinkPortCheckDevAndPort(const DetectBody* detect, STK_LCM_MEMPORT_S* member,
                                            STK_LCM_MEMPORT_S* head, u32 net, u32 stack_port) {
  if (detect == nullptr || member == nullptr || STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  member->PeerPort = detect->PanelPort;
  member->PeerStackID = detect->StackId;
  if (member->ProState == kPortUp) {
    if (detect->SysMac != member->PeerMAC) {
      // The count keeps the reception from using a detect that passes here.
      if (++member->ERRMacDetectPktCnt <= kStrayDetectsTolerated) return kOk;
      member->CheckRet = kCheckDifferentDevices;
      return kLinkRefused;
    }
    member->ERRMacDetectPktCnt = 0;
  }
  return STK_LCM_MACAndPortIsConsistentPro(detect, member, head, net, stack_port) == 1 ? kOk : kFailed;
}

u32 STK_LCM_MACAndPortIsConsistentPro(const DetectBody* detect, STK_LCM_MEMPORT_S* member, STK_LCM_MEMPORT_S* head,
                                      u32 net, u32 stack_port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (detect == nullptr || member == nullptr || head == nullptr || local == nullptr) return 0;
  // Raise looks up the stack port by this number, so it has to be checked before a Cable is used.
  if (STK_LCM_LogicportAndChipIsValid(stack_port, net) != 1) return 0;

  const Cable cable{*detect, *member, *local, stack_port};
  // A sibling with the same MAC and stack port ends the search with 1, a different MAC ends it
  // with a refusal. A different stack port on the same device is refused at once if this member is
  // down; otherwise it is let through until ERRLogPortPktCnt is above 4, and the search goes on to
  // the next sibling.
  for (const STK_LCM_MEMPORT_S& sibling : MembersFrom(head, kMaxMemberPorts)) {
    if (sibling.ProState != kPortUp) continue;
    if (sibling.PeerMAC != detect->SysMac) return RefuseDifferentDevice(cable, sibling.PeerMAC);
    if (sibling.PeerStackportID == detect->StackPortId) {
      member->ERRLogPortPktCnt = 0;
      return 1;
    }
    // Raise sets IsDiffLogic, so the mismatch is reported once and not for each detect. A number
    // that is not a stack port's is not reported at all.
    const bool is_news = IsStackPortId(detect->StackPortId) && member->IsDiffLogic == 0;
    if (is_news && !ReportDifferentStackPorts(cable, *head)) return 0;
    if (member->ProState == kPortDown || member->ERRLogPortPktCnt > kStrayDetectsTolerated) {
      member->CheckRet = kCheckDifferentStackPorts;
      return 0;
    }
  }
  // Reached when no sibling is up or when a mismatch was tolerated.
  return 1;
}

// The two parameters change places in the call, which takes the chip first.
u32 STK_LCM_LogicportAndChipIsValid(u32 stack_port, u32 chip) { return IsLocalStackPort(chip, stack_port); }

}  // namespace swarm
