#pragma once

#include "base/codes.h"
#include "lcm/member_port.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {

// The troubleshooting items about ports that are down. `action` is a pub::TroubleAction.

namespace lcm {

// The member ports that are both protocol-down and physically down, by stack port - 1.
struct DownPorts {
  u32 Count[kStackPortCount];
  STK_PANEL_PORT Port[kStackPortCount][kMaxMemberPorts];
};

// "The interface Stack-Port is down." False without memory.
bool WriteStackPortTrouble(u32 stack_id, u32 stack_port, u32 action);

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_GetAllMemPortPhyState(lcm::DownPorts* down);

// A member port is physically down.
STK_API void STK_LCM_SetPortTroubleShoot(u32 stack_port, STK_PANEL_PORT port, u32 stack_id, u32 action);
// Raises or clears the same after a change of the port's role, and raises it for all once forwarding has started.
STK_API void STK_LCM_PortCfgChg2Troubshoot(STK_PANEL_PORT port, u32 logic_port);
STK_API void STK_StartWorkSetTroubleShooting(u32 stack_id);

// A card port cannot be a stack member port.
STK_API void STK_LCM_SetCardPortTroubleShoot(STK_PANEL_PORT port, u32 stack_id, u32 action);

}  // namespace swarm
