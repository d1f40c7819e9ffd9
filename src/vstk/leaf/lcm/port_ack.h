#pragma once

#include "base/panel_port.h"
#include "cfg/ports/interface_name.h"
#include "pub/mng/port_config_message.h"
#include "pub/mng/reports.h"

namespace swarm::leaf {

// Tells the management process which mode an uplink now has.
inline void AcknowledgePortMode(STK_PANEL_PORT port, lcm::PortMode mode) {
  STACKMNG_PORT_CFG_CHG_S change{};
  change.ProtChgMode = mode;
  change.PanelPort = port;
  STK_GetShowNameFromPanelPort(port, change.Ifname, PanelPort(port).Slot());
  STK_SendPortCfgChgAck(&change);
}

}  // namespace swarm::leaf
