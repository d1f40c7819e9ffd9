/*
 * Drives the link module's timed work from one running tick count. VSTK_PRLCM_TimerProc turns the
 * count into 500 ms periods and runs resends, port initialisation and the periodic checks in a
 * fixed order. The checks share g_stPRLCMTimeLocalInfo: VSTK_PRLCM_RunStateChgCheck stores the
 * role and run state that VSTK_PRLCM_PortInitCheck waits for on a later tick. Alarm hold times are
 * counted in calls, so their lengths depend on the once-a-second pace set here.
 */
#include "vstk/parent/link/timer.h"

#include "base/log.h"
#include "lcm/link/detect.h"
#include "lcm/link/hello.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "pro/election/state_machine.h"
#include "pro/records.h"
#include "pub/board/flags.h"
#include "pub/os/timer.h"
#include "pub/resend.h"
#include "pub/stack/member_record.h"
#include "vstk/common/adaptation/busy_time.h"
#include "vstk/common/config/exchange.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/detect/send.h"
#include "vstk/parent/link/mng/port_reports.h"
#include "vstk/parent/link/ping.h"
#include "vstk/parent/link/port/init.h"
#include "vstk/parent/link/port/monitor.h"
#include "vstk/parent/link/port/stack_mode.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/link/start.h"
#include "vstk/parent/topology/sync_resend.h"

namespace swarm {

namespace {

// A period is 500 ms.
constexpr u32 kTicksPerPeriod = pub::kTicksPerSecond / 2;
constexpr u32 kPeriodsPerSecond = 2;
// 600 periods of 500 ms are 300 seconds, so the active alarms are repeated every five minutes.
constexpr u32 kPeriodsPerAlarmRepeat = 600;
constexpr u32 kBusySecondsForNoBatch = 2;
constexpr u32 kSwitchOverAlarmSeconds = 15;

u32 tick_count = 0;

void RunPeriodDuties(u32 period) {
  VSTK_PRLCM_PortPhyStateCheck();
  VSTK_PRLCM_SendDetectReq();
  VSTK_PRLCM_FesStartCheck();
  VSTK_PRLCM_RunStateChgCheck();
  VSTK_PRLCM_TimeOutCheck();
  if (period % kPeriodsPerSecond == 0) {
    VSTK_PRLCM_IsStartVstack();
    VSTK_PRLCM_CheckPortAlarmResume();
    VSTK_PRLCM_AlarmActiveWhenSwitchOver();
  }
  if (period % kPeriodsPerAlarmRepeat == 0) {
    VSTK_PRLCM_AlarmActiveTime();
    VSTK_PRLCM_AlarmFabricMemPortActiveTime();
    VSTK_PRLCM_AlarmFabricPortActiveTime();
  }
}

// Called once a second for each member port. A PortDownTime of 0 means that no hold is running,
// and nothing here starts one. A running count rises by one per call while the port is not up and
// its alarm is set; on reaching kAlarmHoldSeconds it resumes the alarm and returns to 0, so that
// happens once per hold.
void CountHoldTime(STK_LCM_MEMPORT_S& member) {
  if (parent::IsUp(member) || member.FabLinkErrAlarm != 1) return;
  if (member.PortDownTime == 0 || member.PortDownTime >= parent::kAlarmHoldSeconds) return;
  if (++member.PortDownTime < parent::kAlarmHoldSeconds) return;
  log::Debug("[INFO][LCM]  : The port alarm really resume, PanelPort: %x\r\n", member.PanelPort);
  VSTK_PRLCM_AlarmResume(&member, member.PeerPort, member.PeerStackID, parent::kResumeLinkDown);
  member.PortDownTime = 0;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_TimerProc(u32 ticks) {
  // Comparing quotients finds a period boundary even when the ticks step over it. At five ticks a
  // period, going from 4 to 6 changes the quotient from 0 to 1. A jump over several boundaries
  // still runs the duties once.
  const u32 old_period = tick_count / kTicksPerPeriod;
  tick_count += ticks;
  const u32 period = tick_count / kTicksPerPeriod;

  if (tick_count % pub::kTicksPerSecond == 0) {
    VSTK_PRTOPO_PUB_TimerCheckSyncACK();
    VSTK_PRLCM_PingTimerProc();
  }
  // Resends come before the enable check and go on while the feature is disabled.
  if (period != old_period) STK_ResendMessage(kModuleVstkLcm);
  if (pro::QueryOrZero(VSTK_ADP_GetEnableFlagPr) != 1) return kOk;
  VSTK_PRLCM_PortInitCheck();
  if (period != old_period) RunPeriodDuties(period);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_PortInitCheck() {
  if (g_stPortInitState.Initiating == 1) {
    // A batch waits for a later tick while the CPU has been busy for two seconds or more. Once the
    // initialisation is over, this branch has nothing left to do.
    if (g_stPortInitState.PortInitOver == 1 || VSTK_ADP_GetCPUBusyTime() >= kBusySecondsForNoBatch) return kOk;
    VSTK_PRLCM_BatchInitPort();
    // A batch is slow, and the other parent must not take this one for lost.
    STK_LCM_SendHello();
    STK_LCM_SendDetect();
    return kOk;
  }
  const VSTK_PRLCM_TIME_LOCAL_INFO_S& seen = g_stPRLCMTimeLocalInfo;
  if (seen.RunState != STK_STATE_RUNNING) return kOk;
  // A parent that is not master waits for the configuration sync before it starts initialising its
  // ports.
  return seen.StackRole == STK_ROLE_MASTER || VSTK_ADP_GetCfgSyncFlag() == 1 ? VSTK_PRLCM_PortInit() : kOk;
}

STK_ERRCODE VSTK_PRLCM_FesStartCheck() {
  // ReportPort lets the report of all up ports run once, after the FES has started to work.
  if (g_stPRLCMTimeLocalInfo.ReportPort == 1 || STK_GetFESWorkState() != STK_FES_HAS_STARTED_TO_WORK) return kOk;
  g_stPRLCMTimeLocalInfo.ReportPort = 1;
  if (VSTK_PRLCM_ReportAllProUpPort() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to report up port\r\n");
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RunStateChgCheck() {
  VSTK_PRLCM_TIME_LOCAL_INFO_S& seen = g_stPRLCMTimeLocalInfo;
  const u32 state = STK_PRO_GetStkStatus(pro::kLocalRecord);
  // The role is refreshed on every call, even after the run state has settled, because it can
  // still change at a switch-over.
  seen.StackRole = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  if (seen.RunState == STK_STATE_COLLECTING) VSTK_PRLCM_ReqShutdownCfg();
  if (seen.RunState == STK_STATE_RUNNING) return kOk;
  VSTK_PRLCM_UpdateGlobalInfo();
  // The stored state only moves forward, and no value read leaves it alone. Once it is
  // STK_STATE_RUNNING, the return above keeps it there.
  if (state != pro::kNoValue && state > seen.RunState) seen.RunState = state;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_CheckPortAlarmResume() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    if (port.MemberNum == 0) continue;
    for (STK_LCM_MEMPORT_S& member : parent::Members(port)) CountHoldTime(member);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_AlarmActiveWhenSwitchOver() {
  STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kNoLocalInfo;
  if (stack->SlaveToMasterFlag == 1) {
    VSTK_PRLCM_AlarmFabricPortActiveTime();
    ++stack->SlaveToMasterCnt;
  }
  // From a count of 0, the fabric port alarm is raised on 15 calls, one a second. The fifteenth
  // brings the count to 15 and clears both fields, ready for the next switch-over.
  if (stack->SlaveToMasterCnt >= kSwitchOverAlarmSeconds) {
    stack->SlaveToMasterFlag = 0;
    stack->SlaveToMasterCnt = 0;
  }
  return kOk;
}

STK_ERRCODE VSTK_LCM_ReqVstackCfg(u32 /*state*/) { return kOk; }

}  // namespace swarm
