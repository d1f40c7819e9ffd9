#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// Takes a member port's protocol down, and with the last one the neighbour.
STK_API STK_ERRCODE VSTK_PRLCM_MemPortDownProc(u8 fabric_port, STK_LCM_MEMPORT_S* member);
// The chip's and the reports' share of that. Every step runs, whatever the last gave.
STK_API STK_ERRCODE VSTK_PRLCM_PortDownFloodProc(u32 logic_port, STK_LCM_MEMPORT_S* member);
// Leaves other members' ports alone. kFailed when it did take the port down.
STK_API STK_ERRCODE VSTK_PRLCM_PanelPortDownProc(u32 fabric_port, STK_PANEL_PORT port);

}  // namespace swarm
