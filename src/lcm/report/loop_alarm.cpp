#include "lcm/report/loop_alarm.h"

#include <algorithm>

#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "cfg/image.h"
#include "lcm/member_port.h"
#include "lcm/stack_port.h"
#include "platform/date_time.h"
#include "platform/logs.h"
#include "pub/mng/channel.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

lcm::LoopWatch g_astPortLoopAlarm;

namespace {

using Watched = STK_LCM_LOOP_ALARM_PORT_S;

constexpr u32 kCallsPerPhase = 3;
constexpr u32 kCallsPerReassertion = 300;
constexpr u8 kWindowChecks = 20;
constexpr u8 kToleratedDetections = 9;  // in a window

enum Phase : u32 { kStartTest = 0, kReadTest = 1 };

constexpr u32 kLoopAlarmId = 0x09A22024;
constexpr u32 kSeverityOfRaise = 0xFF;
constexpr u32 kSeverityOfClear = 1;
constexpr u32 kAlarmClass = 1;

bool IsDamaged() { return g_astPortLoopAlarm.PortNum > lcm::kMaxLoopWatchPorts; }
Entries<Watched> WatchedPorts() { return FirstOf(g_astPortLoopAlarm.Port, g_astPortLoopAlarm.PortNum); }
u32 IndexOf(const Watched& entry) { return static_cast<u32>(&entry - g_astPortLoopAlarm.Port); }

Watched* Find(STK_PANEL_PORT port) {
  for (Watched& entry : WatchedPorts()) {
    if (lcm::IsSamePort(entry.PanelPort, port)) return &entry;
  }
  return nullptr;
}

STK_ERRCODE Watch(STK_PANEL_PORT port) {
  lcm::LoopWatch& table = g_astPortLoopAlarm;
  if (Find(port) != nullptr) return kOk;
  if (table.PortNum == lcm::kMaxLoopWatchPorts) return kFailed;
  table.Port[table.PortNum++] = {port};
  log::Debug("[INFO][LCM]  : Add port to check success, PanelPort: %u, PortNum: %u.\r\n", port, table.PortNum);
  return kOk;
}

void Unwatch(STK_PANEL_PORT port) {
  Watched* entry = Find(port);
  if (entry == nullptr) return;
  STK_LCM_LoopAlarmStartOrEnd(IndexOf(*entry), lcm::kLoopAlarmClear);

  *std::copy(entry + 1, WatchedPorts().end(), entry) = {};
  --g_astPortLoopAlarm.PortNum;
  log::Debug("[INFO][LCM]  : Del port to check success, PanelPort: %u, PortNum: %u.\r\n", port,
             g_astPortLoopAlarm.PortNum);
}

void CloseWindow(Watched& entry) {
  if (entry.AlarmState == 0 && entry.DetectCnt > kToleratedDetections)
    STK_LCM_LoopAlarmStartOrEnd(IndexOf(entry), lcm::kLoopAlarmRaise);
  if (entry.AlarmState == 1 && entry.CleanCnt == kWindowChecks)
    STK_LCM_LoopAlarmStartOrEnd(IndexOf(entry), lcm::kLoopAlarmClear);
  entry.CheckCnt = entry.DetectCnt = entry.CleanCnt = 0;
}

void ReadTest(Watched& entry) {
  ++entry.CheckCnt;
  ++entry.CleanCnt;
  entry.Finished = 1;
  u32 looped = 0;
  STK_ADP_FloodLoopCheck(entry.PanelPort, kReadTest, entry.AlarmState, &looped);
  if (looped != 0) {
    ++entry.DetectCnt;
    entry.CleanCnt = 0;
  }
  if (entry.CheckCnt >= kWindowChecks) CloseWindow(entry);
}

void RunNextPhase() {
  for (Watched& entry : WatchedPorts()) {
    if (entry.Started == 0) {
      entry.Started = 1;
      entry.Finished = 0;
      u32 unused = 0;
      STK_ADP_FloodLoopCheck(entry.PanelPort, kStartTest, entry.AlarmState, &unused);
      return;
    }
    if (entry.Finished == 0) {
      ReadTest(entry);
      if (IndexOf(entry) + 1 < g_astPortLoopAlarm.PortNum) return;
    }
  }
  // Every port has had its turn, also when the last one left the table before its own.
  for (Watched& entry : WatchedPorts()) entry.Started = entry.Finished = 0;
}

}  // namespace

STK_ERRCODE STK_LCM_LoopPortAddOrDel(u32 change, STK_PANEL_PORT port) {
  if (!Model().IsCellFabric() || (change != lcm::kWatchPort && change != lcm::kUnwatchPort)) return kOk;
  if (IsDamaged()) return kFailed;
  if (change == lcm::kWatchPort) return Watch(port);
  Unwatch(port);
  return kOk;
}

STK_ERRCODE STK_LCM_LoopAlarmCheckTimer() {
  if (!Model().IsCellFabric()) return kOk;
  ++g_astPortLoopAlarm.CallCnt;
  if (IsDamaged()) return kFailed;
  if (g_astPortLoopAlarm.CallCnt % kCallsPerPhase == 0) RunNextPhase();
  return STK_LCM_LoopAlarmActive();
}

STK_ERRCODE STK_LCM_LoopAlarmActive() {
  if (!Model().IsCellFabric() || g_astPortLoopAlarm.CallCnt % kCallsPerReassertion != 0) return kOk;
  if (IsDamaged()) return kFailed;
  for (const Watched& entry : WatchedPorts()) {
    if (entry.AlarmState == 1) STK_LCM_LoopAlarmStartOrEnd(IndexOf(entry), lcm::kLoopAlarmRaise);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_LoopAlarmStartOrEnd(u32 index, u32 action) {
  if (!Model().IsCellFabric()) return kOk;
  const STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kLcmNullArgument;
  const bool raise = action == lcm::kLoopAlarmRaise;
  if (!pub::IsMngRunning() || index >= WatchedPorts().count || (!raise && action != lcm::kLoopAlarmClear)) return kOk;

  Watched& entry = g_astPortLoopAlarm.Port[index];
  platform::DateTime now{};
  KERN_GMT_SystimeGet(&now);
  const lcm::PortName name = lcm::MemberPortName(entry.PanelPort, nvram->StackID);
  const u32 rc = FM_Alarm(STK_ADP_GetMngPid(), action, raise ? kSeverityOfRaise : kSeverityOfClear, kAlarmClass, &now,
                          kLoopAlarmId, 0, 0, "%s", name.Text);
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Send alarm failed, PanelPort = %#x, uiRet = %#x, alarmtype = %d.\r\n", entry.PanelPort,
               rc, action);
    return kFailed;
  }

  if (raise && entry.AlarmState == 0)
    log::Debug("[INFO][LCM]  : Send alarm success, PanelPort = %#x.\r\n", entry.PanelPort);
  if (!raise && entry.AlarmState == 1)
    log::Debug("[INFO][LCM]  : Send alarm resume success, PanelPort = %#x.\r\n", entry.PanelPort);
  entry.AlarmState = raise;
  return kOk;
}

}  // namespace swarm
