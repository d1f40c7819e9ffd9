#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// Runs in the port-down callback: only marks the member and queues a message for the link thread.
STK_API STK_ERRCODE VSTK_RMLCM_MemberportPhyDownProc(STK_PANEL_PORT panel_port);
// Inter-thread message 7, whose body is an lcm::PortDownPayload: checks the logic port and goes on below.
STK_API STK_ERRCODE VSTK_LCM_RecvPortDownFurtherProc(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvPortDownProc(const void* body);

}  // namespace swarm
