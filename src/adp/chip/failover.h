// The failover set of a member port: the other up ports of its trunk, which the chip uses the moment it fails.
// Every list of ports here has room for platform::kMaxFailoverPorts.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

STK_API STK_ERRCODE STK_TrunkFailoverAddPort(STK_PANEL_PORT port, u32 logic_port);
STK_API STK_ERRCODE STK_TrunkFailoverDelPort(STK_PANEL_PORT port, u32 logic_port);
STK_API STK_ERRCODE STK_RefreshBackupPortByPortList(u32 trunk, u32 hash_type, u32 count, const STK_PANEL_PORT* ports);
STK_API STK_ERRCODE STK_XGS_SetFailover(STK_PANEL_PORT port, u32 trunk, u32 hash_type, u32 enable, u32 count,
                                        const STK_PANEL_PORT* backups);

// The members that are up and reported so. `port` is only logged. The second serves a leaf.
STK_API STK_ERRCODE STK_GetUpPortInLogicPort(STK_PANEL_PORT port, u32 logic_port, u32* count, STK_PANEL_PORT* ports);
STK_API STK_ERRCODE STK_GetRemoteUpPortInLogicPort(STK_PANEL_PORT port, u32 logic_port, u32* count,
                                                   STK_PANEL_PORT* ports);

// Appends, even a port that is listed already.
STK_API STK_ERRCODE STK_AddPortToPortList(STK_PANEL_PORT port, u32* count, STK_PANEL_PORT* ports);
STK_API STK_ERRCODE STK_DelPortFromPortList(STK_PANEL_PORT port, u32* count, STK_PANEL_PORT* ports);

}  // namespace swarm
