// Whether a port is an Ethernet port (platform::kServicePort) or a stack port (platform::kStackPort).
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "platform/ports.h"

namespace swarm {

// A new stack port also leaves VLAN 1. On a running parent the change is left to the fabric adaptation thread.
STK_API STK_ERRCODE STK_SetPortType(STK_PANEL_PORT port, u32 type);
STK_API STK_ERRCODE STK_SetPortTypeByUnitPort(STK_PANEL_PORT panel_port, u32 unit, u32 port, u32 type);
// Leaves the VLANs alone.
STK_API STK_ERRCODE STK_ForcedSetPortType(STK_PANEL_PORT port, u32 type);
// 1 when the model changes the type of such ports only in groups.
STK_API u32 STK_NeedHg2XeTogether(u32 device_type, STK_PANEL_PORT port);

}  // namespace swarm
