// Which way a member lies, by the link manager's route table.
#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/stack_limits.h"

namespace swarm {

// The stack port last found toward each member, and the number of look-ups that found none.
STK_API u32 g_ulPreSlotPort[kMaxMembers + 1];
STK_API u32 g_ulGetDstModCount;

STK_API STK_ERRCODE STK_GetStackportByDestSlot(u32 member, u8* stack_port);
// adp::kPortNotFound when no stack port leads to the member.
STK_API STK_ERRCODE STK_GetPortBaseDestStackID(u32 member, STK_PANEL_PORT* port);

}  // namespace swarm
