#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_NVRAM_CFG_S;

// Start-up stage 0: the thread record, the local record, the local topology unit and table, and the statistics.
STK_API STK_ERRCODE STK_LCM_GlobalVarInit();
// The thread record alone, which is all that a leaf needs.
STK_API STK_ERRCODE STK_LCM_GlobalThreadInfoInit();

// Start-up stage 1: fills the records from the stored configuration.
STK_API STK_ERRCODE STK_LCM_GlobalVarRestor();
// Builds the three stack-port records. Success is lcm::kStackPortsBuilt, not 0.
STK_API STK_ERRCODE STK_LCM_TORGlobalInit();
STK_API STK_ERRCODE STK_LCM_TORStackportInit(const STK_NVRAM_CFG_S* nvram);
STK_API STK_ERRCODE STK_LCM_InitAllMemPortTrunk();

STK_API void STK_LCM_GlobalVarFree();
// Leaves the statistics.
STK_API STK_ERRCODE STK_LCM_FreeGlobalVariable();

namespace lcm {

inline constexpr STK_ERRCODE kStackPortsBuilt = 0x61;

}  // namespace lcm

}  // namespace swarm
