#pragma once

#include <algorithm>
#include <span>

#include "cfg/image.h"
#include "pub/board/device_type.h"

namespace swarm {

namespace cfg {

// Every entry of the list in which this model keeps its member ports.
inline std::span<be32> MemberPortList(STK_NVRAM_CFG_S& block) {
  if (STK_IsPortExtendDevice() == 1) return g_auiStackModePort;
  return block.MemPort;
}

// The entries of that list that the block counts, cut to the list's size.
inline std::span<be32> CountedMemberPorts(STK_NVRAM_CFG_S& block) {
  const std::span<be32> list = MemberPortList(block);
  return list.first(std::min<std::size_t>(block.TotalNum, list.size()));
}

}  // namespace cfg

}  // namespace swarm
