/*
 * Drives the protocol's periodic work. The timer's context only posts a tick to a queue; the
 * protocol thread reads it and runs STK_PRO_TimerProcess, which counts it.
 * STK_PRO_TimerProcessCheck serves the resend lists on some ticks and lets one tick a second
 * through to the protocol step. The limits in that step are therefore counted in seconds, in
 * counters that last from one step to the next.
 */
#include "pro/timer.h"

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/frame/defence.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/text/attributes.h"
#include "pro/config/clash.h"
#include "pro/config/exchange.h"
#include "pro/election/degrade.h"
#include "pro/election/lost_merge.h"
#include "pro/election/master_change.h"
#include "pro/election/spdu.h"
#include "pro/election/standby.h"
#include "pro/election/timeouts.h"
#include "pro/link_notice.h"
#include "pro/member/assign.h"
#include "pro/member/info_change.h"
#include "pro/member/info_report.h"
#include "pro/member/info_sync.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/flags.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "pub/os/timer.h"
#include "pub/resend.h"
#include "upg/timer.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/modid/sync.h"
#include "vstk/parent/protocol/sync_state.h"

namespace swarm {
namespace {

constexpr u32 kTicksPerResend = 5;
// Counted in ticks but tested only on a protocol step, so the sync falls on ticks that are
// multiples of both this and kTicksPerSecond.
constexpr u32 kTicksPerModuleSync = 30;
constexpr u32 kMaxCfgRequestSteps = 20;
constexpr u32 kMaxSipClashWaitSteps = 30;
constexpr u32 kOnEveryStackPort = 3;

// Counts the ticks handled, not those posted. It stands still while there are no records, because
// the null test comes before the increment.
u32 g_tick_count;

// Steps 1 to 20 just repeat the request. Step 21 also marks it as answered and ends the clash
// wait, so that the switch does not wait for a silent master for ever.
void RepeatCfgRequest() {
  if (STK_PRO_SendCfgRequestCondition() != kOk) return;
  if (++g_uiCfgRequestTimtOutCnt > kMaxCfgRequestSteps) {
    log::Key(": Request CFG from master time out.\r\n\r\n");
    STK_PRO_SetCfgRequestAckFlag();
    STK_PRO_SetCfgClashWaitFlag(0);
  }
  STK_PRO_SendCfgRequstToMater();
}

// The counter is raised before it is compared, so from 0 the SIP limit of 30 is passed on step 31.
// It is not reset here.
void CountClashWait(STK_PRO_PRO_INFO_S& info) {
  if (STK_PRO_GetCfgClashWaitFlag() != 1) return;
  ++info.CfgClashWaitTimer;
  if (cfg::UsesSipPorts()) {
    if (info.CfgClashWaitTimer > kMaxSipClashWaitSteps) STK_PRO_SipCfgClashWaitTimeOutProc();
  } else if (info.CfgClashWaitTimer > STK_PRO_GetCfgCrashTime()) {
    // Requests made after the time-out get the full 20 steps again.
    g_uiCfgRequestTimtOutCnt = 0;
    STK_PRO_CfgClashWaitTimeOutPro();
  }
}

void RunElectionStep() {
  pro::CountStepOfHellos();
  STK_PRO_StandbyDesignatedCheck();
  STK_PRO_ElectingOverTimeCheck();
  STK_PRO_SendStkInfoReport(kProPktInfo);
  // Cleared only after the report above, so that call still finds the flag as it was set.
  if (STK_GetFirstInfoPacket() == 1) {
    log::Key(": clear the info flag.\r\n\r\n");
    STK_SetFirstInfoPacket(0);
  }
  STK_PRO_SendAssignAvailablity();
  pro::RetryTopologyTables();
  STK_PRO_StkInfoSyncAckCheck();
  pro::SettleTakeOver();
  STK_PRO_SendStkInfoReport(kProPktInfoRefresh);
  STK_PRO_CollectionFinishCheck();
  STK_PRO_SPDULostTimerOverCheck();
  if (STK_PRO_IsNeedSyncInfoChg() == 1) STK_PRO_SendStkInfoChange();
  STK_PRO_MasterDegardeCheck();
}

}  // namespace

void STK_PRO_TimerHander() {
  const STK_PRO_TASK_INFO_S* task = STK_PRO_GetProThreadInfo();
  // Until the thread has made its queue the ID is 0, which may be another process's queue.
  if (task == nullptr || task->TimerQueId == 0) return;
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  // In leaf mode the thread does not serve this queue, so ticks posted to it would pile up.
  if (STK_GetSwitchModeForTimer(&mode) != kOk || vstk::IsLeafMode(mode)) return;
  pub::PostPadded(task->TimerQueId, STK_TLV_HEAD_S{pub::kProTick, 0}, pub::kWakePro);
}

STK_ERRCODE STK_PRO_TimerMsgProc(void* message, u32 /*length*/) {
  if (message == nullptr) return kProNullArgument;
  if (static_cast<const STK_TLV_HEAD_S*>(message)->Type == pub::kProTick) STK_PRO_TimerProcess(0);
  return kOk;
}

void STK_PRO_TimerProcess(u32 /*unused*/) {
  // Runs on every tick, ahead of the tests that hold the rest back to once a second.
  pro::PostOwedLinkWork();
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr || STK_PRO_TimerProcessCheck(++g_tick_count) != kOk) return;
  // The test keeps the unsigned count from wrapping below 0.
  if (info->SPDUNoProcCount != 0) --info->SPDUNoProcCount;
  pro::CountDownDeafnessToLeftMaster();
  STK_PRO_TimerFurtherProcess();
  if (vstk::IsChassisLeaf()) return;

  STK_PRO_StandbyToMasterLog();
  RepeatCfgRequest();
  CountClashWait(*info);
  STK_PRO_CheckCfgDifferentTimer();
  if (pro::IsMaster()) {
    // Repeated only while the acknowledge flag is 0.
    if (g_tick_count % kTicksPerModuleSync == 0 && VSTK_PRO_GetModSynAckFlag() == 0) {
      VSTK_PRO_SendSynModArrageInfo(kOnEveryStackPort);
    }
    VSTK_PRPRO_CheckSynLCInfoOver();
  }
  STK_ADP_SendBatchErrordown();
}

// kFailed means that this tick is no protocol step, and is not an error. In leaf mode, or with
// both the stack and LTF disabled, the resend lists are not served either.
STK_ERRCODE STK_PRO_TimerProcessCheck(u32 tick) {
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk || vstk::IsLeafMode(mode)) return kFailed;
  if (STK_GetStackEnableFlag() == 0 && VSTK_GetLTFEnableState() == 0) return kFailed;
  if (tick % kTicksPerResend == 0) {
    STK_ResendMessage(kModulePro);
    if (!Model(pro::QueryOrZero(STK_GetSelfDeviceType)).IsChassis()) STK_ResendMessage(kModuleAdp);
  }
  return tick % pub::kTicksPerSecond == 0 ? kOk : kFailed;
}

// The election work belongs to the master board, but the upgrade timer runs on the other board
// too. A chassis leaf's master board leaves after the SPDU and reaches neither.
void STK_PRO_TimerFurtherProcess() {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return;
  if (STK_IsBoardMaster() == 1) {
    ++info->SPDUBitMapCount;
    STK_PRO_SendSpdu();
    if (vstk::IsChassisLeaf()) return;
    RunElectionStep();
  }
  STK_UPG_TimerProcess();
}

// Delays the log of a take-over by counting down once a step. From 2, the first step stores 1 and
// logs nothing, and the second stores 0 and writes the line. A count above kTakeOverReportDelay is
// left alone.
void STK_PRO_StandbyToMasterLog() {
  const u32 steps_left = STK_PRO_GetChangeToMasterCnt();
  if (pro::LocalRecord() == nullptr || steps_left == 0 || steps_left > pro::kTakeOverReportDelay) return;
  STK_PRO_SetChangeToMasterCnt(steps_left - 1);
  if (steps_left == 1) pro::LogRoleChange(STK_ROLE_STANDBY, STK_ROLE_MASTER);
}

}  // namespace swarm
