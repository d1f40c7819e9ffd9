#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/wire.h"
#include "vstk/common/packets/config_check.h"

namespace swarm {

namespace vstk {

struct LeafPresence {
  be32 Slot;
  be32 Present;
  u8 Reserved[8];
};

// The link manager's word to the protocol about the single-homed alarm.
struct SingleHomedMessage {
  be32 Type;
  be32 Length;
  be32 Slot;       // 0: the whole fabric
  be32 AlarmType;  // kSingleHomedClear, or anything else to raise
};
inline constexpr u32 kSingleHomedClear = 2;

}  // namespace vstk

// What the management process has configured on a leaf's uplink ports.
struct VSTK_MNG_LEAF_PORT_CFG_S {
  be32 Type;
  be32 Length;
  VSTK_PRO_CFG_CHECK_S Leaf;
};
static_assert(sizeof(VSTK_MNG_LEAF_PORT_CFG_S) == 340);

struct VSTK_MNG_LEAF_PRESENT_S {
  be32 Type;
  be32 Length;
  vstk::LeafPresence Leaf;
};
static_assert(sizeof(VSTK_MNG_LEAF_PRESENT_S) == 24);

// Only `Count` entries are sent.
struct VSTK_MNG_LEAF_ALL_PRESENT_S {
  be32 Type;
  be32 Length;
  be32 Count;
  vstk::LeafPresence Leaf[vstk::kLeafSlotCount];
};
static_assert(offsetof(VSTK_MNG_LEAF_ALL_PRESENT_S, Leaf) == 12);

// Inter-thread messages 5 and 7.
STK_API STK_ERRCODE VSTK_PRO_RecvSingleHomed(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRO_RecvMngStartWork(void* message, u32 length);
// Management messages 33 and 12.
STK_API STK_ERRCODE VSTK_PRO_RecvLeafSwitchModeCfg(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRO_RecvLeafPortCfg(void* message, u32 length);
// Tells the operator of each uplink port that has a configuration of its own.
STK_API STK_ERRCODE VSTK_PRO_LeafCfgConflictTrap(const VSTK_PRO_CFG_CHECK_S* leaf);

// Reports to the management process. They go out only in the chassis enable mode, and fail elsewhere.
STK_API STK_ERRCODE VSTK_PRO_SendLeafAllPresent();
STK_API STK_ERRCODE VSTK_PRO_SendLeafPresentState(u32 slot, u32 present);

// 1 from when the parent topology deletes a lone parent that was master or standby until the parent protocol has dealt
// with it. The protocol's thread alone writes it: the topology posts the deletion to it (lcm::ProtocolRecords).
STK_API u32 g_uiDelAloneRemoteFlag;
STK_API void VSTK_ADP_SetAloneRemoteFlag(u32 flag);
STK_API u32 VSTK_ADP_GetAloneRemoteFlag();

}  // namespace swarm
