#pragma once

#include "base/types.h"

namespace swarm {

// One numbering for the election, the upgrade and the fabric protocol: take a new type from this list.
enum STK_PRO_PKT_TYPE_E : u32 {
  kProPktSpdu = 1,
  kProPktInfo = 2,
  kProPktAssign = 3,
  kProPktInfoSyn = 4,
  kProPktStandbyDesignate = 5,
  kProPktReset = 6,
  kProPktMasterChange = 7,
  kProPktInfoChange = 8,
  kProPktInfoChangeAck = 9,
  kProPktRollBack = 10,
  kProPktStandbyOver = 11,
  kProPktStandbyOverAck = 12,
  kProPktOpenAllPort = 13,
  kProPktOpenAllPortAck = 14,
  kProPktInfoRefresh = 15,
  kProPktAttributeChange = 16,
  kProPktInfoSynAck = 17,
  kProPktMasterDegrade = 18,
  kProPktMasterDegradeAck = 19,
  kProPktModArrangeSync = 20,
  kProPktModArrangeSyncAck = 21,
  kProPktLcInfoSync = 22,
  kProPktLcInfoSyncAck = 23,
  kProPktCfgRequest = 24,
  kProPktCfgFromMaster = 25,
  kProPktRollBackAck = 26,
  kProPktLcHeartbeat = 27,
  kProPktSmbOpenPort = 28,
  kProPktSmbOpenPortAck = 29,
  kProPktSplitNotify = 31,
  kProPktPatch1 = 32,
  kProPktPatch2 = 33,
  kProPktPatch3 = 34,
  kProPktLcInfoSyncToPeerBoard = 35,
  kProPktLcInfoSyncToPeerBoardAck = 36,
  kProPktLogicPortCfgConflict = 37,
  kProPktSplitResult = 38,
  kProPktLeafOnlineState = 39,
  kProPktUpgBatchBackup = 40,
  kProPktUpgRealBackup = 41,
  kProPktStandbyGroupOver = 42,
  kProPktStandbyGroupOverAck = 43,
  kProPktLeafOperPort = 44,
  kProPktMasterGroupOver = 45,
  kProPktMasterGroupOverAck = 46,
  kProPktUpgBoardBackup = 47,
  kProPktSmbClosePort = 48,
  kProPktSmbClosePortAck = 49,
  kProPktOldMasterReady = 50,
  kProPktOldMasterReadyAck = 51,
  kProPktLeafClearUpgState = 52,
  kProPktLeafUpgInfo = 53,
  kProPktCardBmpInfo = 54,
  kProPktMasterStartUpg = 55,
  kProPktMasterStartUpgAck = 56,
  kProPktAllBoardInfo = 57,
  kProPktAllBoardInfoFromMaster = 58,
  kProPktCfgConflict = 59,
  kProPktCfgConflictAck = 60,
};

namespace pro {

inline constexpr u32 kLastPacketType = kProPktCfgConflictAck;
inline constexpr u32 kPacketTableSize = 62;

}  // namespace pro
}  // namespace swarm
