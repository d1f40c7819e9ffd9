/*
 * Takes a member port out of service after its link or protocol is lost. Control enters either by
 * panel port or with the member record in hand. The record is reset first, then the fabric port's
 * count of up members drops, and with the last one the neighbour is given up. After that the chip
 * settings are withdrawn and the management side is told, in one fixed sequence. ProState guards
 * the record: once it reads down, a repeated takedown ends early. Failed chip calls are logged and
 * do not stop the sequence.
 */
#include "vstk/parent/link/port/down.h"

#include "adp/chip/groups.h"
#include "adp/chip/isolation.h"
#include "adp/chip/trunks.h"
#include "adp/chip/vlans.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/detect/neighbour.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/port/block.h"
#include "vstk/parent/link/port/events.h"
#include "vstk/parent/link/port/isolation.h"
#include "vstk/parent/link/port/physical_down.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/report.h"

namespace swarm {

using namespace parent;

namespace {

// The number is printed as the caller holds it: MemPortDownProc passes a fabric port number and
// PortDownFloodProc a logic port number, so read STACKPORT together with the caller.
void LogBadPort(u32 number) {
  log::FailureRecord(log::kLcm, kFailed, "The input stack ID is invalid before member port quit. STACKPORT: %u.",
                     number);
  log::Debug("[ERR][LCM]   : Input error occurs in function. \r\n\r\n");
}

// Drops what was learned about the peer and restarts the detection counters. PeerPort and
// PeerStackID must outlive the alarm call, which takes both as arguments, so they are cleared
// after it.
void ForgetLeaf(STK_LCM_MEMPORT_S& member) {
  member.PeerMAC = Mac::Broadcast();
  member.PeerStackportID = 0;
  VSTK_PRLCM_WriteStackMemPortEventMsg(&member, "The fabric member port's link state is down.");
  member.DetectSndCnt = 0;
  member.DetectRecvCnt = 0;
  member.DetectAckRecvCnt = 0;
  member.DetectOverTimeCnt = 0;
  member.DetectAckTimerOut = 0;
  member.ERRLogPortPktCnt = 0;

  // A PortDownTime of 0 counts as no time at all and gives kResumeOther. From 1 up to and
  // including kAlarmHoldSeconds gives kResumeLinkDown, and one second more gives kResumeOther
  // again.
  const bool held = member.PortDownTime != 0 && member.PortDownTime <= kAlarmHoldSeconds;
  VSTK_PRLCM_AlarmResume(&member, member.PeerPort, member.PeerStackID, held ? kResumeLinkDown : kResumeOther);
  member.PeerPort = 0;
  member.PeerStackID = 0;
  member.IsReportPhy = 0;
}

// The block comes first, so the port is already closed while its lookup, trunk and isolation
// settings change. If a step fails, the later ones still run.
void StopForwarding(STK_PANEL_PORT port, u32 logic_port) {
  const STK_ERRCODE blocked = VSTK_ADP_SetPhyPortSTPBlock(port, vstk::kBlock);
  if (blocked != kOk) log::Notice(log::kLcm, "Failed to cancel unit port stp block . PANELPORT: %x.", port);
  log::Debug(
      "[INFO][LCM]  : Member port set block when it turns down, and the result is 0x%x. (panelport = %x, stackport = %d)\r\n\r\n",
      blocked, port, logic_port)
      .Traffic(log::kTwoEnds);

  VSTK_ADP_SetPortLookup(port, 0);
  const STK_ERRCODE left = STK_TrunkDelPort(port, logic_port);
  log::Debug(
      "[INFO][LCM]  : PRLCM member port quit trunk when it turns down, and the result is %#x. (panelport = %x, stackport = %d)\r\n",
      left, port, logic_port);
  log::Traffic(
      "[STK_LOG_SWITCH_TRAFFIC]Member port quit trunk when it turns down, and the result is 0x%x. (panelport = %x, stackport = %d)\r\n\r\n",
      left, port, logic_port);

  if (VSTK_ADP_MemPortFloodIsolate(port, logic_port, vstk::kUnblock) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to cancel flood isolate when port down. (Panelport = %x)\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to cancel flood isolate. PANELPORT: %x.", port);
  }
  // Recomputes the broadcast isolation over all fabric ports, so it belongs after MemPortDownProc
  // has marked the member down. Run earlier, it would still count the leaving port.
  VSTK_PRLCM_SetBroadcastIsolate();
  // This call wants a fabric port number, while the trunk and flood calls above take the logic
  // port, hence the conversion.
  VSTK_PRLCM_SetOutDirSrcMODBlockState(vstk::FabricPortOf(logic_port), port, vstk::kUnblock);
}

void LeaveFloodGroups(STK_PANEL_PORT port) {
  if (const STK_ERRCODE result = STK_AddDelPhyPortInAllMCGroup(port, adp::kLeaveGroup); result != kOk) {
    log::Debug("[ERR][LCM]   : failed to delete port from all MC group. (panelport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, result, "Delete member port from all multicasts failed. PANELPORT: %#x.", port);
  } else {
    log::Debug("[INFO][LCM]  : succeeded to delete port from all MC group. (panelport = %x)\r\n", port)
        .Traffic(log::kTwoEnds);
  }
}

// The two removals are independent: when leaving the VLAN fails, the port still leaves the
// multicast group.
void LeaveControlGroups(STK_PANEL_PORT port) {
  if (const STK_ERRCODE result = STK_XGS_DelPhyPortInVlan(port, adp::kStackVlan); result != kOk) {
    log::Debug("[ERR][LCM]   : failed to delete port from vlan4095. (panelport = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, result, "Delete member port from the VLAN 4095 failed. PANELPORT: %#x.", port);
  } else {
    log::Debug("[INFO][LCM]  : Succeeded to delete port from vlan4095. (panelport = %x)\r\n", port);
    log::Traffic("[STK_LOG_SWITCH_TRAFFIC]succeeded to delete port from vlan4095. (panelport = %x)\r\n\r\n", port);
  }
  if (const STK_ERRCODE result = STK_PortAddDelMCGroup(port, adp::kLeaveStackTipcGroup); result != kOk) {
    log::Debug("[ERR][LCM]   : Member port quit multicast group when it turns down failed. (panelport = %x)\r\n\r\n",
               port);
    log::FailureRecord(log::kLcm, result, "Delete member port from TIPC multicast failed. PANELPORT: %#x.", port);
  } else {
    log::Debug("[INFO][LCM]  : Member port quit multicast group when it turns down succeeded. (panelport = %x)\r\n\r\n",
               port)
        .Traffic(log::kTwoEnds);
  }
}

}  // namespace

// The arguments and the local record are checked before anything is changed, so an error code from
// here means that the member and its fabric port were left as they were.
STK_ERRCODE VSTK_PRLCM_MemPortDownProc(u8 fabric_port, STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kFailed;
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kLcmNoRecord;
  if (!vstk::IsFabricPort(fabric_port)) {
    LogBadPort(fabric_port);
    return kNoLogicPort;
  }
  // Keeps one loss from being counted twice. With two members up, a second call for the same port
  // would take ProUpNum from 1 to 0 and give up the neighbour while the other member still reaches
  // it.
  if (member->ProState == lcm::kPortDown) {
    log::FailureRecord(log::kLcm, kFailed, "Protocol state of the member port is down. PANELPORT: %#x.",
                       member->PanelPort);
    log::Debug(
        "[INFO][LCM]  : MemberPort's ProState of stackport is DOWN, do not further process. (panelport = 0x%x, StackPortID = %u)\r\n\r\n",
        member->PanelPort, fabric_port)
        .Traffic(log::kTwoEnds);
    return LcmError(adp::kLinkDown);
  }

  member->Crc = {};
  VSTK_PRLCM_FabMemPortDownTime(member);
  member->ProState = lcm::kPortDown;
  member->DetectAckFlag = 0;
  member->ERRMacDetectPktCnt = 0;
  log::DebugAndKey("[INFO][LCM]  : Turn link state of member port down. (panelport = %x)\r\n\r\n", member->PanelPort)
      .Traffic(log::kTwoEnds);
  ForgetLeaf(*member);
  log::Debug("[INFO][LCM]  : PRLCM turn panelport protocol state down. (panelport = %#x)\r\n", member->PanelPort);
  log::Traffic("[STK_LOG_SWITCH_TRAFFIC]Turn panelport protocol state down. (panelport = %x)\r\n\r\n",
               member->PanelPort);

  VSTK_PRLCM_FABRIC_PORT_S& port = PortOf(*local, fabric_port);
  // The test for 0 keeps the count from running below zero when it is already empty.
  if (port.ProUpNum != 0) {
    --port.ProUpNum;
    log::Debug("[INFO][LCM]  : New member port down. (stackport = %d, ProUpMemberNum = %d)\r\n", fabric_port,
               port.ProUpNum)
        .Traffic(log::kTwoEnds);
  }
  // With two members up, the first loss leaves 1 and the neighbour stays. The second leaves 0, and
  // LostNbrProc runs if the fabric port was up. A fabric port that never came up has no neighbour
  // to lose.
  if (port.ProUpNum == 0 && IsUp(port)) {
    log::Debug("[INFO][LCM]  : ProUpMemberNum of stackport is 0 and pre ProState is up, nbr lost. (stackport = %d)\r\n",
               fabric_port)
        .Traffic(log::kTwoEnds);
    VSTK_PRLCM_LostNbrProc(vstk::LogicPortOf(fabric_port));
  }
  // The result is dropped: the record is already down by now, so the caller gets kOk whatever the
  // chip's share gave.
  VSTK_PRLCM_PortDownFloodProc(vstk::LogicPortOf(fabric_port), member);
  return kOk;
}

// Does not look at ProState, so a direct call runs all the steps again, even for a member that is
// already down.
STK_ERRCODE VSTK_PRLCM_PortDownFloodProc(u32 logic_port, STK_LCM_MEMPORT_S* member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (member == nullptr || local == nullptr) return kFailed;
  const u8 number = static_cast<u8>(logic_port);
  if (!vstk::IsFabricLogicPort(number)) {
    LogBadPort(logic_port);
    return kFailed;
  }
  const u32 fabric_port = vstk::FabricPortOf(number);
  const STK_PANEL_PORT port = member->PanelPort;
  StopForwarding(port, number);

  log::Debug("[INFO][LCM]  : Notify memport %x protocol state down to stackmng, enReportState: %d.\r\n", port,
             member->ReportState);
  log::Traffic("[STK_LOG_SWITCH_TRAFFIC]Notify memport %x protocol state down to stackmng, enReportState: %d\r\n\r\n",
               port, member->ReportState);
  if (VSTK_PRLCM_ReportPortState(port, lcm::kPortDown, local->StackId, PortOf(*local, fabric_port).BindSlot,
                                 member->PeerPort, 0) != kOk) {
    log::Debug("[ERR][LCM]   : failed to report port down, uiPanelPort: %x\r\n", port);
  }
  LeaveFloodGroups(port);
  VSTK_PRLCM_ReportLinkChg(fabric_port, 1, 0, 0, member);
  // Set after the reports, so the log lines above and ReportLinkChg still see the state the member
  // had before.
  member->ReportState = lcm::kReportedDown;
  LeaveControlGroups(port);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_PanelPortDownProc(u32 fabric_port, STK_PANEL_PORT port) {
  if (!vstk::IsFabricPort(fabric_port)) {
    log::Debug("[ERR][LCM]   : Invalid logport when member port down, LogicPort: %u, PhyPort: %x\r\n", fabric_port,
               port);
    return kFailed;
  }
  if (!IsOwnPort(port)) return kOk;
  STK_LCM_MEMPORT_S* member = FindMember(fabric_port, port);
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Get Phy port pointer failed when member port down. RecvPhyPort: %x\r\n\r\n", port);
    return kLcmCallFailed;
  }
  // A member that is already down raises no alarm. Here, as for a foreign port, kOk tells the
  // caller that nothing was changed.
  if (!IsUp(*member)) return kOk;
  // Must come before the takedown, which wipes the peer's data and the protocol state from the
  // record that the alarm is given.
  VSTK_PRLCM_FabMemPortProtocolAlarm(member);
  VSTK_PRLCM_MemPortDownProc(static_cast<u8>(fabric_port), member);
  return kFailed;
}

}  // namespace swarm
