#pragma once

#include "base/codes.h"
#include "base/wire.h"

namespace swarm {

struct VSTK_PRLCM_ENABLE_PORT_MSG_S {
  be32 PanelPort;
  be32 Enable;
  u8 Reserved[24];
};
static_assert(sizeof(VSTK_PRLCM_ENABLE_PORT_MSG_S) == 32);

struct VSTK_PRLCM_FAB_PORT_STATE_MSG_S {
  u8 Reserved1[12];
  be32 PhyState;
  be32 FabricPort;
  u8 Reserved2[12];
};
static_assert(sizeof(VSTK_PRLCM_FAB_PORT_STATE_MSG_S) == 32);

// Does nothing.
STK_API STK_ERRCODE VSTK_PRLCM_RecvMngVstkEnableCfgChg(void* message, u32 length);
// Only checks the value, the body's first word: the time-out in use comes from the configuration.
STK_API STK_ERRCODE VSTK_PRLCM_RecvMngDetectTimerChg(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvEnablePort(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvMNGLeafMemberInfo(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvMngFabPortPhyState(void* message, u32 length);
// The body is the flag for the new kind of ACL rules.
STK_API STK_ERRCODE VSTK_PRLCM_RecvUpdateACLRule(void* message, u32 length);

}  // namespace swarm
