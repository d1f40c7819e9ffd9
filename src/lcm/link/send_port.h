#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/stack_limits.h"

namespace swarm {

// Which member port a packet for a stack port leaves on. Runs in whichever thread sends.

struct STK_LCM_MEMPORT_S;

STK_API u32 g_uiSendPortChooseCnt;
STK_API STK_PANEL_PORT g_auiSendPort[kStackPortCount];  // the last choice, by stack port - 1

STK_API STK_ERRCODE STK_GetAvailablePhyportByStackport(u8 stack_port, STK_PANEL_PORT* port);
// Walks the list from `head`; *choice stays null when no port is protocol-up.
STK_API STK_ERRCODE STK_ChoosePortPrinciple(u8 stack_port, STK_LCM_MEMPORT_S* head, STK_PANEL_PORT hello_port,
                                            STK_LCM_MEMPORT_S** choice);
// Puts the candidate into *slot when it is the better one. 0 ends the walk, lcm::kKeepLooking goes on.
STK_API STK_ERRCODE STK_LCM_ChoosePortCheck(u8 stack_port, STK_LCM_MEMPORT_S* candidate, STK_PANEL_PORT hello_port,
                                            STK_LCM_MEMPORT_S** slot);

namespace lcm {

inline constexpr STK_ERRCODE kKeepLooking = 0x62;

}  // namespace lcm

}  // namespace swarm
