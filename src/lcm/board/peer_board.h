#pragma once

#include "lcm/stack_port.h"

namespace swarm::lcm {

// The two boards of a chassis name a port alike, so between them it is matched on all its bits.
inline STK_LCM_MEMPORT_S* FindExactMember(const STK_LCM_STACKPORT_S& record, STK_PANEL_PORT port) {
  for (STK_LCM_MEMPORT_S& member : Members(record)) {
    if (member.PanelPort == port) return &member;
  }
  return nullptr;
}

}  // namespace swarm::lcm
