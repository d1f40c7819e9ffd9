/*
 * Reacts to other processes announcing that they are up. The management process's announcement
 * records how that process is reached, then works through the steps that waited for it, from ports
 * on unusable cards to error-down reports, logs and alarms. The forwarding-engine service's start
 * triggers a report of the ports whose protocol is up, and a single engine's start changes state
 * only if it is this member's own.
 */
#include "lcm/mng/start_work.h"

#include "adp/other_devices.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/mng/message.h"
#include "lcm/notifications.h"
#include "lcm/port/cards.h"
#include "lcm/port/membership.h"
#include "lcm/report/stack_alarms.h"
#include "lcm/report/trouble.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/board/flags.h"
#include "pub/fabric/ability_role.h"
#include "pub/mng/channel.h"
#include "pub/mng/reports.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "pub/stack/member_record.h"
#include "upg/mng/notify.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/front/link_front.h"
#include "vstk/parent/topology/events.h"

namespace swarm {
namespace {

constexpr lcm::MessageForm kRunForm{"RcvMngRunMsg", 32};
constexpr lcm::MessageForm kEngineStartForm{"RecvFEStartWork", 24};

void ReportErrorDown(u32 reason) {
  const STK_ERRCODE rc = STK_LCM_NotifyMngErrorDown(reason);
  log::Debug("[INFO][LCM]  : MNG has started to work, LCM send error-down message to MNG. ulRet:%d, errDwnFlag:%u\r\n",
             rc, reason);
  log::Startup("[STK_LOG_SWITCH_STARTUP]MNG has started to work, LCM send error-down message to MNG.\r\n");
}

// False without memory for the item that explains why a configured fabric takes no leaves.
bool StartParent(const STK_PRO_SWITCH_INFO_S* self) {
  u32 in_force = 0;
  u32 configured = 0;
  VSTK_ADP_GetSyncEnableFlag(&in_force);
  VSTK_PRTOPO_PUB_InitPRCalcState(in_force);
  VSTK_ADP_GetEnableFlagPr(&configured);
  // A trouble item is written in one case only: the fabric is configured (1) but not in force (0),
  // and the switch's own record holds an invalid domain. Without a record the domain cannot be
  // judged, and the result is true.
  if (in_force != 0 || configured != 1 || self == nullptr || lcm::IsValidDomain(self->DomainId)) return true;

  return pub::WriteTrouble(kModuleLcm, {.Event = pub::kTroubleParentDomainInvalid, .Value2 = 1},
                           "The current stack domain on the spine device is invalid, and the leaf device cannot join.");
}

}  // namespace

STK_ERRCODE STK_LCM_RcvMngRunMsg(void* message, u32 length) {
  const auto* run = lcm::ViewMessage<lcm::RunMessage>(message, length, kRunForm);
  if (run == nullptr) return kLcmNullArgument;
  STK_ADP_SetMngPidAndCid(run->Pid, run->Cid);
  STK_SetADPStackMngCID(run->Cid);
  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindStack);
  // Removing a port with its card can raise an alarm and acknowledge a port mode, so this comes
  // after the process is marked as running.
  STK_LCM_DelPortOfUnUseCard();

  // The protocol does not run while the switch negotiates its role.
  const STK_PRO_SWITCH_INFO_S* self = pro::LocalRecord();
  // The record may be null; the steps that need it are then skipped and the rest still run.
  if (self != nullptr && self->SysErrordown != pro::kErrorDownNone) ReportErrorDown(self->SysErrordown);
  // If the trouble item cannot be stored the handler ends here, and the logs, the configuration
  // check and the alarms below are not reached.
  if (VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) == 1 && !StartParent(self)) return kLcmNullArgument;

  STK_WriteMemToLOG();
  if (self != nullptr) STK_UPG_SendCfgCheckStartWork(self->StackId);
  STK_LCM_QosResCheck();
  STK_WriteMemToTrouble();
  return STK_LCM_CheckAlarmInfo();
}

STK_ERRCODE STK_LCM_RcvFesStartWork(void* /*message*/, u32 /*length*/) {
  STK_SetFESWorkingFlagOfLCMAsYes();
  // A failure for the stack ports is logged and does not stop the vstack report. It does not show
  // in the return code either, which follows the vstack report alone.
  if (const STK_ERRCODE rc = STK_LCMReportAllProUpPort(); rc != kOk) {
    log::DebugAndKey(
        "[ERR][LCM]   : Failed to report all protocols enabled on the stack ports to STACKMNG when receiving FES's start working event. RetCode: 0x%x.\r\n\r\n",
        rc);
  } else {
    log::DebugAndKey(
        "[INFO][LCM]  : Succeeded to report all protocols enabled on the stack ports to STACKMNG when receiving FES's start working event.\r\n");
  }

  if (const STK_ERRCODE rc = VSTK_LCM_ReportAllProUpPort(); rc != kOk) {
    log::DebugAndKey(
        "[ERR][LCM]   : Failed to report all protocols enabled on the vstack ports to STACKMNG when receiving FES's start working event. RetCode: 0x%x.\r\n\r\n",
        rc);
    return kFailed;
  }
  log::DebugAndKey(
      "[INFO][LCM]  : Succeeded to report all protocols enabled on the vstack ports to STACKMNG when receiving FES's start working event.\r\n");
  return kOk;
}

STK_ERRCODE STK_LCM_RecvFEStartWork(void* message, u32 length) {
  const auto* notice = lcm::ViewMessage<lcm::EngineStartMessage>(message, length, kEngineStartForm);
  if (notice == nullptr) return kLcmNullArgument;
  const u32 member = notice->Slot;
  log::Debug("[INFO][LCM]  : Receive FE start work message.(Slot = %d)\r\n", member);
  if (!IsMemberId(member)) return kFailed;
  // Another member's engine is a valid notice with nothing to do: on member 1, Slot 2 gives kOk
  // and changes nothing, while a number that is no member ID gives kFailed.
  if (member != STK_GetAdpStackID()) return kOk;

  STK_SetFEWorkingState();
  STK_SetForceFwdFlag(0);
  STK_StartWorkSetTroubleShooting(member);
  return kOk;
}

}  // namespace swarm
