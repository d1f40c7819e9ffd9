#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// For the host: makes a port a stack port, blocked both ways, and a service port again. No record changes.
STK_API STK_ERRCODE VSTK_PRLCM_MemportStackEnable(STK_PANEL_PORT port);
STK_API STK_ERRCODE VSTK_PRLCM_MemportStackDisable(STK_PANEL_PORT port);

// One more batch of the port initialisation.
STK_API STK_ERRCODE VSTK_PRLCM_BatchInitPort();

}  // namespace swarm
