#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// The logical stack port in whose configured list the port stands.
STK_API STK_ERRCODE STK_GetStackportIDByMemberport(STK_PANEL_PORT port, u32* logic_port);

// kOk when the port may become a stack port, kFailed when its card forbids it.
STK_API STK_ERRCODE STK_IsCardPortForStackPort(STK_PANEL_PORT port);
STK_API u32 STK_IfPortOfCardUsable(STK_PANEL_PORT port);
STK_API u32 STK_If2460EIFirstEight25GEPort(STK_PANEL_PORT port);

STK_API STK_ERRCODE STK_ADP_UnitPort2TypePort(u8 unit, u8 port, u32* first, u32* second, u32* third);
STK_API STK_ERRCODE STK_PortStateChgProc();

// The port and card manager's query, and its registration.
STK_API STK_ERRCODE STK_ADP_GetPortTypeAndState(u32 unit, u32 port, u32* port_type, u32* state);
STK_API STK_ERRCODE STK_ADP_RegisterPortQuery2Cpm();

}  // namespace swarm
