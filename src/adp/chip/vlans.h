// The VLANs that must exist, and hold every stack port, for all traffic to cross the stack.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace adp {

inline constexpr u16 kDefaultVlan = 1;
inline constexpr u16 kLastServiceVlan = 4094;
inline constexpr u16 kStackVlan = 4095;

inline constexpr u32 kUntagged = 0;
inline constexpr u32 kTagged = 1;

}  // namespace adp

STK_API STK_ERRCODE STK_CreateVlan(u32 vlan);
STK_API STK_ERRCODE STK_CreateAllVlan();

// FE_E_EXISTS when the port is a member already.
STK_API STK_ERRCODE STK_AddPhyPortInVlan(STK_PANEL_PORT port, u16 vlan, u32 tagged);
STK_API STK_ERRCODE STK_XGS_DelPhyPortInVlan(STK_PANEL_PORT port, u16 vlan);
// With `force` 0 these do nothing once the forwarding service has taken the VLANs over.
STK_API STK_ERRCODE STK_AddPhyPortInAllVlan(STK_PANEL_PORT port, u32 tagged, u32 force);
STK_API STK_ERRCODE STK_DelPhyPortInAllVlan(STK_PANEL_PORT port, u32 force);

}  // namespace swarm
