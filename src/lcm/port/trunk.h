#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace lcm {

// Only the ports of stack links are also put into, and taken out of, VLANs 1 to 4094.
enum TrunkUser : u32 { kForFabricLink = 0, kForStackLink = 1 };

enum TrunkChange : u32 { kLeaveTrunk = 0, kJoinTrunk = 1 };

}  // namespace lcm

// Fails only when the port cannot be added to the trunk. It does not lift the port's blocks.
STK_API STK_ERRCODE STK_LCM_JoinTrunkAndMCGroup(STK_PANEL_PORT port, u32 logic_port, u32 user);
// Blocks the port both ways first.
STK_API STK_ERRCODE STK_LCM_QuitTrunkAndMCGroup(STK_PANEL_PORT port, u32 logic_port, u32 user);
// Both, on cell-fabric devices.
STK_API STK_ERRCODE STK_LCM_AddOrDelTrunkMCGroup(STK_PANEL_PORT port, u32 stack_port, u32 change);

}  // namespace swarm
