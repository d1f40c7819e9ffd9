#include "vstk/leaf/lcm/timer.h"

#include "adp/chip/counters.h"
#include "adp/frame/heartbeat.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "lcm/report/events.h"
#include "lcm/report/snapshot.h"
#include "pro/election/state_machine.h"
#include "pub/board/cpu_load.h"
#include "pub/board/reboot.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/os/console.h"
#include "pub/os/timer.h"
#include "pub/resend.h"
#include "pub/stack/member_record.h"
#include "vstk/leaf/lcm/detect/all_parents_lost.h"
#include "vstk/leaf/lcm/detect/master_tracking.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/mng/ping.h"
#include "vstk/leaf/lcm/nego/console_progress.h"
#include "vstk/leaf/lcm/nego/device_mode.h"
#include "vstk/leaf/lcm/nego/leaf_type.h"
#include "vstk/leaf/lcm/nego/port_type.h"
#include "vstk/leaf/lcm/port/board_neighbour.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port/dual_chip_alarm.h"
#include "vstk/leaf/lcm/port/handed_downs.h"
#include "vstk/leaf/lcm/run_state.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

constexpr u32 kTicksPerPeriod = pub::kTicksPerSecond / 2;

u32 ticks = 0;

void EveryPeriod() {
  VSTK_RMLCM_PortPhyStateCheck();
  VSTK_RMLCM_SendDetectReq();
  VSTK_RMLCM_UpdateRunState();
  STK_ResendMessage(kModuleLcm);
  leaf::ReviseRecordedRequests();
  STK_ResendMessage(kModuleVstkLcm);
  VSTK_RMLCM_TimeOutCheck();
  VSTK_RMLCM_ProcDelayNbrLost();
  VSTK_RMLCM_AwaitHeardMaster();
}

void EverySecond() {
  VSTK_RMLCM_LTFNegoTimeOutCheck();
  VSTK_RMLCM_PortNegoTimeOutCheck();
  VSTK_RMLCM_LeafNegoTimePro();
  VSTK_RMLCM_DoubleChipsAlarm();
  VSTK_RMLCM_DoubleChipsAlarmResume();
}

// The recorded state, unless three reads in a row fail to confirm it and the last gives another.
u32 SettledLinkState(const leaf::Member& member) {
  constexpr u32 kReads = 3;
  u32 state = member.LinkState;
  STK_ERRCODE rc = kOk;
  for (u32 read = 0; read < kReads; ++read) {
    rc = STK_GetPortLinkStateByHoldTime(member.PanelPort, &state);
    if (rc == kOk && state == member.LinkState) break;
  }
  return rc == kOk ? state : member.LinkState;
}

void PollLink(leaf::Member& member, u8 logic_port) {
  ++member.StartCount;
  const u32 state = SettledLinkState(member);
  if (state == leaf::kPortDown && member.LinkState == leaf::kPortUp) {
    log::Debug(
        "[KEY]        : RMLCM detect memport physical state up to down, StackPort: %u, panelport is %#x.\r\n\r\n",
        logic_port, member.PanelPort)
        .Key();
    member.PreLinkState = STK_PORT_LINK_DOWN_PENDING;
    if (leaf::IsProUp(member)) VSTK_RMLCM_MemPortDownProc(&member, logic_port);
    STK_RecoredPortInfo(member.PanelPort);
    member.LinkState = leaf::kPortDown;
    leaf::ClearPreLinkState(member);
  } else if (state == leaf::kPortUp && member.LinkState == leaf::kPortDown && member.PortWaitTime == 0) {
    log::Debug(
        "[KEY]        : RMLCM detect memport physical state down to up, StackPort: %u, panelport is %#x.\r\n\r\n",
        logic_port, member.PanelPort)
        .Key();
    member.LinkState = leaf::kPortUp;
    leaf::ClearPreLinkState(member);
  }
}

// The event list is kept by the stack link manager's code, which knows only its own member record.
void AddTimeOutEvent(leaf::Member& member) {
  STK_LCM_MEMPORT_S carrier{};
  carrier.PortEventNum = member.PortEventCount;
  carrier.EventHead = member.EventHead;
  carrier.EventTail = member.EventTail;
  STK_LCM_WriteStackMemPortEventMsg(&carrier, "Run out of receiving detect packet.");
  member.PortEventCount = carrier.PortEventNum;
  member.EventHead = carrier.EventHead;
  member.EventTail = carrier.EventTail;
}

void TimeOut(leaf::Member& member, u8 logic_port, u32 detect_time) {
  const STK_PANEL_PORT port = member.PanelPort;
  log::Debug(
      "[ERR][LCM]   : RMLCM runs out of receiving LCM Detect packet time, stack port: %u, port: 0x%x, outtime: %u, DetectTimerCount: %u, DetectAck: %u.\r\n\r\n",
      logic_port, port, detect_time, member.DetectTimerCount, member.AckTimerOut);
  log::Key(
      ": Port (%u, %x) runs out of receiving RMLCM Detect packet time, outtime: %u, DetectTimerCount: %u, DetectAck: %u.\r\n\r\n",
      logic_port, port, detect_time, member.DetectTimerCount, member.AckTimerOut);
  AddTimeOutEvent(member);
  log::Notice(log::kLcm, "Remote detect packet timeout. STACKPORT: %d, PANELPORT: %x, OUTTIME: %u, DetectAck: %u.",
              logic_port, port, detect_time, member.AckTimerOut);
  VSTK_RMLCM_MemPortDownProc(&member, logic_port);
}

bool IsSilentFor(const leaf::Member& member, u32 periods) {
  return member.DetectTimerCount > periods || member.AckTimerOut > periods;
}

// Silence for the detect time is reported; twice that takes the member down.
void AgeDetect(leaf::Member& member, u8 logic_port, u32 detect_time) {
  ++member.DetectTimerCount;
  ++member.AckTimerOut;
  STK_ADP_UpdateCrcErrPktCt(member.PanelPort, &member.CrcErrStat);
  if (STK_GetStackHeartBeat() != kHeartbeatOn || !IsSilentFor(member, detect_time)) return;

  STK_RecordCPUOccupyInfo();
  log::Debug(
      "[ERR][LCM]   : Member link is abnormal. MemberPort: 0x%x, DetectTimerCount: %u/%u, DetectAckTimerOut: %u/%u.\r\n",
      member.PanelPort, member.DetectTimerCount, detect_time, member.AckTimerOut, detect_time);
  STK_RecordPktProcDiagInfoForSDK(member.PanelPort);
  if (IsSilentFor(member, 2 * detect_time)) TimeOut(member, logic_port, detect_time);
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_TimerProc() {
  ++ticks;
  if (ticks % pub::kTicksPerSecond == 0) VSTK_RMLCM_PingTimerProc();

  u32 enabled = 0;
  VSTK_ADP_GetEnableFlagRm(&enabled);
  if (enabled != 1) return kOk;
  VSTK_RMLCM_FastCheckOldMasterPro();
  if (ticks % kTicksPerPeriod == 0) EveryPeriod();
  if (ticks % pub::kTicksPerSecond == 0) EverySecond();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PortPhyStateCheck() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  for (auto [number, port] : leaf::LogicPorts(*local)) {
    if (port.MemberNum == 0) continue;
    for (leaf::Member& member : leaf::Members(port)) PollLink(member, number);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_TimeOutCheck() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kRecordNotAllocated;
  for (auto [number, port] : leaf::LogicPorts(*local)) {
    if (port.MemberNum != 0) VSTK_RMLCM_MemportDetectTimeCheck(number - 1U, &port);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_MemportDetectTimeCheck(u32 index, VSTK_RMLCM_LOGIC_PORT_S* port) {
  if (port == nullptr) return kLcmNullArgument;
  const auto logic_port = static_cast<u8>(index + 1);
  u32 detect_time = leaf::kDefaultDetectTime;
  VSTK_RMLCM_GetDetectTimeOut(logic_port, &detect_time);
  if (!Numbers(1, leaf::kMaxDetectTime).Contains(detect_time)) detect_time = leaf::kDefaultDetectTime;

  for (leaf::Member& member : leaf::Members(*port)) {
    VSTK_RMLCM_PortUpdateWaitTime(&member);
    if (member.ProState != leaf::kPortDown) AgeDetect(member, logic_port, detect_time);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PortUpdateWaitTime(VSTK_RMLCM_MEMBER_PORT_S* member) {
  if (member == nullptr || member->PortWaitTime == 0) return kOk;
  if (--member->PortWaitTime > lcm::kMaxPortWaitTime) {
    log::Debug("[ERR]        : invalid wait time, ucPortWaitTime: %u, SlotId: %u\r\n", member->PortWaitTime,
               PanelPort(member->PanelPort).Slot());
    member->PortWaitTime = 0;
  }
  return kOk;
}

void VSTK_RMLCM_ProcDelayNbrLost() {
  constexpr u32 kLossDelayPeriods = 5;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || !leaf::HasChassisParent()) return;
  for (u32 slot : leaf::ParentBoards()) {
    VSTK_RMLCM_BOARD_NBR_S& board = local->BoardNbr[slot];
    if (board.LostDelay == 0) continue;
    if (board.NbrAbsent == 1) {
      log::Debug("[ERR][LCM]   : The board(%u) have no nbr\r\n", slot);
      continue;
    }
    if (++board.LostDelay <= kLossDelayPeriods) continue;

    const VSTK_TOPO_NBR_CHG_INFO_S loss{.ChangeType = leaf::kBoardLost,
                                        .LocalStackId = local->StackId,
                                        .LocalSlot = leaf::kChassisLeafSlot,
                                        .PeerStackId = board.PeerStackId,
                                        .PeerSlot = slot,
                                        .AllLost = 0};
    VSTK_TOPO_NbrChangePro(&loss);
    log::Debug("[INFO][LCM]  : Lost board nbr, notice tipc success. PeerSlotId = %u.\r\n", slot);
    board.NbrAbsent = 1;
    board.LostDelay = 0;
  }
}

STK_ERRCODE VSTK_RMLCM_FastCheckOldMasterPro() {
  if (VSTK_RMLCM_IsInFastCheckMasterPro() != 0) VSTK_RMLCM_FastCheckMasterPro();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_LinkTimeOutCheck() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : RMLCM Local Info is NULL, quit lost parent Timeout Check\r\n\r\n");
    return kRecordNotAllocated;
  }
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) return kFailed;
  if (STK_PRO_GetStkStatus(0) == STK_STATE_RUNNING && vstk::IsNegotiatingMode(mode)) return kOk;

  u32* seconds = VSTK_RMLCM_GetLostParTime();
  if (seconds == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to get parent time\r\n\r\n");
    return kRecordNotAllocated;
  }
  VSTK_RMLCM_LeafConnectTimeCount();
  ++*seconds;
  if (leaf::IsAnyLogicPortUp(*local)) {
    VSTK_RMLCM_LeafConnectDoneToConsole();
    VSTK_RMLCM_PortNegoRstToConsole();
    *seconds = 0;
  } else if (*seconds > leaf::kLostParentLimitSeconds) {
    log::Debug("[INFO][LCM]  : Lost parent too long, need to reboot, lostParTime: %u.\r\n", *seconds);
    STK_OutPut2Console("\r\n");
    STK_SelfBoardReset(kRebootLeafNoSpine);
  }
  return kOk;
}

}  // namespace swarm
