#include "vstk/leaf/lcm/member_search.h"

#include "base/log.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm::leaf {

Member* FindMember(u32 logic_port, STK_PANEL_PORT panel_port) {
  if (!IsLogicPortId(logic_port)) return nullptr;
  Member* member = nullptr;
  return VSTK_RMLCM_GetPhyportpointer(static_cast<u8>(logic_port), panel_port, &member) == kOk ? member : nullptr;
}

LocatedMember FindMember(STK_PANEL_PORT panel_port) {
  for (u32 number : LogicPortIds()) {
    if (Member* member = FindMember(number, panel_port)) return {static_cast<u8>(number), member};
  }
  return {};
}

LocatedMember FindCommandedMember(STK_PANEL_PORT panel_port) {
  u8 logic_port = 0;
  u32 state = 0;
  if (VSTK_RMLCM_GetStackportByPhyport(panel_port, &logic_port, &state) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get stackport, PanelPort: %x\r\n", panel_port);
    return {};
  }
  Member* member = FindMember(logic_port, panel_port);
  if (member == nullptr) log::Debug("[INFO][LCM]  : Failed to get phyport, PanelPort: %x\r\n", panel_port);
  return {logic_port, member};
}

}  // namespace swarm::leaf
