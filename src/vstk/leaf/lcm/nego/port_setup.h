#pragma once

#include "base/codes.h"
#include "base/log.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// What both leaf types need of the uplinks. Failures of single ports are only logged.
STK_API STK_ERRCODE VSTK_RMLCM_LeafPortInit();
STK_API STK_ERRCODE VSTK_RMLCM_TorLeafPortInit();
// Sets the uplinks up again after the records were rebuilt.
STK_API STK_ERRCODE VSTK_RMLCM_PortCfgInit();
STK_API STK_ERRCODE VSTK_RMLCM_SetPortEnabelAndLight(STK_PANEL_PORT panel_port);
// Makes the port a HiGig port, blocked both ways.
STK_API STK_ERRCODE VSTK_RMLCM_EthChgIntoHGPort(STK_PANEL_PORT panel_port);

// These act on every uplink. `mode` is an lcm::PortMode.
STK_API STK_ERRCODE VSTK_RMLCM_ChangePortMode(u32 mode);
STK_API STK_ERRCODE VSTK_RMLCM_AllPortQuitVlan();
STK_API STK_ERRCODE VSTK_RMLCM_MemportStackDisable();

namespace leaf {

// Blocks the port both ways. A failure is recorded under `module`.
STK_ERRCODE BlockUplink(STK_PANEL_PORT panel_port, log::Module module);
// Takes the port out of the service VLANs. A failure is only logged.
void LeaveVlans(STK_PANEL_PORT port);

}  // namespace leaf

}  // namespace swarm
