#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_LOGIC_PORT_S;

// 1 when the uplinks that are reported up need a flood block between them.
STK_API u32 VSTK_RMLCM_FloodBlockCheck();
// Applies the decision that fits the chip count.
STK_API void VSTK_RMLCM_UpdateUnitFloodProc();
STK_API STK_ERRCODE VSTK_RMLCM_SingleUnitFloodProc();
STK_API STK_ERRCODE VSTK_RMLCM_DoubleUnitFloodProc();
// Lifts the STP block of the logic port's protocol-up members.
STK_API STK_ERRCODE VSTK_RMLCM_CancelLogPortBlock(const VSTK_RMLCM_LOGIC_PORT_S* port);

}  // namespace swarm
