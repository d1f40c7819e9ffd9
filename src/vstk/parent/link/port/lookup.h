#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// Any thread may call these. Ports match without their member ID.

STK_API STK_ERRCODE VSTK_PRLCM_GetPhyportpointer(u8 fabric_port, STK_PANEL_PORT port, STK_LCM_MEMPORT_S** member);
// The member port's protocol state.
STK_API STK_ERRCODE VSTK_PRLCM_GetPhyPortState(STK_PANEL_PORT port, u32* state);
// The fabric port and that fabric port's protocol state.
STK_API STK_ERRCODE VSTK_PRLCM_GetStackportByPhyport(STK_PANEL_PORT port, u8* fabric_port, u32* state);
// `ports` has vstk::kMaxFabricMemberPorts entries.
STK_API STK_ERRCODE VSTK_PRLCM_GetAllPortByProType(u32 logic_port, STK_PANEL_PORT* ports, u32* count, u32 state);

// The slot that a fabric port is bound to.
STK_API STK_ERRCODE VSTK_PRLCM_GetSlotByLogPort(u32 fabric_port, u32* slot);
// 1 when any fabric port is up.
STK_API STK_ERRCODE VSTK_PRLCM_GetLogPortState(u32* state);

}  // namespace swarm
