#pragma once

#include "adp/port/chip_port.h"
#include "base/panel_port.h"
#include "base/types.h"
#include "vstk/leaf/lcm/member_port.h"

namespace swarm {

namespace leaf {

struct LocatedMember {
  u8 logic_port = 0;
  Member* member = nullptr;

  explicit operator bool() const { return member != nullptr; }
};

// VSTK_RMLCM_GetPhyportpointer, with NULL for a failure. The logic port may be outside input.
Member* FindMember(u32 logic_port, STK_PANEL_PORT panel_port);
// In the first logic port that holds it.
LocatedMember FindMember(STK_PANEL_PORT panel_port);
// The same for a port that the management process names: a port that is no member is logged.
LocatedMember FindCommandedMember(STK_PANEL_PORT panel_port);

// kNoUnit for a panel port that cannot be converted.
inline u8 UnitOf(STK_PANEL_PORT panel_port) { return adp::ChipPortOf(panel_port).Unit; }

}  // namespace leaf

}  // namespace swarm
