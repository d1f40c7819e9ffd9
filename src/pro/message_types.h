#pragma once

#include "base/types.h"

namespace swarm {

// The first word of a message on the protocol's thread queue. It selects the table that the type word indexes.
enum STK_PRO_THREAD_MSG_SRC_E : u32 {
  kProSourceLinkManager = 4,
  kProSourceOtherThread = 6,
  kProSourceManagement = 9,  // the management process and the forwarding engine
  kProSourceHighAvailability = 10,
  // The link manager's records (pro/member/link_records.h), under a word of their own so that a pass can take them
  // before everything else. Nothing outside the library posts it.
  kProSourceLinkRecords = 12,
};

namespace pro {

enum ThreadMessageType : u32 {
  kThreadDeleteAlone = 2,
  kThreadSingleHomed = 5,
  kThreadStartWork = 7,
  kThreadLinkRecords = 10,  // from the link manager: see pro/member/link_records.h
  kThreadUpgradeFailed = 13,
  kThreadBoardSlaveInfoClear = 14,
  kThreadOldMasterRolledBack = 15,  // from the link manager: a hello of the old master that has rolled back
};

enum ManagementMessageType : u32 {
  kMngUpgradeStart = 2,
  kMngUpgradePreloadResult = 4,
  kMngUpgradeOnlineState = 6,
  kMngAttributeChange = 7,
  kMngDiagnose = 8,
  kMngCfgAnswer = 9,
  kMngModuleIds = 10,
  kMngClearErrorDown = 11,
  kMngLeafPortCfg = 12,
  kMngBatchBackupOver = 13,
  kMngQueryMembers = 14,
  kMngSaveCfgResult = 15,
  kMngPreCfgCheckResult = 16,
  kMngQueryForwardTables = 17,
  kMngFeiswStartWork = 18,
  kMngFeiswModInfoAck = 19,
  kMngSplitResult = 20,
  kMngExcludeType = 21,
  kMngUpgradeGroup = 22,
  kMngUpgradeCfgRestore = 23,
  kMngQueryUpgradeGroup = 24,
  kMngDadOver = 25,
  kMngQueryUpgradeStatus = 26,
  kMngQueryUpgradeReports = 27,
  kMngUpgradeGroupReset = 28,
  kMngRollbackTime = 29,
  kMngQueryRollbackTime = 30,
  kMngBoardOnlineState = 31,
  kMngBoardRegState = 32,
  kMngLeafSwitchMode = 33,
};

enum HaMessageType : u32 { kHaMasterDegrade = 1 };

inline constexpr u32 kThreadTableSize = 16;
inline constexpr u32 kManagementTableSize = 35;
inline constexpr u32 kHaTableSize = 3;

}  // namespace pro

}  // namespace swarm
