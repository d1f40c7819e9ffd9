#pragma once

#include "base/codes.h"

namespace swarm {

STK_API u32 g_ulActiveMasterChassis;  // this and the next: the master last told to the peer-synchronisation library
STK_API u32 g_ulActiveMasterSlot;

// Each sends the management process a message that is only its type.
STK_API STK_ERRCODE STK_PRO_NotifyMngToLightLed(u32 type);
STK_API STK_ERRCODE STK_PRO_NotifyMngChange2Master(u32 type);
STK_API STK_ERRCODE STK_PRO_NotifyMngBatchBackupState(u32 type);

// The host's batch-backup-ready callback.
STK_API void STK_RRO_RecvBackup(u32 state);
// Tells the peer-synchronisation library of a new master.
STK_API void STK_PRO_NotifySRV();

namespace pro {

// Types of the messages that the election sends to the management process.
enum ManagementNotice : u32 {
  kNoticeMasterLed = 7,
  kNoticeStandbyLed = 8,
  kNoticeChangedToMaster = 11,
  kNoticeChangedToBoardMaster = 19,
  kNoticeCfgRequest = 21,
  kNoticeMemberList = 30,
  kNoticeForwardTables = 33,
  kNoticeQueryBatchBackup = 214,
};

}  // namespace pro

}  // namespace swarm
