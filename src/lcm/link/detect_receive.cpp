/*
 * Turns received detects into the protocol state of a stack member port. STK_LCM_DetectPktPrePro
 * filters a detect in the receive context; STK_LCM_RcvDetect then checks it, finds and counts it
 * for its member port and passes it to JudgeLink, which takes the port down, holds it back, brings
 * it up or hands it on for its trunk. The member carries the detect count, the error counts and
 * the last check result from one detect to the next. A detect on a port that is no stack member
 * goes to STK_LCM_PortTypeDiffAlarm instead.
 */
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/conflict.h"
#include "lcm/byte_order.h"
#include "lcm/flags.h"
#include "lcm/link/checks.h"
#include "lcm/link/detect.h"
#include "lcm/link/detect_packet.h"
#include "lcm/link/negotiation.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/port/quit.h"
#include "lcm/report/events.h"
#include "lcm/report/loop_alarm.h"
#include "lcm/report/port_alarms.h"
#include "pro/election/lost_merge.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/compatibility.h"
#include "pub/mng/reports.h"
#include "pub/mng/user_log.h"
#include "vstk/common/adaptation/busy_time.h"
#include "vstk/common/front/link_front.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/records.h"

namespace swarm {

using namespace lcm;

namespace {

// The detects of older releases end before the two markers.
constexpr u32 kShortestDetect = 208;

constexpr STK_ERRCODE kNotStacking = 0x102;

constexpr u32 kMaxBusySecondsForNewLinks = 1;

void LogFirstDetect(const DetectBody& body, const Arrival& at, STK_LCM_MEMPORT_S& member) {
  log::Debug(
      "[INFO][LCM]  : >>lcm-detect>>receive the first lcm-detect packet:\n(Port = (%u, %u, %x)\nSysMac = %x:%x:%x:%x:%x:%x\nStackId = %x\nNetChipId = %d\nStackPortId = %d\nPanelPort = %x\nDomainId = %d)\r\n",
      at.Net, at.StackPort, at.PanelPort, body.SysMac, body.StackId, body.NetChipId, body.StackPortId, body.PanelPort,
      body.DomainId)
      .Startup();
  log::Key(
      ": LCM:Port receive the first lcm-detect packet. (Port = (%u, %u, %x), stackid = %u, MAC = %x:%x:%x:%x:%x:%x)\r\n\r\n",
      at.Net, at.StackPort, at.PanelPort, body.StackId, body.SysMac);
  const log::Text event("Receive the first legal LCM-detect packet.  (PeerMAC = %02x%02x-%02x%02x-%02x%02x)",
                        body.SysMac);
  STK_LCM_WriteStackMemPortEventMsg(&member, "%s", event.c_str());
}

// A port that is down forgets its error counts here, so that they hold back one detect only.
bool HasErrorsPending(STK_LCM_MEMPORT_S& member) {
  // STK_LCM_DetectParaCheck raises ERRLogPortPktCnt, so the detect that raises it is itself held
  // back here. On a port that is down the next one finds 0 and goes on; in any other state the
  // counts stay and hold back later detects too.
  if (member.ERRMacDetectPktCnt == 0 && member.ERRLogPortPktCnt == 0) return false;
  log::Debug("[ERR][LCM]   : Receive error mac detect packet, ERRMacDetectPktCnt: %u, ERRLogPortPktCnt: %u\r\n",
             member.ERRMacDetectPktCnt, member.ERRLogPortPktCnt);
  if (member.ProState == kPortDown) {
    member.ERRMacDetectPktCnt = 0;
    member.ERRLogPortPktCnt = 0;
  }
  return true;
}

// Runs for each detect that gets this far, not just the first. The peer's stack ID and port are
// kept per stack port, so with several cables the last detect heard on one of them sets both.
void LearnPeer(const STK_LCM_DETECT_PKT_S& detect, STK_LCM_MEMPORT_S& member, STK_LCM_STACKPORT_S& port) {
  const DetectBody& body = detect.Body;
  member.PeerVersion = detect.Ctrl.Version;
  STK_LCM_AlarmResume(&member, body.PanelPort, body.StackId);
  member.PeerMAC = body.SysMac;
  member.PeerStackportID = body.StackPortId;
  member.IsReportPhy = 0;
  member.LinkCheckFlag = 0;
  member.DiffForward = 0;
  member.PeerChoose = body.Choose;
  port.PeerStackId = body.StackId;
  port.PeerStackPort = body.StackPortId;
}

// Only for a port that is down, since each call adds one to ProUpMemberPortNum. The port does not
// join its trunk here: that is left to STK_LCM_PortStateChg on a later detect.
void BringUp(STK_LCM_MEMPORT_S& member, const Arrival& at, STK_LCM_LOCAL_INFO_S& local) {
  STK_LCM_STACKPORT_S& port = local.Port(at.StackPort);
  log::Debug(
      "[INFO][LCM]  : Detects new member port up. (NetChip = %d, port = %d, member port = %x, pro-up-memport-num = %d)\r\n\r\n",
      at.Net, at.StackPort, member.PanelPort, port.ProUpMemberPortNum + 1);
  member.ProState = kPortUp;
  ++port.ProUpMemberPortNum;
  log::Debug(
      "[INFO][LCM]  : PanelPort turn port state up, turn link state up. (PanelPort = %x, ulProUpMemberNum = %d)\r\n\r\n",
      member.PanelPort, port.ProUpMemberPortNum);
  pub::UserLog(pub::kUserLog, pub::kLogMemberPortUp, "[%s]", MemberPortName(member.PanelPort, local.StackId).Text);
  STK_LCM_StackMemPortDownAlarm(&member, local.StackId, kAlarmClearLater);
  STK_LCM_WriteStackMemPortEventMsg(&member, "The stack member port's link protocol state is up.");
  STK_LCM_ReportOnlyState(member.PanelPort, kPortUp, at.StackPort, local.StackId);
  STK_LCM_LoopPortAddOrDel(kWatchPort, member.PanelPort);
  HearNeighbourAgain(at.StackPort, member);
}

// How long the far end has shown its end of the link down, from the detects of one sender: a peer that takes the link
// brings its end up within a few detects, and one that refuses it keeps it down.
void NoteFarEnd(STK_LCM_MEMPORT_S& member, const Mac& sender, u32 its_state) {
  // Three down detects from one sender give 3. A fourth from another MAC gives 1, because the
  // count starts anew, and one that shows the far end up gives 0.
  const u32 before = member.HeardMAC == sender ? member.PeerDownDetects : 0;
  member.HeardMAC = sender;
  member.PeerDownDetects = its_state == kPortDown ? before + 1 : 0;
}

// Weighs a detect that has been counted for its member port.
STK_ERRCODE JudgeLink(STK_LCM_DETECT_PKT_S& detect, STK_LCM_MEMPORT_S& member, STK_LCM_LOCAL_INFO_S& local) {
  const Arrival at = ArrivalOf(detect.Ctrl);
  // The old state and the old reason are read before the check, which may write a new reason to
  // CheckRet.
  const bool was_up = member.ProState != kPortDown;
  const u32 previous_check = member.CheckRet;
  const STK_ERRCODE verdict = STK_LCM_LinkPortCheck(&detect.Ctrl, &member);
  if (verdict == kIgnoreDetect) return kOk;
  if (verdict != kOk) {
    STK_LCM_InitTorWithDunePortNegoInfo(previous_check, &member);
    // Only a port that was not down has a link to quit; the alarm below is raised for either.
    if (was_up) STK_MemPortQuitPro(&member, at.Net, at.StackPort);
    STK_LCM_StackMemPortDownAlarm(&member, local.StackId, kAlarmRaiseLater);
    return kFailed;
  }
  if (HasErrorsPending(member)) return kOk;

  member.DownReason = kLinkValid;
  // If nothing else holds them back, the first detect stops here with a count of 1, the second
  // brings the port up, and the third finds was_up true and goes to STK_LCM_PortStateChg.
  if (member.DetectRecvCnt < kDetectsToComeUp) return kOk;
  LearnPeer(detect, member, local.Port(at.StackPort));
  if (STK_LCM_CheckLinkNegoState(&member, &detect.Ctrl, &detect.Body) != kOk) return kOk;
  if (was_up) {
    STK_LCM_PortStateChg(&detect.Ctrl, &member);
  } else {
    BringUp(member, at, local);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE STK_LCM_DetectPktPrePro(void* packet) {
  if (packet == nullptr || STK_LCM_DetectPktPreLinkPortCheck(packet) != kOk) return kFailed;
  // The packet pointer is the control block itself, so the receiving port can be read directly. A
  // detect that fails the check above does not get here and so does nothing to keep its port
  // alive.
  return STK_LCM_TryLockPortAndSetDetectCntMutex(static_cast<const STK_CTRL_WORD_S*>(packet)->RecvPanelPort, 0);
}

STK_ERRCODE STK_LCM_RcvDetect(void* packet, u32 length) {
  auto* detect = ViewPacket<STK_LCM_DETECT_PKT_S>(packet);
  if (detect == nullptr) return kLcmNullArgument;
  log::IsShort(length, kShortestDetect, "RcvDetect");
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  DetectBody& body = detect->Body;
  STK_LCM_DetectNetToHost(&body);
  STK_LCM_GetPackInfoValue(packet);
  if (const STK_ERRCODE rc = STK_LCM_DetectParaCheck(packet); rc != kOk) return rc;

  const Arrival at = ArrivalOf(detect->Ctrl);
  STK_LCM_MEMPORT_S* member = FindMember(at.StackPort, at.PanelPort);
  if (member == nullptr) {
    STK_LCM_PortTypeDiffAlarm(packet);
    return kLcmCallFailed;
  }
  member->AlarmCount = 0;
  // Noted ahead of the state check, so that detects answered with kLinkNotUp or kTooBusy count as
  // well.
  NoteFarEnd(*member, body.SysMac, detect->Ctrl.SendPortState);
  if (const STK_ERRCODE rc = STK_LCM_PortStateCheck(at.Net, member); rc != kOk) return rc;

  STK_SavePeerDeviceTypeInfo(body.StackId, body.DevType);
  // Counted before the upgrade check and the link check, so both see 1 for the first detect, and
  // detects that are held back count too.
  if (member->DetectRecvCnt++ == 0) LogFirstDetect(body, at, *member);
  if (STK_LCM_DetectCheckForISSUState(member->DetectRecvCnt, body.NetChipId) != kOk) return kOk;
  return JudgeLink(*detect, *member, *local);
}

STK_ERRCODE STK_LCM_DetectParaCheck(void* packet) {
  const auto* detect = ViewPacket<STK_LCM_DETECT_PKT_S>(packet);
  if (detect == nullptr) return kLcmNullArgument;
  if (STK_IsBoardMaster() != 1) return kFailed;
  if (STK_GetCfgConflictFlag() == 1 || STK_GetCompeteFailFlag() == 1) return kNotStacking;
  // A stack detect may also arrive on a fabric port, which is numbered 1 to 24 here.
  const Arrival at = ArrivalOf(detect->Ctrl);
  if (!vstk::IsFabricPort(at.StackPort) || at.Net != kLocalNet) return kFailed;

  const u32 peer_port = detect->Body.StackPortId;
  const bool is_removal = peer_port == 0 && detect->Ctrl.DownReason == kLinkInvalid;
  if (IsStackPortId(peer_port) || is_removal) return kOk;
  log::Debug("[ERR][LCM]   : Invalid logport in detect, LogicPort: %u\r\n", peer_port);
  // A bad port number does not end the reception: kOk lets the link check still run, and the
  // raised count then stops the detect in HasErrorsPending, before LearnPeer could store the
  // number.
  if (STK_LCM_MEMPORT_S* member = FindMember(at.StackPort, at.PanelPort)) ++member->ERRLogPortPktCnt;
  return kOk;
}

STK_ERRCODE STK_LCM_PortStateCheck(u32 net, const STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;
  if (member->LinkState != kPortUp) return kLinkNotUp;
  if (IsShutDown(net, member->PanelPort)) return kFailed;
  // A busy time of 1 still passes and 2 does not. Only ports not yet reported up are turned away;
  // links already reported go on being served.
  if (VSTK_ADP_GetCPUBusyTime() > kMaxBusySecondsForNewLinks && member->ReportState != kReportedUp) return kTooBusy;
  return kOk;
}

STK_ERRCODE STK_LCM_DetectCheckForISSUState(u32 detects_received, u32 peer_net) {
  const u32 master_slot = STK_PRO_GetActiveMasterSlotID();
  if (master_slot == kFailed || g_ulIsIssuState != 1 || !pro::IsStandby() || peer_net == kLocalNet) return kOk;
  // Detects 1 to 6 are refused and the seventh ends the wait. As its count of 7 is above
  // kDetectsToComeUp, the port can come up on that same detect.
  if (detects_received <= kDetectsHeldInUpgrade) {
    log::Debug(
        "[INFO][LCM]  : ISSU is upgrading now, need to wait for a moment. ActiveMasterSlotID = %u, NetChip = %u, DetectRecvCount = %u\r\n",
        master_slot, peer_net, detects_received);
    return kFailed;
  }
  // The flag is not kept per port, so the first port to get past the wait ends it for the others
  // too.
  g_ulIsIssuState = 0;
  log::Debug("[INFO][LCM]  : Clear ISSU Upgrade state flag.\r\n");
  return kOk;
}

STK_ERRCODE STK_LCM_PortTypeDiffAlarm(void* packet) {
  auto* detect = ViewPacket<STK_LCM_DETECT_PKT_S>(packet);
  if (detect == nullptr) return kLcmNullArgument;
  if (!Model().IsBox()) return kOk;

  const Arrival at = ArrivalOf(detect->Ctrl);
  u8 fabric_port = 0;
  u32 state = 0;
  STK_LCM_MEMPORT_S* member = nullptr;
  if (VSTK_LCM_GetStackportByPhyport(at.PanelPort, &fabric_port, &state) != kOk ||
      VSTK_PRLCM_GetPhyportpointer(at.StackPort, at.PanelPort, &member) != kOk || member == nullptr) {
    return kOk;
  }
  STK_LCM_MEMPORT_S* head = nullptr;
  VSTK_PRLCM_GetPortHeadByLogPort(vstk::LogicPortOf(at.StackPort), &head);

  if (member->IsStackPort != 1)
    VSTK_PRLCM_AlarmResume(member, member->PeerPort, member->PeerStackID, parent::kResumeOther);
  // From 1 up to just below kMaxPortWaitTime the port counts as just changed and no alarm is
  // written; 0, or a time at or above that limit, lets it through. An InvalidMark of 1 silences it
  // as well.
  const bool just_changed = member->PortWaitTime != 0 && member->PortWaitTime < kMaxPortWaitTime;
  if (detect->Ctrl.InvalidMark == 1 || just_changed) return kOk;
  VSTK_PRLCM_WriteUserLog(VSTK_PRLCM_LINK_ERR_DIFF_PORT_TYPE, &detect->Body, head, member);
  return kOk;
}

// Acts only when the check has given a new reason: a peer refused twice running for the same one
// resets the negotiation on the first detect and leaves it alone on the second.
STK_ERRCODE STK_LCM_InitTorWithDunePortNegoInfo(u32 previous_check, STK_LCM_MEMPORT_S* member) {
  if (member == nullptr || member->CheckRet == previous_check) return kOk;
  log::Debug(
      "[INFO][LCM]  : Init device port negotiation information.(ulPreCheckRlt = %d, pstMemberPort->ulPortCheckRlt = %d)\r\n\r\n",
      previous_check, member->CheckRet);
  STK_InitPortNegoInfo(member);
  return kOk;
}

// Off a cell fabric nothing is reported and the result is still kOk, so BringUp can call it
// without asking for the model.
STK_ERRCODE STK_LCM_ReportOnlyState(STK_PANEL_PORT port, u32 state, u32 stack_port, u32 stack_id) {
  if (Model().IsCellFabric()) STK_LCM_ReportPortState(port, state, stack_port, stack_id, 1);
  return kOk;
}

}  // namespace swarm
