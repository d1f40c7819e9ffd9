#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// The management process has seen the link go down.
STK_API STK_ERRCODE VSTK_PRLCM_PortPhyDownProc(STK_PANEL_PORT port);
// Finishes what the chip driver's callback began. `message` is a lcm::PortDownPayload.
STK_API STK_ERRCODE VSTK_PRLCM_RecvPortDownProc(const void* message);
// Stamps the time at which the protocol went down.
STK_API STK_ERRCODE VSTK_PRLCM_FabMemPortDownTime(STK_LCM_MEMPORT_S* member);

}  // namespace swarm
