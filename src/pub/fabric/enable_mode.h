#pragma once

#include "base/codes.h"
#include "pub/fabric/modes.h"

namespace swarm {

// *mode becomes a VSTK_ENABLE_MODE_E. Fails, leaving it alone, on a switch without a fabric role.
STK_API STK_ERRCODE VSTK_GetVStkEnableMode(u8* mode);
// The same, with VSTK_ENABLE_MODE_NONE for a failure.
STK_API u8 VSTK_PRO_GetAndRerutnVStkEnableMode();
STK_API STK_ERRCODE VSTK_SetVStkEnableMode(u8 mode);
STK_API STK_ERRCODE VSTK_GetEnableModeFromEnv();

// Whether the fabric runs on this switch now. Fails, leaving *flag alone, on a switch without a fabric role.
STK_API STK_ERRCODE VSTK_ADP_GetEnableFlag(u32* flag);
STK_API STK_ERRCODE VSTK_ADP_GetEnableFlagRm(u32* flag);

// Both always answer 0.
STK_API u32 VSTK_GetLTFEnableState();
STK_API u32 VSTK_ADP_GetVSID();

namespace vstk {

// The enable flag can be read and is 1.
bool IsFabricEnabled();

inline bool IsChassisLeaf() { return VSTK_PRO_GetAndRerutnVStkEnableMode() == VSTK_ENABLE_MODE_LEAF; }

}  // namespace vstk

}  // namespace swarm
