/*
 * Takes a member port down after its physical link is lost, by one of two ways.
 * VSTK_PRLCM_PortPhyDownProc acts directly and leaves the protocol part to
 * VSTK_PRLCM_MemPortDownProc. VSTK_PRLCM_RecvPortDownProc handles a posted message and goes
 * through the steps itself: link state and alarms, protocol state and counters, chip and routes,
 * the neighbour, then the reports. LinkState and the pre-link state, kept per member, tell both
 * ways whether a loss has been dealt with or is in other hands.
 */
#include "vstk/parent/link/port/physical_down.h"

#include "base/log.h"
#include "lcm/port/down.h"
#include "lcm/report/events.h"
#include "lcm/report/snapshot.h"
#include "lcm/topology/routes.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/detect/neighbour.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/port/block.h"
#include "vstk/parent/link/port/down.h"
#include "vstk/parent/link/port/events.h"
#include "vstk/parent/link/port/isolation.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/report.h"

namespace swarm {

using namespace parent;

namespace {

// False when there is no protocol left to take down.
bool TakeLinkDown(STK_LCM_MEMPORT_S& member, STK_PANEL_PORT port) {
  // A repeated message ends here, before the alarms are resumed a second time.
  if (member.LinkState == lcm::kPortDown) {
    log::Debug("[INFO][LCM]  : phy-state is already down, no need to process again. (Panelport: 0x%x)\r\n\r\n", port)
        .Traffic(log::kTwoEnds);
    return false;
  }
  member.LinkState = lcm::kPortDown;
  VSTK_PRLCM_SetPortAlarmResumeInfo(&member);
  VSTK_PRLCM_AlarmResume(&member, member.PeerPort, member.PeerStackID, kResumeLinkDown);
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(&member);
  STK_RecoredPortInfo(port);

  // The link loss is now on record, but a member without protocol was not counted as up. Going on
  // would lower ProUpNum for it once too often.
  if (member.ProState == lcm::kPortDown) {
    log::Debug("[INFO][LCM]  : pro-state is already down, no need to process again. (Panelport: 0x%x)\r\n\r\n", port)
        .Traffic(log::kTwoEnds);
    return false;
  }
  return true;
}

void TakeProtocolDown(STK_LCM_MEMPORT_S& member, STK_PANEL_PORT port) {
  log::DebugAndKey("[INFO][LCM]  : Turn protocol state of member port down. (Panelport: 0x%x)\r\n\r\n", port)
      .Traffic(log::kTwoEnds);
  log::NoticeRecord(log::kLcm, "Protocol state of member port turn down. PANELPORT: 0x%x.", port);

  member.Crc = {};
  VSTK_PRLCM_FabMemPortDownTime(&member);
  member.ProState = lcm::kPortDown;
  member.ERRMacDetectPktCnt = 0;
  // PeerPort is left alone on purpose of the later steps: ReportDown still passes it on.
  member.PeerMAC = Mac::Broadcast();
  member.PeerLogicPort = 0;
  member.PeerStackportID = 0;
  VSTK_PRLCM_WriteStackMemPortEventMsg(&member, "The fabric member port's link state is down.");

  STK_LCM_TryLockPortAndSetDetectCntMutex(port, 0);
  // Old counts must not carry over to the next link: VSTK_PRLCM_MemportDetectTimeCheck adds to
  // what it finds here, and a leftover silence would bring the timeout closer.
  member.DetectOverTimeCnt = 0;
  member.DetectAckTimerOut = 0;
  member.DetectAckFlag = 0;
  member.ERRLogPortPktCnt = 0;
  member.DetectSndCnt = 0;
  member.DetectRecvCnt = 0;
  member.DetectAckRecvCnt = 0;
}

void WithdrawFromChip(u32 logic_port, STK_PANEL_PORT port) {
  VSTK_ADP_MemPortFloodIsolate(port, logic_port, 0);
  // This works from the records, so it comes after the member's ProState has been set to down.
  VSTK_PRLCM_SetBroadcastIsolate();
  log::Debug("[INFO][LCM]  : Cancel flood isolate. (Panelport: 0x%x)\r\n\r\n", port).Traffic(log::kTwoEnds);
  VSTK_PRLCM_SetOutDirSrcMODBlockState(vstk::FabricPortOf(logic_port), port, vstk::kUnblock);

  // The result is only logged; a failed route update does not stop the neighbour handling and the
  // reports that follow.
  const STK_ERRCODE rc = STK_UpdataRouteTablebyPannelPort(port, lcm::kRoutePortDown);
  log::Debug("[INFO][LCM]  : Update route table return 0x%x. (panelport=0x%x).\r\n\r\n", rc, port)
      .Traffic(log::kTwoEnds);
}

void LeaveFabricPort(VSTK_PRLCM_FABRIC_PORT_S& fabric, u32 logic_port, STK_PANEL_PORT port) {
  // The test keeps the count from dropping below zero.
  if (fabric.ProUpNum != 0) {
    --fabric.ProUpNum;
    log::Debug(
        "[INFO][LCM]  : New memport down, minus Pro Up Member Num. (Stack port = %d, Pro Up Member Num = %d)\r\n\r\n",
        logic_port, fabric.ProUpNum)
        .Traffic(log::kTwoEnds);
  }
  WithdrawFromChip(logic_port, port);
  // The neighbour is lost only with the last member. With two members up, the first loss leaves
  // ProUpNum at 1 and returns here; the second brings it to 0 and goes on, provided the fabric
  // port itself still counts as up.
  if (fabric.ProUpNum != 0 || !IsUp(fabric)) return;

  log::Debug(
      "[INFO][LCM]  : Pro Up Member Num of Stack port is 0 and pre ProState is up, nbr lost. (Stack port: %d)\r\n\r\n",
      logic_port)
      .Traffic(log::kTwoEnds);
  VSTK_PRLCM_LostNbrProc(logic_port);
  log::NoticeRecord(
      log::kLcm,
      "Protocol up member number of stack port is 0 and previous ProState is up, neighbor lost. STACKPORT: %d",
      logic_port);
}

void ReportDown(const VSTK_PRLCM_LOCAL_INFO_S& local, u32 fabric_port, STK_LCM_MEMPORT_S& member) {
  log::Debug("[INFO][LCM]  : Notify memport protocol state down to stackmng. PanelPort: 0x%x.\r\n\r\n",
             member.PanelPort)
      .Traffic(log::kTwoEnds);
  VSTK_PRLCM_ReportPortState(member.PanelPort, lcm::kPortDown, local.StackId, PortOf(local, fabric_port).BindSlot,
                             member.PeerPort, 0);
  // Notes on the member that its down state has been reported to the management side.
  member.ReportState = lcm::kReportedDown;
  VSTK_PRLCM_ReportLinkChg(fabric_port, 1, 0, 0, &member);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_PortPhyDownProc(STK_PANEL_PORT port) {
  log::Debug(
      "[INFO][LCM]  : Quick process of vstack port's physical state changing from up to down event. (member-port = 0x%x)\r\n",
      port);
  log::Key(
      ": Quick process of vstack member port's physical state changing from up to down event. (member-port = 0x%x)\r\n\r\n",
      port);
  log::Notice(log::kLcm,
              "Quick process of member port's physical state changing from up to down event. MEMBERPORT: 0x%x.", port);
  if (VSTK_PRLCM_GetLCMLocalInfo() == nullptr) return kFailed;

  // A port that belongs to no fabric port is no error here, in contrast to
  // VSTK_PRLCM_RecvPortDownProc, where the message names a fabric port that should hold it.
  const auto [fabric_port, member] = LocateMember(port);
  if (member == nullptr) return kOk;
  log::Debug("[INFO][LCM]  : Success to get the StackPort(%u) of the port(0x%x) when port phy down proc.\r\n",
             fabric_port, port);
  // A pending mark with LinkState still up means that another path, such as the chip driver's
  // callback, has taken this loss over. Going on would take the protocol down twice.
  if (const u32 pre_link_state = PreLinkStateOf(*member);
      member->LinkState == lcm::kPortDown || pre_link_state == STK_PORT_LINK_DOWN_PENDING) {
    log::Debug(
        "[INFO][LCM]  : Panelport(0x%x)'s physical state(%d,%d) has already been STK_PORT_LINK_DOWN, no need further process\r\n\r\n",
        port, member->LinkState, pre_link_state);
    return kOk;
  }

  // The protocol goes down first, while LinkState still says up; a member without protocol only
  // gets its link state and alarm updated.
  if (IsUp(*member)) VSTK_PRLCM_MemPortDownProc(static_cast<u8>(fabric_port), member);
  STK_RecoredPortInfo(port);
  member->LinkState = lcm::kPortDown;
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(member);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvPortDownProc(const void* message) {
  if (message == nullptr) return kNullArgument;
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : Global var of channel is NULL\r\n\r\n").Traffic(log::kTwoEnds);
    return kFailed;
  }
  const auto& down = *static_cast<const lcm::PortDownPayload*>(message);
  const STK_PANEL_PORT port = down.PanelPort;
  const u32 logic_port = down.StackPort;
  // The number comes from the message, so it is checked before it is converted and used to pick a
  // record.
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : Wrong Stack port, can not further process. (Stack port: %u)\r\n\r\n", logic_port)
        .Traffic(log::kTwoEnds);
    log::NoticeRecord(log::kLcm, "STACK port invalid before LCM process port down message. STACKKPORT: %u.",
                      logic_port);
    return kFailed;
  }
  const u32 fabric_port = vstk::FabricPortOf(logic_port);
  STK_LCM_MEMPORT_S* member = FindMember(fabric_port, port);
  if (member == nullptr) {
    log::Debug(
        "[ERR][LCM]   : Can not find Panelport, can not further process. (Panelport = (0x%x), logicport = %u)\r\n\r\n",
        port, logic_port)
        .Traffic(log::kTwoEnds);
    return kFailed;
  }

  // Set before the duplicate check, so a repeated message resets the reason too.
  member->DownReason = kVerdictNone;
  // The order matters: ProState is down before the fabric port's count and chip settings follow,
  // and the reports go out last, when the records already show the new state.
  if (TakeLinkDown(*member, port)) {
    TakeProtocolDown(*member, port);
    LeaveFabricPort(PortOf(*local, fabric_port), logic_port, port);
    ReportDown(*local, fabric_port, *member);
    log::Debug(
        "[INFO]       : Clear Panelport's PreLinkState as STK_PORT_LINK_DOWN_PROCESSED. (Panelport: 0x%x)\r\n\r\n",
        port)
        .Traffic(log::kTwoEnds);
  } else if (PreLinkStateOf(*member) != STK_PORT_LINK_DOWN_PROCESSED) {
    log::Debug("[INFO]       : Clear Panelport's PreLinkState as down. (Panelport: 0x%x)\r\n\r\n", port)
        .Traffic(log::kTwoEnds);
  }
  // Done on both branches and after all other work. Until then the pending mark makes the quick
  // paths ignore further down events; if it stayed, they would go on ignoring them after the link
  // had come back.
  ClearPreLinkState(*member);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_FabMemPortDownTime(STK_LCM_MEMPORT_S* member) {
  // The stamp goes into the member's own DownTime text, which the log line then prints. The caller
  // in this file goes on whether or not it succeeds.
  if (member == nullptr || !lcm::StampTime(member->DownTime)) return kFailed;
  log::Debug("[INFO][LCM]  : PRLCM find that member port %#x protocol state changed down, the time is %s.\r\n",
             member->PanelPort, member->DownTime);
  return kOk;
}

}  // namespace swarm
