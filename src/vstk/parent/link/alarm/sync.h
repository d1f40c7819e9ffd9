#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/packet.h"

namespace swarm {

struct VSTK_PRLCM_FABRIC_PORT_S;

namespace parent {

enum AlarmSyncKind : u32 { kAlarmSyncAck = 2, kAlarmSync = 3 };

}  // namespace parent

// One fabric port's protocol alarm, from the master. The acknowledgement echoes the body.
struct VSTK_PRLCM_FAB_PORT_SYNC_PKT_S {
  struct Alarm {
    be32 MessageKey;
    be32 SyncType;  // parent::AlarmSyncKind
    be32 AlarmFlag;
    u8 FabricPort;
    u8 Reserved[39];
  };

  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  Alarm Body;
};
static_assert(sizeof(VSTK_PRLCM_FAB_PORT_SYNC_PKT_S) == 224);

// The same for all fabric ports, in the order of their records.
struct VSTK_PRLCM_FAB_PORT_BATCH_PKT_S {
  struct Alarms {
    be32 MessageKey;
    be32 SyncType;
    u8 AlarmFlag[vstk::kFabricPortCount];
    u8 FabricPort[vstk::kFabricPortCount];  // 0 for a port that is not created
    u8 Reserved[128];
  };

  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  Alarms Body;
};
static_assert(sizeof(VSTK_PRLCM_FAB_PORT_BATCH_PKT_S) == 356);

STK_API STK_ERRCODE VSTK_PRLCM_SendFabPortInfoSync(const VSTK_PRLCM_FABRIC_PORT_S* port);
STK_API STK_ERRCODE VSTK_PRLCM_SendFabPortBatchMsg();

// The master takes these for acknowledgements, another parent for syncs.
STK_API STK_ERRCODE VSTK_PRLCM_FabPortInfoSyncProcess(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_FabPortInfoBatchSyncProcess(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_SlaveRecvFabPortInfoSync(void* packet);
STK_API STK_ERRCODE VSTK_PRLCM_SlaveRecvFabPortBatchInfoSync(void* packet);
STK_API STK_ERRCODE VSTK_PRLCM_MasterRecvFabPortInfoAckMsg(void* packet);
STK_API STK_ERRCODE VSTK_PRLCM_MasterRecvFabPortBatchInfoAckMsg(void* packet);

}  // namespace swarm
