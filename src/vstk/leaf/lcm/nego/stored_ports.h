#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// Both change only the configuration's copy in memory.

// Makes the uplinks the configured member ports and tells the port and card manager.
STK_API STK_ERRCODE VSTK_RMLCM_InitRemNvramCfgVar();
// Drops an uplink that lost the port-type negotiation.
STK_API STK_ERRCODE VSTK_RMLCM_FreeLocalPortInfo(STK_PANEL_PORT panel_port);

}  // namespace swarm
