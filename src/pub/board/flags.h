#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Words through which the threads tell each other how far the board and the host have come.

inline constexpr u32 STK_FES_HAS_STARTED_TO_WORK = 1;
inline constexpr u32 STK_FE_STARTED_TO_WORK = 1;
inline constexpr u32 STK_DEFAULT_STACKMNG_CID = 0x80A20000;

STK_API u32 g_bIfBlockHelloProc;
STK_API u32 g_ulStackRoleLock;
STK_API u32 g_ulFEStartWorkingFlag;
STK_API u32 g_uiIsFirstInfoPacket;
STK_API u32 g_uiADPStackMngCID;

STK_API STK_ERRCODE STK_SetBlockHelloProcFlag(u32 flag);
STK_API u32 STK_GetBlockHelloProcFlag();

STK_API STK_ERRCODE STK_SetStackRoleLock(u32 lock);

STK_API void STK_SetFESWorkingFlagOfLCMAsYes();
STK_API u32 STK_GetFESWorkState();
STK_API u32 STK_CheckFESWorkingFlagOfLCMIsYes();

STK_API void STK_SetFEWorkingState();
STK_API u32 STK_GetFEWorkingState();

STK_API STK_ERRCODE STK_SetFirstInfoPacket(u32 flag);
STK_API u32 STK_GetFirstInfoPacket();

// The component ID under which diagnostic lines are written.
STK_API STK_ERRCODE STK_SetADPStackMngCID(u32 cid);
STK_API u32 STK_GetADPStackMngCID();

}  // namespace swarm
