// What all the lists of panel ports have in common.
#pragma once

#include <algorithm>
#include <span>

#include "base/panel_port.h"
#include "cfg/ports/interface_name.h"
#include "pub/board/limits.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

namespace cfg {

constexpr bool IsPort(STK_PANEL_PORT port) { return port != 0 && port != kFreePort; }

inline u32 PhysicalPortMask() {
  u32 mask = 0;
  STK_GetPhyPortBase(&mask);
  return mask;
}

inline bool IsSamePhysicalPort(STK_PANEL_PORT a, STK_PANEL_PORT b) { return ((a ^ b) & PhysicalPortMask()) == 0; }

// The first `count` entries of a list, but no more than the device can have stack ports.
template <typename Port>
std::span<Port> WithinDeviceLimit(Port* list, u32 count) {
  return {list, std::min(count, STK_GetMaxStackPortNum())};
}

inline void FreeAll(std::span<be32> list) { std::ranges::fill(list, kFreePort); }

// Frees the entries for which `drop` holds and moves the others to the front. Gives the number that are left.
template <typename Predicate>
u32 DropPorts(std::span<be32> list, Predicate drop) {
  const auto end = std::remove_if(list.begin(), list.end(), drop);
  FreeAll({end, list.end()});
  return static_cast<u32>(end - list.begin());
}

inline void EmptyLogicPort(STK_NVRAM_LOGIC_PORT_S& section) {
  section.Magic = kSectionMagic;
  section.StackPortID = 0;
  section.TotalNum = 0;
  FreeAll(section.MemPort);
}

}  // namespace cfg

}  // namespace swarm
