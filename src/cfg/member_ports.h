#pragma once

#include <algorithm>
#include <span>

#include "base/model.h"
#include "cfg/image.h"

namespace swarm {

namespace cfg {

// Every entry of the list in which this model keeps its member ports.
inline std::span<be32> MemberPortList(STK_NVRAM_CFG_S& block) {
  if (Model().IsPortExtended()) return g_auiStackModePort;
  return block.MemPort;
}

// The entries of that list that the block counts, cut to the list's size.
inline std::span<be32> CountedMemberPorts(STK_NVRAM_CFG_S& block) {
  const std::span<be32> list = MemberPortList(block);
  return list.first(std::min<std::size_t>(block.TotalNum, list.size()));
}

}  // namespace cfg

}  // namespace swarm
