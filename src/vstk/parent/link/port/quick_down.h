#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// Runs in the chip driver's callback: takes the port out of its trunk and leaves the rest to the link thread.
STK_API STK_ERRCODE VSTK_PRLCM_MemberportPhyDownProc(STK_PANEL_PORT port);

}  // namespace swarm
