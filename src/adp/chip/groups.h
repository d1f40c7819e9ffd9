// The multicast groups in which floods cross the stack.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace adp {

// Layer-2 groups.
inline constexpr u32 kStackGroup = 6;
// The stack's TIPC relay floods by it; on network-processor models it is the stack group too.
inline constexpr u32 kStackTipcGroup = 1022;

inline constexpr u32 kJoinGroup = 1;
inline constexpr u32 kLeaveGroup = 2;
inline constexpr u32 kLeaveStackTipcGroup = 0;  // STK_PortAddDelMCGroup's word for leaving kStackTipcGroup

}  // namespace adp

// The number of IP multicast groups of a model.
STK_API STK_ERRCODE STK_GetMCIDByType(u32 device_type, u32* groups);

STK_API STK_ERRCODE STK_CreateL2MCGroup(u32 group);
STK_API STK_ERRCODE STK_CpuPortJoinL2MCGroup(u32 group);
// Of adp::kStackGroup. Any operation but adp::kJoinGroup leaves it.
STK_API STK_ERRCODE STK_AddDelPortInL2MCGroup(STK_PANEL_PORT port, u32 operation);

// Of adp::kStackTipcGroup.
STK_API STK_ERRCODE STK_CreateMulicastGroup();
STK_API STK_ERRCODE STK_PortAddDelMCGroup(STK_PANEL_PORT port, u32 operation);

// The IP multicast groups. `operation` here is the driver's: platform::kIpGroupAdd or kIpGroupRemove.
STK_API STK_ERRCODE STK_CreateAllMCGroup();
STK_API STK_ERRCODE STK_XGS_AddDelPhyPortInMCGroup(STK_PANEL_PORT port, u32 group, u32 operation);
STK_API STK_ERRCODE STK_XGS_DelPhyPortFromAllMCGroup(STK_PANEL_PORT port);

// The stack group and every IP group. Joining does nothing once the forwarding service has taken them over.
STK_API STK_ERRCODE STK_AddDelPhyPortInAllMCGroup(STK_PANEL_PORT port, u32 operation);

}  // namespace swarm
