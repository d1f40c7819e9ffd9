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

// The save request has reached a management process that runs.
bool save_asked = false;

STK_ERRCODE AskForTheSave() {
  const pub::MngMessage request(kModulePro, pub::kMngSaveConfig, 0, nullptr);
  if (!request) return kLcmCallFailed;
  save_asked = request.Send() == kOk;
  return save_asked ? kOk : kFailed;
}

}  // namespace

u32 g_uiCfgDifFlag;
u32 g_uiCfgDifTimeOutCnt;
u32 g_uiCfgSaveStatus;
u32 g_uiFailCompeteFlag;

STK_ERRCODE STK_CheckSaveCfgReset() {
  g_uiCfgDifFlag = 1;
  save_asked = false;
  return AskForTheSave();
}

// A member that waits passes no hellos on, so that the switches behind it start stacks of their own: it waits only for
// a save that it has asked of a management process that runs. Until the request has gone, it goes again at every step
// of the wait: a process that has just started runs, in the library's eyes, only once the link manager has taken its
// run message, which may come just after the merge was lost. With no process that runs, as in the first seconds after
// a start, nobody can save or answer and nothing is unsaved, so the member resets at the next step; but not while it
// takes part in an upgrade in service: one that has just restarted onto the new package waits as before, for the
// upgrade's own checks (the old master's assignment, the side's report) take the time that the save would.
void STK_PRO_CheckCfgDifferentTimer() {
  if (g_uiCfgDifFlag != 1) return;
  const u32 limit = g_uiCfgSaveStatus == 0 ? kWaitForAnswer : kWaitForSave;
  log::Key(": Cfg different message uiCfgDifTimeOut = %d, LogCnt = %d.\r\n\r\n", limit, STK_GetLogCnt());
  if (!save_asked && pub::IsMngRunning() && AskForTheSave() == kOk) {
    log::Key(": The management process runs now and is asked to save the configuration.\r\n\r\n");
  }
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
  save_asked = false;
  if (g_uiFailCompeteFlag == 1) VSTK_PRO_NotifyLocalRemoteToReboot(kRebootCompeteFailed);
  g_uiFailCompeteFlag = 0;
  g_uiCfgSaveStatus = 0;
  STK_NanoSleep(pub::kSecond);
  STK_MemberReset(kRebootCompeteFailed);
}

}  // namespace swarm
