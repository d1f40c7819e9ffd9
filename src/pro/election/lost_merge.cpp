#include "pro/election/lost_merge.h"

#include "base/log.h"
#include "pub/board/reboot.h"
#include "pub/debug_log.h"
#include "pub/mng/channel.h"
#include "pub/mng/reply.h"
#include "pub/os/clock.h"
#include "upg/state.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

// In protocol steps.
constexpr u32 kWaitForAnswer = 40;
constexpr u32 kWaitForSave = 120;

}  // namespace

u32 g_uiCfgDifFlag;
u32 g_uiCfgDifTimeOutCnt;
u32 g_uiCfgSaveStatus;
u32 g_uiFailCompeteFlag;

STK_ERRCODE STK_CheckSaveCfgReset() {
  g_uiCfgDifFlag = 1;
  const pub::MngMessage request(kModulePro, pub::kMngSaveConfig, 0, nullptr);
  if (!request) return kLcmCallFailed;
  return request.Send() == kOk ? kOk : kFailed;
}

// Only a management process that runs can save, and answer: without one, as in the first seconds after a start,
// nothing is unsaved, and a member that waited out the time would pass no hellos on meanwhile, so that the switches
// behind it would start stacks of their own. Such a member resets at the next step, but not while it takes part in an
// upgrade in service: one that has just restarted onto the new package waits as before, for the upgrade's own checks
// (the old master's assignment, the side's report) take the time that the save would.
void STK_PRO_CheckCfgDifferentTimer() {
  if (g_uiCfgDifFlag != 1) return;
  const u32 limit = g_uiCfgSaveStatus == 0 ? kWaitForAnswer : kWaitForSave;
  log::Key(": Cfg different message uiCfgDifTimeOut = %d, LogCnt = %d.\r\n\r\n", limit, STK_GetLogCnt());
  const bool nobody_saves = !pub::IsMngRunning() && !upg::IsUpgrading();
  if (++g_uiCfgDifTimeOutCnt < limit && !nobody_saves) return;
  if (nobody_saves) {
    log::Key(": No management process runs to save the configuration, reset now.\r\n\r\n");
  } else {
    log::Key(": Cfg different message time out.\r\n\r\n");
  }
  pro::ResetAfterLostMerge();
}

u32 STK_GetCompeteFailFlag() { return g_uiCfgDifFlag; }

void STK_SetCompeteFailFlag() { g_uiFailCompeteFlag = 1; }

void pro::ResetAfterLostMerge() {
  g_uiCfgDifTimeOutCnt = 0;
  g_uiCfgDifFlag = 0;
  if (g_uiFailCompeteFlag == 1) VSTK_PRO_NotifyLocalRemoteToReboot(kRebootCompeteFailed);
  g_uiFailCompeteFlag = 0;
  g_uiCfgSaveStatus = 0;
  STK_NanoSleep(pub::kSecond);
  STK_MemberReset(kRebootCompeteFailed);
}

}  // namespace swarm
