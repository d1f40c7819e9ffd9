#pragma once

#include "base/stack_limits.h"
#include "base/types.h"

namespace swarm::vstk {

// A slot is a stack member or a leaf.
inline constexpr u32 kFirstMemberSlot = 1;
inline constexpr u32 kLastMemberSlot = kMaxMembers;
inline constexpr u32 kFirstLeafSlot = 101;
inline constexpr u32 kLastLeafSlot = 254;
inline constexpr u32 kLeafSlotCount = kLastLeafSlot - kFirstLeafSlot + 1;
inline constexpr u32 kSlotCount = kLastLeafSlot + 1;  // size of a table indexed by slot

// A fabric has at most two parents, which take their stack IDs from 1..4.
inline constexpr u32 kMaxParents = 2;
inline constexpr u32 kLastParentSlot = 4;
inline constexpr u32 kMaxLeaves = 24;

// A parent's fabric ports are 1..24. The chip and link code count them as logic ports 3..26, behind the stack ports.
using swarm::kStackPortCount;
inline constexpr u32 kFabricPortCount = 24;
inline constexpr u32 kFirstFabricLogicPort = kStackPortCount + 1;
inline constexpr u32 kLastFabricLogicPort = kStackPortCount + kFabricPortCount;
inline constexpr u32 kMaxFabricMemberPorts = 8;

// A leaf has one logic port toward each parent, and one chip or two.
inline constexpr u32 kLeafLogicPortCount = 2;
inline constexpr u32 kMaxChipUnits = 2;

inline constexpr u32 kSerialNumberLength = 51;

constexpr bool IsMemberSlot(u32 slot) { return slot >= kFirstMemberSlot && slot <= kLastMemberSlot; }
constexpr bool IsParentSlot(u32 slot) { return slot >= kFirstMemberSlot && slot <= kLastParentSlot; }
constexpr bool IsLeafSlot(u32 slot) { return slot >= kFirstLeafSlot && slot <= kLastLeafSlot; }
constexpr bool IsSlot(u32 slot) { return IsMemberSlot(slot) || IsLeafSlot(slot); }

constexpr bool IsFabricPort(u32 fabric_port) { return fabric_port >= 1 && fabric_port <= kFabricPortCount; }
constexpr bool IsFabricLogicPort(u32 logic_port) {
  return logic_port >= kFirstFabricLogicPort && logic_port <= kLastFabricLogicPort;
}
constexpr u32 LogicPortOf(u32 fabric_port) { return fabric_port + kStackPortCount; }
constexpr u32 FabricPortOf(u32 logic_port) { return logic_port - kStackPortCount; }

}  // namespace swarm::vstk
