#pragma once

#include "base/codes.h"

namespace swarm {

// Tells the board driver an upg::OpenPortType.
STK_API STK_ERRCODE STK_UPG_ShutDownEthernetPort(u32 open_port_type);
// Shuts or opens the management Ethernet port behind a device node.
STK_API STK_ERRCODE STK_UPG_OperateMeth(const char* device, u32 operation);

namespace upg {

enum OpenPortType : u32 { kPortsOpen = 0, kPortsKeptShut = 1, kPortsOpenStepOne = 100 };
enum ManagementPortOperation : u32 { kManagementPortShut = 0, kManagementPortOpen = 1 };

// STK_UPG_OperateMeth on both management ports.
void OperateManagementPorts(ManagementPortOperation operation);

}  // namespace upg

}  // namespace swarm
