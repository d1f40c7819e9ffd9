#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace parent {

inline constexpr u32 kPortsStarted = 2;

}  // namespace parent

// parent::kPortsStarted once the fabric ports are built and enabled.
STK_API u32 g_uiVstkPortStart;
STK_API u32 VSTK_PRLCM_GetPortInitState();
STK_API void VSTK_PRLCM_SetPortInitState(u32 state);

// Converts the first batch of ports and builds the fabric ports. The timer runs the other batches.
STK_API STK_ERRCODE VSTK_PRLCM_PortInit();
// Turns the next five configured ports into stack ports.
STK_API STK_ERRCODE VSTK_PRLCM_MemberPortCfgInit();
STK_API STK_ERRCODE VSTK_PRLCM_EthChgIntoHGPort(STK_PANEL_PORT port);
STK_API STK_ERRCODE VSTK_PRLCM_FabricPortCfgInit();
// Leaves the ports to the management process when that runs.
STK_API STK_ERRCODE VSTK_PRLCM_SetPortEnable();
STK_API STK_ERRCODE VSTK_PRLCM_ReqShutdownCfg();

}  // namespace swarm
