#pragma once

#include "base/ranges.h"
#include "base/types.h"

namespace swarm {

inline constexpr u32 kMaxMembers = 16;     // member IDs are 1..16
inline constexpr u32 kStackPortCount = 2;  // logical stack ports are 1 and 2

constexpr Numbers MemberIds() { return {1, kMaxMembers}; }
constexpr Numbers StackPortIds() { return {1, kStackPortCount}; }

constexpr bool IsMemberId(u32 id) { return MemberIds().Contains(id); }
constexpr bool IsStackPortId(u32 id) { return StackPortIds().Contains(id); }
constexpr u32 OtherStackPort(u32 id) { return id == 1 ? 2 : 1; }

}  // namespace swarm
