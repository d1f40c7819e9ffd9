#include "pub/board/reboot.h"

#include <cstdio>

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "base/ranges.h"
#include "cfg/image.h"
#include "platform/logs.h"
#include "pub/board/attributes.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/os/clock.h"
#include "pub/os/console.h"
#include "pub/os/startup_stamp.h"
#include "pub/stack/member_record.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {
namespace {

constexpr char kRebootDisabledMarker[] = "/opt/kernos/bin/iof/_dc_reboot_function_disable_";
constexpr u32 kRebootStamp = 0x0400001F;
constexpr u32 kRebootNotification = 0x09A2103D;
constexpr u32 kEverySlot = 0xFFFFFFFF;

// How long a notice is given to leave, in half seconds.
constexpr u32 kNotificationWait = 16;
constexpr u32 kConsoleWait = 8;

constexpr Numbers kNamedCauses(kRebootIdConflict, kRebootUnknown);

const char* CauseName(u32 cause) { return g_acResetCauseName[cause - kRebootIdConflict]; }

STK_ERRCODE RefuseCause(u32 cause) {
  log::DebugAndKey("[ERR]        : Wrong reboot cause:0x%x\r\n", cause);
  log::Notice(log::kAdp, "Wrong reboot cause. CAUSE: %#x.", cause);
  return kFailed;
}

bool CheckAnnounceable(u32 cause) {
  if (kNamedCauses.Contains(cause) && cause != kRebootUnknown) return true;
  log::Key(": Wrong reboot cause:0x%x\r\n", cause);
  return false;
}

bool IsLeafUplinkCause(u32 cause) {
  return cause == kRebootLeafNoSpine || cause == kRebootLeafUplinkConflict || cause == kRebootLeafUplinkSplit ||
         cause == kRebootLeafTypeExcluded;
}

void Stamp(u32 cause) { pub::AddStartupStamp(kRebootStamp, log::Text("%x", cause).c_str()); }

void Wait(u32 half_seconds) {
  for (u32 i = 0; i < half_seconds; ++i) STK_NanoSleep(pub::kHalfSecond);
}

// The marker only changes what is logged: honouring it is the host's affair.
void LogMarker() {
  std::FILE* marker = std::fopen(kRebootDisabledMarker, "r");
  if (marker == nullptr) {
    log::Event("The reboot flag disable does not exist, Reboot.").KeyEvent();
    return;
  }
  log::DebugAndKey("[ERR]        : The reboot flag is disabled exists, Can not reboot.\r\n");
  log::Notice(log::kAdp, "The reboot flag is disabled, can not to reboot.");
  std::fclose(marker);
}

STK_ERRCODE Reboot(u32 cause) {
  platform::RebootTime time{};
  STK_SetRebootTime(&time);
  KERN_RebootOS(cause, &time);
  return kOk;
}

}  // namespace

const char g_acResetCauseName[][100] = {
    "Stack Member ID Conflict",
    "Compete Master Failed",
    "All MPUs Have Restarted",
    "Exceeds The Stack Member Limit",
    "Lose Master And Standby",
    "Communication With Master Faulty",
    "No Stack Configuration",
    "Stack Enable State Inconsistent",
    "Stack Member ID Inconsistent",
    "Stack Upgrade Standby Reboot",
    "Stack Upgrade Master Reboot",
    "Stack Lose Heart Beat",
    "Stack Enable Or Disable",
    "System Slave Transfer",
    "The Original Standby Upgrade Failed",
    "Stack Upgrade Failed Because The Original Master Timed Out Or New Devices Joined The Stack",
    "Invalid System Mac-Address",
    "Stack Initialization Not Completed",
    "Leaf Cannot Connect To Spine",
    "Succeed To Negotiate As Remote",
    "Leaf Uplink Port Configuration Conflict",
    "Modify The Switch Mode",
    "The device cannot be configured as a spine switch",
    "LTF Enable Failed",
    "Leaf Uplink Port Has Been Split Or Aggregated",
    "Leaf-type Exclude",
    "Unknown Reboot Cause",
};
u32 g_bReBootFlag;

STK_ERRCODE STK_MemberReset(u32 cause) {
  if (!kNamedCauses.Contains(cause)) return RefuseCause(cause);
  STK_RecordRebootLog(cause);
  STK_NotifyOtherBoardReboot(kEverySlot, cause);
  KERN_DecreaseBootTryCnt();

  if (u32 peer_slot = 0; STK_GetPeerBoardSlotID(&peer_slot) == kOk) {
    STK_NotifyOtherBoardReboot(peer_slot, cause);
  } else {
    log::Debug("[ERR]        : Failed get peer board slot number.ResetCause:%u.\r\n", cause);
    STK_PeerBoardReset();
  }
  return Reboot(cause);
}

STK_ERRCODE STK_SelfBoardReset(u32 cause) {
  if (!kNamedCauses.Contains(cause) && cause != kRebootHostBoardCause && cause != kRebootHostSystemCause)
    return RefuseCause(cause);
  STK_RecordRebootLog(cause);
  KERN_DecreaseBootTryCnt();
  return Reboot(cause);
}

void STK_RecordRebootLog(u32 cause) {
  if (!kNamedCauses.Contains(cause)) {
    RefuseCause(cause);
    return;
  }
  Stamp(cause);
  if (g_bReBootFlag == 0) {
    STK_RecordRebootNotification(cause);
    g_bReBootFlag = 1;
  }
  log::Event("Stack call reboot, Reset Cause: %#x, %s.", cause, CauseName(cause)).KeyEvent();
  log::Notice(log::kAdp, "Stack call reboot. CAUSE: %lx, %s.", cause, CauseName(cause));
  LogMarker();
}

void STK_RecordRebootNotification(u32 cause) {
  if (!CheckAnnounceable(cause)) return;
  u32 slot = 0;
  STK_GetBoardSlotID(&slot);
  const u32 stack_id = STK_GetAdpStackID();
  char slot_text[20] = {};
  if (const u32 length = log::FormatTo(slot_text, "%u", slot); length >= sizeof(slot_text)) {
    log::Debug("[ERR]        : Failed to write local variable. Write Length bigger than buffer. DATALEN: %u.\r\n",
               length);
    return;
  }

  if (vstk::IsLeafMode(vstk::SwitchMode()) || !pub::IsMngRunning()) {
    STK_TorRecordRebootNotification(cause, stack_id, slot);
    return;
  }
  if (STK_IsBoardMaster() != 1) return;
  const u32 rc =
      SRV_OutputNotification(STK_ADP_GetMngCid(), kRebootNotification, "[%s][%s]", CauseName(cause), slot_text);
  Stamp(cause);
  if (rc == kOk) {
    Wait(kNotificationWait);
  } else {
    log::Debug("[ERR]        : \r\nFailed to call function SRV_OutputNotification, uiRet: 0x%x.\r\n", rc);
  }
}

void STK_TorRecordRebootNotification(u32 cause, u32 stack_id, u32 slot_id) {
  if (!CheckAnnounceable(cause)) return;
  const char* reason = CauseName(cause);
  if (IsLeafUplinkCause(cause)) {
    STK_OutPut2Console("\r\nThe board will be reset. (Reason: %s)\r\n", reason);
    Wait(kConsoleWait);
    return;
  }

  u8 mode = VSTK_ENABLE_MODE_NONE;
  VSTK_GetVStkEnableMode(&mode);
  const bool in_fabric = mode == VSTK_ENABLE_MODE_LEAF || mode == VSTK_ENABLE_MODE_PARENT;
  const i32 slot = static_cast<i32>(slot_id);
  if (in_fabric && VSTK_RMPRO_GetLocalRuningStatus() != STK_STATE_RUNNING) {
    STK_OutPut2Console("\r\nThe board will be reset. (Reason: %s)\r\n", reason);
  } else if (mode == VSTK_ENABLE_MODE_LEAF) {
    STK_OutPut2Console("\r\nThe board will be reset. (Reason: %s, Slot: %d/%d)\r\n", reason, static_cast<i32>(stack_id),
                       slot);
  } else {
    STK_OutPut2Console("\r\nThe board will be reset. (Reason: %s, Slot: %d)\r\n", reason, slot);
  }
}

STK_ERRCODE STK_SetRebootTime(platform::RebootTime* time) {
  if (time == nullptr) return kNullArgument;
  STK_DATE_TIME_S now{};
  STK_GetDateAndTime(&now);
  time->Year = static_cast<u16>(now.Year);
  time->Month = static_cast<u8>(now.Month);
  time->Day = static_cast<u8>(now.Day);
  time->Hour = static_cast<u8>(now.Hour);
  time->Minute = static_cast<u8>(now.Minute);
  time->Second = static_cast<u8>(now.Second);
  log::Event("Record the board's rebooting time. (time=%u/%u/%u %02u:%02u:%02u).", now.Year, now.Month, now.Day,
             now.Hour, now.Minute, now.Second)
      .KeyEvent();
  log::Notice(log::kAdp, "Record the board's rebooting time. TIME: %u/%u/%u %02u:%02u:%02u.", now.Year, now.Month,
              now.Day, now.Hour, now.Minute, now.Second);
  return kOk;
}

}  // namespace swarm
