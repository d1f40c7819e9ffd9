#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_LOGIC_PORT_S;

// Whether a chip is linked to one parent or to both.
enum VSTK_RMLCM_ARM_TYPE_E : u32 { VSTK_RMLCM_ARM_SINGLE = 1, VSTK_RMLCM_ARM_DOUBLE = 2 };

// The arm type of the port's unit, by the rule that fits the model.
STK_API STK_ERRCODE VSTK_RMLCM_MemPortInSameUnit(STK_PANEL_PORT panel_port, u32* arm_type);
STK_API STK_ERRCODE VSTK_RMLCM_DualMemPortInSameUnit(STK_PANEL_PORT panel_port, u32* arm_type);
// Leaves *arm_type alone on other models.
STK_API STK_ERRCODE VSTK_RMLCM_GetChipArmTypeForDoubleChip3955(STK_PANEL_PORT panel_port, u32* arm_type);
// Judges by the partner alone, not by the port's own report state.
STK_API STK_ERRCODE VSTK_RMLCM_DualMemPortInSameUnitFor3955(STK_PANEL_PORT panel_port, u32* arm_type);

// The other uplink of the same unit on a two-chip leaf. Only its low 16 bits mean anything.
STK_API STK_ERRCODE VSTK_RMLCM_GetOtherPanelPort(STK_PANEL_PORT panel_port, STK_PANEL_PORT* partner);
// "Reported up" when any member is; an error code for NULL.
STK_API u32 VSTK_RMLCM_GetStackPortReportState(const VSTK_RMLCM_LOGIC_PORT_S* port);

}  // namespace swarm
