#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

// Announces a new master. Members only relay it.
struct STK_PRO_MASTER_CHANGE_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackId;
  swarm::Mac Mac;
  u8 Reserved[50];
};
static_assert(sizeof(STK_PRO_MASTER_CHANGE_PKT_S) == 232);

STK_API STK_ERRCODE STK_PRO_NotifyMasterChange();
STK_API STK_ERRCODE STK_PRO_RecvMasterChangeProc(void* packet, u32 length);

// mod_ids has room for two.
STK_API STK_ERRCODE STK_PRO_GetAllDestSlotTBTP(u32 stack_id, u32* count, u32* mod_ids);
// Writes the module and then the port of a member's CPU.
STK_API STK_ERRCODE STK_PRO_GetDestCpuPortTBTP(u32 stack_id, u16* module_and_port);

// The second main board has reset.
STK_API STK_ERRCODE STK_PRO_BoardSlaveInfoClearProc(void* message, u32 length);
// The host calls this on the second main board when the first has gone offline.
STK_API void STK_PRO_BoardSlaveChangeToMaster();
STK_API STK_ERRCODE STK_PRO_BoardSlaveRegNotifyMsg(const void* message);

STK_API u32 STK_GetStkBatchBackupFlag();
STK_API void STK_SetStkBatchBackupFlag(u32 flag);
STK_API u32 STK_GetBatchBackupRequestedFlag();
STK_API void STK_SetBatchBackupRequestedFlag(u32 flag);
STK_API u32 STK_GetStkBoardSlaveRegFlag();
STK_API void STK_SetStkBoardSlaveRegFlag(u32 flag);

}  // namespace swarm
