#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// The fabric port and the member port's own protocol state.
STK_API STK_ERRCODE VSTK_PRLCM_GetFabricMemPortAndState(STK_PANEL_PORT port, u32* fabric_port, u32* state);
STK_API STK_ERRCODE VSTK_PRLCM_GetPeerPanelPort(STK_PANEL_PORT port, STK_PANEL_PORT* peer_port);
// 1 when the cabling forbids an in-service upgrade.
STK_API STK_ERRCODE VSTK_PRLCM_GetPortCheckInfo(u32* refuse);
// Clears the detect counters; port 0 stands for all.
STK_API STK_ERRCODE VSTK_PRLCM_ClearPortStatistics(STK_PANEL_PORT port);

}  // namespace swarm
