#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "platform/host.h"

namespace swarm {

enum STK_REBOOT_CAUSE_E : u32 {
  kRebootIdConflict = 0x80000020,
  kRebootCompeteFailed = 0x80000021,
  kRebootAllMpusRestarted = 0x80000022,
  kRebootMemberLimit = 0x80000023,
  kRebootLostMasterAndStandby = 0x80000024,
  kRebootMasterCommFault = 0x80000025,
  kRebootNoStackConfig = 0x80000026,
  kRebootEnableInconsistent = 0x80000027,
  kRebootIdInconsistent = 0x80000028,
  kRebootUpgradeStandby = 0x80000029,
  kRebootUpgradeMaster = 0x8000002A,
  kRebootLostHeartbeat = 0x8000002B,
  kRebootEnableOrDisable = 0x8000002C,
  kRebootSlaveTransfer = 0x8000002D,
  kRebootStandbyUpgradeFailed = 0x8000002E,
  kRebootUpgradeTimedOut = 0x8000002F,
  kRebootInvalidMac = 0x80000030,
  kRebootInitIncomplete = 0x80000031,
  kRebootLeafNoSpine = 0x80000032,
  kRebootNegotiatedAsRemote = 0x80000033,
  kRebootLeafUplinkConflict = 0x80000034,
  kRebootSwitchModeChanged = 0x80000035,
  kRebootCannotBeSpine = 0x80000036,
  kRebootLtfEnableFailed = 0x80000037,
  kRebootLeafUplinkSplit = 0x80000038,
  kRebootLeafTypeExcluded = 0x80000039,
  kRebootUnknown = 0x8000003A,

  // The host's own causes. They have no text, and only STK_SelfBoardReset takes them.
  kRebootHostBoardCause = 0x80010020,
  kRebootHostSystemCause = 0x06010004,
};

STK_API const char g_acResetCauseName[kRebootUnknown - kRebootIdConflict + 1][100];
STK_API u32 g_bReBootFlag;  // the operator has been told of the coming reboot

// Both record the cause and have the host reboot. An unknown cause is refused.
STK_API STK_ERRCODE STK_MemberReset(u32 cause);
STK_API STK_ERRCODE STK_SelfBoardReset(u32 cause);

STK_API void STK_RecordRebootLog(u32 cause);
STK_API void STK_RecordRebootNotification(u32 cause);
STK_API void STK_TorRecordRebootNotification(u32 cause, u32 stack_id, u32 slot_id);
STK_API STK_ERRCODE STK_SetRebootTime(platform::RebootTime* time);

}  // namespace swarm
