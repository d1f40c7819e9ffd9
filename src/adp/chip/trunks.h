// Each logical port is one HiGig trunk over its member ports.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/stack_limits.h"

namespace swarm {

namespace adp {

// Logical ports 1 and 2 are the stack ports; those after them are a parent's fabric ports.
inline constexpr u32 kLastLogicPort = 26;
inline constexpr u32 kNoTrunk = 0xFFFFFFFF;

constexpr bool IsLogicPort(u32 logic_port) { return Numbers(1, kLastLogicPort).Contains(logic_port); }

// kNoTrunk, which the chip refuses, when the logical port has none.
u32 TrunkOf(u32 logic_port);

}  // namespace adp

// FE_E_EXISTS when the trunk is there already.
STK_API STK_ERRCODE STK_CreateTrunk(u32 logic_port);
// On every chip; gives the answer of the last.
STK_API STK_ERRCODE STK_CreateSubTrunkFor3900(u32 logic_port);
STK_API STK_ERRCODE STK_ADP_TrunkOverrideSet(u32 unit, u32 trunk, u32 enable);

// Both also bring the failover sets up to date.
STK_API STK_ERRCODE STK_TrunkAddPort(STK_PANEL_PORT port, u32 logic_port);
STK_API STK_ERRCODE STK_TrunkDelPort(STK_PANEL_PORT port, u32 logic_port);
STK_API STK_ERRCODE STK_CheckIfPortIsInHGTrunk(STK_PANEL_PORT port, u32 trunk, u32* in_trunk);

STK_API STK_ERRCODE STK_SetTrunkHashMode(u32 logic_port, u32 unit, u32 hash_mode);
STK_API STK_ERRCODE STK_SetTrunkNPHashMode();
STK_API STK_ERRCODE STK_ADP_SetEnhHashOffset(u32 offset);
STK_API STK_ERRCODE STK_ADP_SetEnhHashMode(u32 hash_mode);

}  // namespace swarm
