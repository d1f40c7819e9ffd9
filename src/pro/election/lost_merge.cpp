#include "pro/election/lost_merge.h"

#include "base/log.h"
#include "pub/board/reboot.h"
#include "pub/debug_log.h"
#include "pub/mng/reply.h"
#include "pub/os/clock.h"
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

void STK_PRO_CheckCfgDifferentTimer() {
  if (g_uiCfgDifFlag != 1) return;
  const u32 limit = g_uiCfgSaveStatus == 0 ? kWaitForAnswer : kWaitForSave;
  log::Key(": Cfg different message uiCfgDifTimeOut = %d, LogCnt = %d.\r\n\r\n", limit, STK_GetLogCnt());
  if (++g_uiCfgDifTimeOutCnt < limit) return;
  log::Key(": Cfg different message time out.\r\n\r\n");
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
