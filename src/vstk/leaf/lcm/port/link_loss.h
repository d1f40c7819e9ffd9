#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// Runs in the port-down callback: queues a message for the link thread and marks the down as handed over, beside the
// member, whose record it does not write.
STK_API STK_ERRCODE VSTK_RMLCM_MemberportPhyDownProc(STK_PANEL_PORT panel_port);
// Inter-thread message 7, whose body is an lcm::PortDownPayload: checks the logic port and goes on below.
STK_API STK_ERRCODE VSTK_LCM_RecvPortDownFurtherProc(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvPortDownProc(const void* body);

}  // namespace swarm
