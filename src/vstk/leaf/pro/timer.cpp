#include "vstk/leaf/pro/timer.h"

#include "adp/frame/defence.h"
#include "adp/frame/heartbeat.h"
#include "base/log.h"
#include "base/packet.h"
#include "pro/config/exchange.h"
#include "pro/records.h"
#include "pro/thread.h"
#include "pub/board/reboot.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "pub/os/timer.h"
#include "pub/os/wake_pipe.h"
#include "vstk/common/protocol_task.h"
#include "vstk/leaf/lcm/timer.h"
#include "vstk/leaf/pro/config_request.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/messages.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm {

u32 g_uiLeafCfgRequestTimtOutCnt;

namespace {

constexpr u32 kTicksPerAnnouncement = 5 * pub::kTicksPerSecond;

// In seconds.
constexpr u32 kSpduWarningTime = 40;
constexpr u32 kSpduLimitShown = 50;  // only in the log: the limit in force is kSilenceLimit
constexpr u32 kSilenceLimit = 60;
constexpr u32 kUncountedTime = 10;  // without a heartbeat that names the leaf, before it announces itself again
constexpr u32 kConfigRequestLimit = 10;
constexpr u32 kConfigRequestPeriod = 2;

u32 ticks;

void RepeatConfigRequest() {
  if (VSTK_RMPRO_SendCfgRequestCondition() != kOk) return;
  if (++g_uiLeafCfgRequestTimtOutCnt > kConfigRequestLimit) {
    log::Key(": Request CFG from master time out.\r\n");
    STK_PRO_SetCfgRequestAckFlag();
  }
  if (g_uiLeafCfgRequestTimtOutCnt % kConfigRequestPeriod == 0) VSTK_RMPRO_SendCfgRequst();
}

// False when the queue cannot be looked at.
bool LogSpduQueue(u32 silent_seconds) {
  const i32 queue = VSTK_RMPRO_GetHeartbeatPacketQueueID();
  if (queue == pro::kNoQueueYet) {
    log::Debug("[ERR][PRO]   : Remote failed to get heart beat packet queue ID.\r\n");
    return false;
  }
  STK_QUEUE_STAT_S status{};
  if (STK_GetMessageQueue(queue, &status) != kOk) {
    log::Debug("[ERR][PRO]   : Remote failed to get message queue ID.\r\n");
    return false;
  }
  log::Debug(
      "[INFO][PRO]  : TimeoutCounter %u/%u: PRO HeartBeat MsgQueue's remaining packet(MsgLeft=%u, ST=%d ,RT=%d ,CT= %d  ,ulMsgCbytes= %d ,ulMsgQnum= %d,ulMsgQbytes= %d,lMsgLsPid= %d,lMsgLrPid= %d).\r\n",
      silent_seconds, kSpduLimitShown, STK_PRO_GetHeartbeatMsgNumberLeftInQueue(), status.SendTime, status.ReceiveTime,
      status.ChangeTime, status.ByteCount, status.MessageCount, status.ByteLimit, status.LastSenderPid,
      status.LastReceiverPid);
  return true;
}

// A master that deleted the leaf while every link to it was lost, as when both parents blocked its ports for want of
// its detect answers while it still heard them, names it in no heartbeat and does not take it back when the links
// carry again: only the leaf's own announcement does, which the leaf otherwise makes after a change of master alone.
// A master whose heartbeats were merely lost assigns the leaf the module IDs that it has already.
void AnnounceAgain(u32 silent_seconds) {
  log::Debug("[KEY]        : No heart beat of the master has named the leaf for %u seconds, announce it again.\r\n\r\n",
             silent_seconds)
      .Key();
  VSTK_RMPRO_ClearAndSendLCInfo();
}

}  // namespace

void VSTK_RMPRO_TimerHander() {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_RMPRO_GetProThreadInfo();
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (task == nullptr || STK_GetSwitchModeForTimer(&mode) != kOk || !vstk::IsLeafMode(mode)) return;
  pub::PostPadded(static_cast<i32>(task->TimerQueId), STK_TLV_HEAD_S{pub::kProTick, 0}, pub::kWakePro);
}

STK_ERRCODE VSTK_RMPRO_TimerMsgProc(void* queued) {
  if (queued == nullptr) return kProNullArgument;
  if (static_cast<const STK_TLV_HEAD_S*>(queued)->Type == pub::kProTick) VSTK_RMPRO_TimerProcess();
  return kOk;
}

void VSTK_RMPRO_TimerProcess() {
  if (++ticks % pub::kTicksPerSecond != 0) return;
  VSTK_RMLCM_LinkTimeOutCheck();
  if (ticks % kTicksPerAnnouncement == 0) VSTK_RMPRO_CheckLCInfoAvailable();
  VSTK_RMPRO_SPDULostTimerOverCheck();
  VSTK_RMPRO_HeartBeatACKTimerOverCheck();
  RepeatConfigRequest();
  if (g_stVstkUpgradeInfo.OnlineAck != 0) VSTK_RMPRO_SendUpgOnline(leaf::kLeafOnline);
  STK_ADP_SendBatchErrordown();
}

void VSTK_RMPRO_SPDULostTimerOverCheck() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (self == nullptr || info == nullptr) return;
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) {
    log::Debug("[INFO][PRO]  : Remote get switch mode fail.\r\n");
    return;
  }
  if (!vstk::IsLeafMode(mode) || self->State < STK_STATE_COLLECTING) return;

  // A collecting leaf counts its master's silence as well, so that it follows another parent that speaks as master as a
  // running one does: when the master that it follows is lost before the new master holds its links, the new master's
  // change of master misses it, and nothing else would take it from a master that is gone. Only a running leaf resets
  // for that silence.
  const u32 silent_seconds = ++info->SpduLostCount;
  if (self->State != STK_STATE_RUNNING) return;
  if (STK_GetStackHeartBeat() != kHeartbeatOn || silent_seconds <= kSpduWarningTime) return;
  if (!LogSpduQueue(silent_seconds) || silent_seconds <= kSilenceLimit) return;
  log::Debug("[ERR][PRO]   : Remote lost SPDU from master and needed to reboot.\r\n").Key();
  STK_MemberReset(kRebootLostMasterAndStandby);
}

STK_ERRCODE VSTK_RMPRO_HeartBeatACKTimerOverCheck() {
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (const STK_ERRCODE rc = STK_GetSwitchMode(&mode); rc != kOk) {
    log::Debug("[ERR][PRO]   : Failed to get switch mode. RetCode: 0x%x.\r\n", rc);
    return kFailed;
  }
  if (!vstk::IsLeafMode(mode)) return kOk;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) return kFailed;
  if (self->State < STK_STATE_RUNNING) return kOk;
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return kFailed;

  const u32 silent_seconds = ++info->HeartbeatCount;
  if (silent_seconds == kUncountedTime) AnnounceAgain(silent_seconds);
  if (silent_seconds > kSilenceLimit) {
    log::Debug("[KEY]        : Remote lose heart beat from master and need to reboot.\r\n\r\n").Key();
    STK_MemberReset(kRebootLostHeartbeat);
  }
  return kOk;
}

}  // namespace swarm
