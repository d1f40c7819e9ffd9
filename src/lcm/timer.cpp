/*
 * Turns the timer tick into the periodic work of the link thread. The signal handler's
 * STK_LCM_TimerHandle posts a tick to the protocol queue, the fabric queue or both;
 * STK_LCM_TimerPro, given the ticks that have passed, adds them to a running total and calls
 * RunPeriod when the total enters a new period. RunPeriod picks the jobs that are due by the
 * number of the period alone. The counters are plain globals without a lock, so STK_LCM_TimerPro
 * has to stay on one thread.
 */
#include "lcm/timer.h"

#include "adp/board/box_answers.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_options.h"
#include "lcm/link/detect.h"
#include "lcm/link/hello.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/link/timeouts.h"
#include "lcm/local_info.h"
#include "lcm/notifications.h"
#include "lcm/port/cards.h"
#include "lcm/port/chip_setup.h"
#include "lcm/port/physical_state.h"
#include "lcm/port/stored_lists.h"
#include "lcm/queues.h"
#include "lcm/report/loop_alarm.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/stack_alarms.h"
#include "lcm/statistics.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/processing.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/routes.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "pub/os/timer.h"
#include "pub/resend.h"
#include "upg/state.h"
#include "vstk/common/front/link_front.h"

namespace swarm {

using namespace lcm;

namespace {

constexpr u32 kTicksPerPeriod = pub::kTicksPerSecond / 2;

// In periods of 500 ms.
constexpr u32 kOneSecond = 2;
constexpr u32 kFourSeconds = 8;
constexpr u32 kTenSeconds = 20;
constexpr u32 kFiveMinutes = 600;
constexpr u32 kPortRestoreDelay = 60;

constexpr u32 kQuietSecondsToEndAlarm = 10;

u32 total_ticks;
// Counts only while an upgrade's request stands, and stops at kPortRestoreDelay: 60 periods, or 30
// seconds.
u32 periods_since_upgrade;

// An ID of 0 is a queue that has not been created yet. To the kernel it could be another program's.
void PostTick(i32 queue) {
  if (queue > 0 && queue != kNoThreadRecord) pub::PostPadded(queue, STK_TLV_HEAD_S{pub::kLcmTick, 0}, pub::kWakeLcm);
}

// The queue is looked up at every tick, so one created late is found without registering; when the
// lookup fails the tick is dropped.
void PostFabricTick() {
  i32 queue = pub::kNoQueue;
  if (VSTK_LCM_GetTimerQue(&queue) == kOk) PostTick(queue);
}

bool RunsAsLeaf() {
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  STK_GetSwitchModeForTimer(&mode);
  const bool negotiating = STK_GetDevNegoState() == STK_DEV_NEGO_STATE_RUNNING && vstk::IsNegotiatingMode(mode);
  return VSTK_ADP_IsRemoteAbilityRoleForTimer() == 1 && (vstk::IsLeafMode(mode) || negotiating);
}

// The upgrade's request is the protocol's record: once the attributes are restored, its thread is asked to clear it,
// and the count waits at the delay until it has, so that the attributes are restored once a request.
void RestorePortsAfterUpgrade() {
  if (g_stUpgradeInfo.ChangePortAttr != 1) {
    periods_since_upgrade = 0;
    return;
  }
  // At 59 the increment gives 60 and the work below runs; from then on the first test returns
  // before the increment.
  if (periods_since_upgrade >= kPortRestoreDelay || ++periods_since_upgrade < kPortRestoreDelay) return;
  STK_LCM_ChangePortAttribute();
  lcm::ProtocolRecords records;
  records.PortAttributesRestored();
}

// After a stall of a second or more the hello goes out whatever the period.
void RunPeriod(u32 period, bool stalled) {
  // Works on the number of the period reached, so a jump can pass over a multiple: from period 7
  // straight to 9, the four-second work waits until 16.
  const auto every = [period](u32 periods) { return period % periods == 0; };

  STK_LCM_CardPortInitCheck();
  STK_LCM_TorPortPhyStateCheck();
  STK_LCM_SendDetect();
  STK_ResendMessage(kModuleLcm);
  if (every(kOneSecond) || stalled) {
    STK_LCM_SendHello();
    STK_LCM_MemportLinkErrAlarmDetectTimeCheck();
  }
  STK_LCM_TimeoutCheck();
  if (every(kFourSeconds)) {
    STK_LCM_TopoSynAckCheck();
    STK_LCM_NbrInfoAckCheckByTimer();
    lcm::AddRoutesNotAdded();
  }
  if (every(kOneSecond)) {
    STK_LCM_SetStatistic();
    STK_LCM_LoopAlarmCheckTimer();
  }
  if (every(kFourSeconds) && STK_LCM_IsNeedSendTopoInfo() == 1) STK_LCM_SendInnerChassisTopoSync();
  if (every(kOneSecond)) STK_LCM_935SipSetSpeed();
  if (every(kTenSeconds)) STK_LCM_NotifyMngKpiCnt();
  if (every(kOneSecond)) STK_LCM_ReLightEnable();
  if (every(kFiveMinutes)) {
    STK_LCM_AlarmActiveTime();
    STK_LCM_SpeedNotSameAlarmTimerProc();
  }
  RestorePortsAfterUpgrade();
}

}  // namespace

void STK_LCM_TimerHandle() {
  if (RunsAsLeaf()) {
    PostFabricTick();
    return;
  }
  PostTick(STK_LCM_GetTimerMsgQueueID());
  if (VSTK_ADP_IsParentAbilityRole(STK_GetDeviceTypeVar()) != 0) PostFabricTick();
}

STK_ERRCODE STK_LCM_TimerPro(u32 ticks) {
  // Stands before the checks, so that it also runs on a slave board and while stacking is
  // disabled.
  lcm::PostOwedRecords();
  // Ticks that arrive in these states are not added, so the period count later goes on from where
  // it stood.
  if (STK_GetStackEnableFlag() != 1 || STK_IsBoardSlave() == 1) return kOk;
  const u32 last_period = total_ticks / kTicksPerPeriod;
  total_ticks += ticks;
  const u32 period = total_ticks / kTicksPerPeriod;
  // With 5 ticks a period, a total of 4 plus 12 ticks gives 16: the period goes from 0 to 3 and
  // RunPeriod runs once, with 3.
  if (period != last_period) RunPeriod(period, ticks >= pub::kTicksPerSecond);
  return kOk;
}

STK_ERRCODE STK_LCM_CardPortInitCheck() {
  if (STK_IsDeviceSupportCard() == 1) STK_LCM_BatchInitPort();
  return kOk;
}

// Besides 0 and 1 this can return an error code, for null, so compare the result with 1 instead of
// testing for non-zero.
u32 STK_LCM_IsExistStackLinkErrAlarm(const STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;
  return member->IsReportPhy == 1 || member->IsDiffLogic == 1 || member->IsStkLinkLoop == 1;
}

STK_ERRCODE STK_LCM_MemportLinkErrAlarmDetectTimeCheck() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : LCM local info is NULL.\r\n");
    return kNoMemory;
  }
  for (auto [number, port] : StackPorts(*local)) {
    if (port.MemberPortNum == 0) continue;
    for (STK_LCM_MEMPORT_S& member : Members(port)) {
      STK_LCM_PortDownAlarmDelayProc(&member);
      // A member without an alarm keeps its count, as the increment is reached only while an alarm
      // stands.
      if (STK_LCM_IsExistStackLinkErrAlarm(&member) == 1 && ++member.AlarmCount > kQuietSecondsToEndAlarm) {
        STK_LCM_AlarmResume(&member, member.PeerPort, member.PeerStackID);
      }
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_ChangePortAttribute() {
  STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;
  LimitStackModePorts(*nvram);
  for (const STK_PANEL_PORT port : cfg::CountedMemberPorts(*nvram)) {
    // The first free entry ends the stored list; entries behind it are not looked at.
    if (port == cfg::kFreePort) break;
    STK_ADP_SetPortSR4CR4(port, cfg::kCopperModeSr4);
  }
  return kOk;
}

}  // namespace swarm
