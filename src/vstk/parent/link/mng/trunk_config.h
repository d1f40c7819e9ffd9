#pragma once

#include "base/codes.h"
#include "base/wire.h"

namespace swarm {

struct VSTK_PRLCM_FABRIC_PORT_S;

// The management process calls a fabric port a trunk. For an existing one, all ones leave a setting as it is.
struct VSTK_PRLCM_TRUNK_CFG_MSG_S {
  be32 TrunkID;
  be32 ExistFlag;  // 1 create or change, 0 delete
  be32 SlotID;     // anything but a leaf slot unbinds
  be32 HashType;
  be32 DeteTimeOut;
  be32 NegotiationFlag;
  u8 Reserved[32];
};
static_assert(sizeof(VSTK_PRLCM_TRUNK_CFG_MSG_S) == 56);

STK_API STK_ERRCODE VSTK_PRLCM_RecvMNGTrunkCfgChg(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_CreateTrunk(const VSTK_PRLCM_TRUNK_CFG_MSG_S* message);
STK_API STK_ERRCODE VSTK_PRLCM_DeleteTrunk(const VSTK_PRLCM_TRUNK_CFG_MSG_S* message);
// Leaves the record as not created.
STK_API void VSTK_PRLCM_InitLogPort(VSTK_PRLCM_FABRIC_PORT_S* port, u32 logic_port);
// The position, from 1, of the record that has this id.
STK_API STK_ERRCODE VSTK_PRLCM_GetIndexByTrunk(u32 trunk_id, u32* index);

}  // namespace swarm
