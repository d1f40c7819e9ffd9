/*
 * Decides whether a detect request heard on a member port may lead to a link.
 * VSTK_PRLCM_LinkPortCheck runs the stages in a fixed order, from the checksum through local
 * state, peer and protocol to the confirmation by the master, and stops at the first that fails.
 * Stages lean on earlier ones, for example for a local record that exists and a port number in
 * range. The return code tells the caller the outcome, while the member keeps the failed check in
 * CheckRet and the verdict for the peer in DownReason.
 */
#include "vstk/parent/link/detect/checks.h"

#include <cstring>

#include "base/log.h"
#include "lcm/local_info.h"
#include "pro/election/degrade.h"
#include "pub/crc32.h"
#include "pub/fabric/ability_role.h"
#include "vstk/common/config/leaf_preconfig.h"
#include "vstk/common/packets/detect.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/leaf_legality.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/port_check.h"
#include "vstk/parent/link/table/records.h"

namespace swarm {

using namespace parent;

namespace {

using Detect = VSTK_DETECT_PKT_S;

constexpr STK_ERRCODE kNoMembers = LcmError(0x111);
constexpr u32 kMaxCrcErrors = 5;
constexpr u32 kFailuresPerLine = 3600;

// Failures of each check, over all ports.
u32 LocalInfoCheckCount;
u32 PortProCheckCount;
u32 ProStateCheckCount;
u32 GlobalMacCheckCount;

// Takes the count from before the failure at hand, so lines are due at 0, 3600, 7200 and so on:
// the very first failure is logged at once.
bool IsLineDue(u32 failures) { return failures % kFailuresPerLine == 0; }

// Unlike Refuse, leaves DownReason as it is and returns a code made from the check.
STK_ERRCODE Fail(STK_LCM_MEMPORT_S& member, LinkCheck check) {
  member.CheckRet = check;
  return CheckFailure(check);
}

// Fails and lets the peer know.
STK_ERRCODE Refuse(STK_LCM_MEMPORT_S& member, LinkCheck check, LinkVerdict verdict = kVerdictInvalid) {
  member.CheckRet = check;
  member.DownReason = verdict;
  return kFailed;
}

STK_ERRCODE NoLocalRecord() {
  log::FailureRecord(log::kLcm, kLcmNullArgument, "Local info is NULL when LCM receiving packets check port.");
  return kLcmNullArgument;
}

// Null without the local record and for a packet that came in outside the fabric ports.
VSTK_PRLCM_FABRIC_PORT_S* ArrivalPort(const Detect& detect) {
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  const u32 number = detect.Ctrl.RecvStackPort;
  // The range test stands before PortOf, so a number outside the fabric ports does not pick a
  // record.
  return local != nullptr && vstk::IsFabricPort(number) ? &PortOf(*local, number) : nullptr;
}

STK_LCM_MEMPORT_S* FirstUpMember(const VSTK_PRLCM_FABRIC_PORT_S& port) {
  for (STK_LCM_MEMPORT_S& member : Members(port)) {
    if (IsUp(member)) return &member;
  }
  return nullptr;
}

// The first few in a row pass, so that a noisy link is not lost at once. The count keeps them from being acted on.
STK_ERRCODE TakeCorruptRequest(const Detect& detect, u32 crc, STK_LCM_MEMPORT_S& member) {
  // Once the port is marked, further corrupt requests are neither counted nor logged.
  if (member.CheckRet == kCheckCrcErrors) return kBadDetectCrc;
  log::Debug(
      "[ERR][LCM]   : Failed to CRC check of detect  packet. RealCrcSum: %u, packetCrcSum: %u, LogPort: %u, PeerPanelPort: %x\r\n",
      crc, detect.Crc, detect.Ctrl.RecvStackPort, detect.Body.PanelPort);
  // Requests one to five in a row return kOk; the sixth marks the port and fails. A request with a
  // good checksum sets the count back to 0.
  if (++member.ERRMacDetectPktCnt <= kMaxCrcErrors) return kOk;
  member.CheckRet = kCheckCrcErrors;
  return kLcmBadLength;
}

// A master that this stack's master took over from, whose leaves may name it still: this parent itself once it has
// handed the stack over to that master, to the leaves that its degrade has not reached yet (one that has lost its link
// to the new master too names this parent alone), and the old master once the standby's half of an upgrade is over.
// A parent that has elected since, as one that lost a merge or left its stack in a split, handed over nothing: a leaf
// that names it follows a stack that this parent has left.
bool NamesMasterTakenOverFrom(const Mac& named, const Mac& master) {
  if (const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
      local != nullptr && named == local->MAC && pro::HandedStackTo(master)) {
    return true;
  }
  const Mac* old_master = OldMasterTakenOverFrom();
  return old_master != nullptr && named == *old_master;
}

STK_ERRCODE CheckSystemMaster(const VSTK_DETECT_BODY_S& body, STK_LCM_MEMPORT_S& member) {
  const Mac* master = STK_PRO_GetMasterMac();
  if (master == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to get system master's mac.\r\n\r\n");
    // Without a master there is nothing to compare with, so this fails without recording a check
    // or a verdict.
    return kFailed;
  }
  // Naming this master as the standby is enough, since the leaf then knows it as the next one. A
  // system master MAC that IsPeerMac turns down is not held against the leaf either.
  if (body.SystemMasterMAC == *master || body.StandbyMasterMAC == *master || !IsPeerMac(body.SystemMasterMAC))
    return kOk;
  if (NamesMasterTakenOverFrom(body.SystemMasterMAC, *master)) return kOk;
  log::Debug(
      "[KEY]        : PRLCM link validity check failed for different system master MAC in detect packet from LC. Port: 0x%x, LocalSystemMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LCPacketSystemMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LCPacketStandbyMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n\r\n",
      member.PanelPort, *master, body.SystemMasterMAC, body.StandbyMasterMAC)
      .Key(log::kTwoEnds);
  return Refuse(member, kCheckOtherSystem);
}

void DiscardLinksWithoutLeaf(u32 fabric_port, VSTK_PRLCM_PORT_LINK_S& links) {
  log::Debug("[ERR][LCM]   : Logic port is up but has no peer mac, LogicPort: %u\r\n", fabric_port);
  log::Debug("[ERR][LCM]   : UpPortCnt: %u and port info:\r\n", links.UpPortCnt);
  for (const auto& entry : links.Member) {
    if (entry.IsFree()) continue;
    log::Debug("[ERR][LCM]   : \nPanelPort: %x, LogPort: %u, PortState: %u, DownReason: %u\r\n", entry.PanelPort,
               entry.LogPort, entry.PortState, entry.DownReason);
  }
  // Resets the whole record, UpPortCnt included, so that the next request is not measured against
  // a leaf that has no MAC.
  links = {};
}

}  // namespace

// A kOk does not by itself mean that the request can be used: a corrupt one that is still
// tolerated returns it too, with ERRMacDetectPktCnt above 0.
STK_ERRCODE VSTK_PRLCM_LinkPortCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  if (packet == nullptr || member == nullptr) return kLcmNullArgument;
  const Detect& detect = *ViewPacket<Detect>(packet);
  // The sum covers the body alone. The fields of Ctrl, such as RecvStackPort and DownReason, lie
  // outside it.
  const u32 crc = STK_CalculateCrc32(&detect.Body, sizeof(detect.Body));
  if (crc != detect.Crc) return TakeCorruptRequest(detect, crc, *member);
  member->ERRMacDetectPktCnt = 0;

  if (const STK_ERRCODE result = VSTK_PRLCM_LocalInfoCheck(packet, member); result != kOk) {
    if (const u32 count = LocalInfoCheckCount++; IsLineDue(count)) {
      log::Debug("[ERR][LCM]   : Check local info return %#x, PanelPort: %#x, LocalInfoCheckCount: %u.\r\n", result,
                 member->PanelPort, count);
    }
    return result;
  }
  if (const STK_ERRCODE result = VSTK_PRLCM_PeerInfoCheck(packet, member); result != kOk) return result;
  if (const STK_ERRCODE result = VSTK_PRLCM_PortProCheck(packet, member); result != kOk) {
    if (const u32 count = PortProCheckCount++; IsLineDue(count)) {
      log::Debug("[ERR][LCM]   : Failed to vstack protocol check! (uiPanelPort: 0x%x, PortProCheckCount: %u)\r\n\r\n",
                 member->PanelPort, count);
    }
    return result;
  }
  // Comes after the checks of this side, so a fault found here is recorded in preference to the
  // peer's refusal. DownReason is left alone, as the refusal is not this parent's own.
  if (detect.Ctrl.DownReason == kVerdictInvalid) {
    // The count also grows for ports that are down, but a line is written only for one that is up.
    if (const u32 count = ProStateCheckCount++; IsUp(*member) && IsLineDue(count)) {
      log::Debug(
          "[ERR][LCM]   : Port have changed up but peer port link invalid! (uiPanelPort: 0x%x, ProStateCheckCount: %u)\r\n\r\n",
          member->PanelPort, count);
    }
    return Fail(*member, kCheckPeerRefuses);
  }
  if (const STK_ERRCODE result = VSTK_PRLCM_GlobalMacInfoCheck(packet, member); result != kOk) {
    if (const u32 count = GlobalMacCheckCount++; IsLineDue(count)) {
      log::Debug("[ERR][LCM]   : Global mac check failed! (uiPanelPort: 0x%x, GlobalMacCheckCount: %u)\r\n\r\n",
                 member->PanelPort, count);
    }
    return result;
  }
  if (VSTK_PRLCM_IsDeviceTypeCheckLegal(detect.Body.DevType) == 1) return kOk;
  // Set by hand because Refuse would return kFailed, and the caller is to get the code of this
  // check.
  member->DownReason = kVerdictInvalid;
  return Fail(*member, kCheckWrongTypePair);
}

// Tests neither argument for null; the caller has to. The port number is tested first because
// PortOf needs it in range at the end.
STK_ERRCODE VSTK_PRLCM_LocalBaseInfoCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  const u32 fabric_port = ViewPacket<Detect>(packet)->Ctrl.RecvStackPort;
  if (!vstk::IsFabricPort(fabric_port)) return Fail(*member, kCheckNoFabricPort);
  if (member->DetectAckFlag != 1) return Fail(*member, kCheckNoAckYet);
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return NoLocalRecord();
  if (local->RunState != STK_STATE_RUNNING) return Fail(*member, kCheckNotRunning);
  // A fabric port without members gives its own code and leaves CheckRet as it was.
  return PortOf(*local, fabric_port).MemberNum == 0 ? kNoMembers : kOk;
}

STK_ERRCODE VSTK_PRLCM_LocalInfoCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  if (const STK_ERRCODE result = VSTK_PRLCM_LocalBaseInfoCheck(packet, member); result != kOk) return result;
  const Detect& detect = *ViewPacket<Detect>(packet);
  const VSTK_PRLCM_LOCAL_INFO_S& local = *g_pstPRLCMLocalInfo;
  // Stored ahead of the remaining checks, so that an alarm on a link that is then refused can
  // still name the peer's end.
  member->PeerPort = detect.Body.PanelPort;
  member->PeerStackID = detect.Body.StackId;
  // The request carries this device's own MAC, so the cable leads back to it.
  if (detect.Body.SysMac == local.MAC) return Fail(*member, kCheckLoop);
  // With no link up on the fabric port there is no leaf yet to compare the sender with.
  if (PortOf(local, detect.Ctrl.RecvStackPort).ProUpNum == 0) return kOk;

  if (IsUp(*member)) {
    // A stranger's request is not acted on; the link times out unless its own leaf is heard again.
    if (detect.Body.SysMac != member->PeerMAC) {
      ++member->ERRMacDetectPktCnt;
      return kOk;
    }
    member->ERRMacDetectPktCnt = 0;
  }
  return VSTK_PRLCM_LocalInfoMacCheck(packet, member);
}

// Compares the sender with the links already up on the same fabric port. Say one is up to leaf A
// on its stack port 1. A request from A naming 1 passes, one from A naming 2 fails as
// kCheckOtherLogicPort, and one from leaf B fails as kCheckOtherLeaf.
STK_ERRCODE VSTK_PRLCM_LocalInfoMacCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  const Detect& detect = *ViewPacket<Detect>(packet);
  const VSTK_DETECT_BODY_S& body = detect.Body;
  const VSTK_PRLCM_FABRIC_PORT_S* port = ArrivalPort(detect);
  if (port == nullptr || port->MemberHead == nullptr) return kNoMembers;

  for (STK_LCM_MEMPORT_S& up : Members(*port)) {
    if (!IsUp(up)) continue;
    if (up.PeerMAC == body.SysMac) {
      if (up.PeerStackportID == body.StackPortId) return kOk;
      log::Debug("[ERR][LCM]   : Wrong stack port, uiStackPortId: %u\r\n", body.StackPortId);
      // A peer without a logic port sends 0, which is no sign of a second fabric port, so no alarm
      // is written for it.
      if (body.StackPortId != 0) VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT, &body, &up, member);
      member->DownReason = kVerdictNone;
      return Fail(*member, kCheckOtherLogicPort);
    }
    const bool from_leaf = body.SenderType == vstk::kSentByLeaf;
    // A sender that is neither leaf nor parent is not judged by this link; a later one may still
    // match its MAC.
    if (!from_leaf && body.SenderType != vstk::kSentByParent) continue;
    if (from_leaf) VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_MORE_LEAF, &body, &up, member);
    member->DownReason = kVerdictInvalid;
    return Fail(*member, from_leaf ? kCheckOtherLeaf : kCheckOtherParent);
  }
  // Reached when no member is up, or when a sender of unknown type matched none of them. No check
  // is recorded then.
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_PeerInfoCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  if (g_pstPRLCMLocalInfo == nullptr) return NoLocalRecord();
  const Detect& detect = *ViewPacket<Detect>(packet);
  const VSTK_DETECT_BODY_S& body = detect.Body;
  const VSTK_PRLCM_FABRIC_PORT_S* port = ArrivalPort(detect);
  if (port == nullptr || port->MemberNum == 0) return kNoMembers;

  if (VSTK_ADP_IsDeviceTorRemote(body.DevType) == 0) {
    // Marks the member apart from CheckRet, which a later check may overwrite.
    member->DifDevType = 1;
    log::Debug(
        "[ERR][LCM]   : Receive Detect packet error: wrong DeviceType. DevType: %d, PeerPort: %x, RecvPort: %x.\r\n\r\n",
        body.DevType, detect.Ctrl.OutPanelPort, detect.Ctrl.RecvPanelPort);
    log::Notice(log::kLcm, "Receive detect packet error: wrong device Type. DEVICE TYPE: %u.", body.DevType);
    return Refuse(*member, kCheckNoLeafType);
  }
  if (body.BoardRole != vstk::kBoardRoleTorLeaf) {
    // Sets no verdict, unlike the wrong type above, so DownReason keeps its earlier value.
    member->CheckRet = kCheckNoTorLeaf;
    return kFailed;
  }
  // The peer's refusal counts as a second fabric port only while some member here is up. With none
  // up the request goes on, and VSTK_PRLCM_LinkPortCheck records it as kCheckPeerRefuses if
  // nothing else fails before.
  if (STK_LCM_MEMPORT_S* up = FirstUpMember(*port); up != nullptr && detect.Ctrl.DownReason == kVerdictInvalid) {
    VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT, &body, up, member);
    if (IsUp(*member))
      log::Debug("[ERR][LCM]   : The vstack port have changed up! (uiPanelPort = 0x%x)\r\n", member->PanelPort);
    member->CheckRet = kCheckMoreFabricPorts;
    log::Notice(log::kLcm, "VSTACK port check error: peer port consider link invalid. PANELPORT: 0x%x.",
                member->PanelPort);
    return kFailed;
  }
  return body.StackPortId == 0 ? Refuse(*member, kCheckNoPeerLogicPort, kVerdictNoPeerLogicPort) : kOk;
}

STK_ERRCODE VSTK_PRLCM_PortProCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return NoLocalRecord();
  const Detect& detect = *ViewPacket<Detect>(packet);
  const VSTK_DETECT_BODY_S& body = detect.Body;
  const VSTK_PRLCM_FABRIC_PORT_S* port = ArrivalPort(detect);
  if (port == nullptr) return kFailed;

  // A domain id that is not valid is not compared, so a leaf that has none yet is not refused for
  // it.
  if (lcm::IsValidDomain(body.DomainId) && body.DomainId != local->DomainId) {
    VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_DOMAIN, &body, nullptr, member);
    return Refuse(*member, kCheckOtherSystem);
  }
  if (!vstk::IsParentSlot(local->StackId)) return Refuse(*member, kCheckBadStackId);
  // The leaf has to carry the slot that this fabric port is bound to: with BindSlot 101, a request
  // from slot 102 is refused.
  if (body.StackId != port->BindSlot) {
    log::Debug("[ERR][LCM]   : Wrong slot id: StackId: %u, BindSlot: %u.\r\n\r\n", body.StackId, port->BindSlot);
    return Refuse(*member, kCheckWrongSlot);
  }
  // Runs before the comparison of masters, so a leaf of the wrong kind gets the more exact
  // verdict.
  if (VSTK_PRLCM_BindCfgCheck(packet, member) != kOk) return kFailed;
  return CheckSystemMaster(body, *member);
}

STK_ERRCODE VSTK_PRLCM_BindCfgCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  const VSTK_DETECT_BODY_S& body = ViewPacket<Detect>(packet)->Body;
  // Guards the index below: the first leaf slot maps to entry 0, and a lower slot would wrap
  // around in the unsigned subtraction.
  if (!vstk::IsLeafSlot(body.StackId)) return kFailed;
  const VSTK_LEAF_CFG_INFO_S& wanted = VSTK_GetGlobalVStkLeafCfgInfo()[body.StackId - vstk::kFirstLeafSlot];
  // A 0 on either side means that there is nothing to compare, so a leaf without a preconfigured
  // type passes.
  if (wanted.stDevType != 0 && body.DevCode != 0 && wanted.stDevType != body.DevCode) {
    return Refuse(*member, kCheckWrongDevCode, kVerdictWrongDevCode);
  }
  // An empty number on either side skips the comparison. Otherwise the full fixed length is
  // compared, so bytes after the end of a shorter number count too.
  if (wanted.acSerialNumber[0] != '\0' && body.SerialNumber[0] != '\0' &&
      std::memcmp(wanted.acSerialNumber, body.SerialNumber, vstk::kSerialNumberLength) != 0) {
    return Refuse(*member, kCheckWrongSerialNumber, kVerdictWrongSerialNumber);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GlobalMacInfoCheck(void* packet, STK_LCM_MEMPORT_S* member) {
  const Detect& detect = *ViewPacket<Detect>(packet);
  const VSTK_PRLCM_FABRIC_PORT_S* port = ArrivalPort(detect);
  if (port == nullptr) return kFailed;
  VSTK_PRLCM_PORT_LINK_S& links = LinksOf(detect.Ctrl.RecvStackPort);

  // With links already up, their leaf's MAC settles the matter here and the master is not asked.
  if (links.UpPortCnt != 0) {
    if (links.PeerMAC == detect.Body.SysMac) return kOk;
    if (!IsPeerMac(links.PeerMAC)) DiscardLinksWithoutLeaf(detect.Ctrl.RecvStackPort, links);
    VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_MORE_LEAF, &detect.Body, port->MemberHead, member);
    return Refuse(*member, kCheckNotConfirmed);
  }
  // The active master confirms links itself; another parent needs an entry that the master has
  // accepted.
  if (IsActiveMaster()) return kOk;
  // Entries are looked up by a panel port that carries this parent's slot, so the slot is put in
  // before the search.
  const auto* entry = FindEntry(links, PanelPort(member->PanelPort).WithSlot(g_pstPRLCMLocalInfo->StackId));
  if (entry != nullptr && entry->DownReason == kVerdictAccepted) return kOk;
  // Asks the master and fails for now. A later request from the leaf passes once the entry reads
  // kVerdictAccepted; until then each one that gets this far asks again.
  VSTK_PRLCM_RequestMasterPortCheck(packet, member);
  member->CheckRet = kCheckNotConfirmed;
  return kFailed;
}

}  // namespace swarm
