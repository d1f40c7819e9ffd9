#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_STACKPORT_S;

// The stack ID of the other parent of a fabric.
STK_API STK_ERRCODE STK_ADP_GetPeerSpineID(u32* stack_id);
// Has the fabric reroute before the last stack link to the other parent is given up. 0 when it did.
STK_API STK_ERRCODE STK_PreRefreshForwLink(const STK_LCM_STACKPORT_S* record, u8 stack_port);
// 1 when TIPC frames for that member need another chip number on this port.
STK_API u32 STK_LCM_CalculateChipNumFromPort(u32 stack_id, STK_PANEL_PORT port);

}  // namespace swarm
