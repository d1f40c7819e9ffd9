#pragma once

#include "base/panel_port.h"
#include "base/ranges.h"
#include "base/types.h"
#include "vstk/common/chip/port_list.h"

namespace swarm {

namespace leaf {

// The counted entries of the uplink port list, empty ones included.
inline Entries<STK_PANEL_PORT> UplinkEntries(VSTK_GLOBAL_PORT_S& list) {
  return {list.PanelPort, list.PortCnt < vstk::kMaxUplinkPorts ? list.PortCnt : vstk::kMaxUplinkPorts};
}

// The uplink ports before the first entry that holds kInvalidPort.
inline Entries<STK_PANEL_PORT> Uplinks(VSTK_GLOBAL_PORT_S& list) {
  const u32 counted = UplinkEntries(list).count;
  u32 count = 0;
  while (count < counted && list.PanelPort[count] != kInvalidPort) ++count;
  return {list.PanelPort, count};
}

}  // namespace leaf

}  // namespace swarm
