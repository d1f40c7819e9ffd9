#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_MEMBER_PORT_S;

// Any thread that sends may call these.

// The member that carries the logic port's control packets. It stays the same while it is healthy.
STK_API STK_ERRCODE VSTK_RMLCM_GetPhyportByLogPort(u8 logic_port, STK_PANEL_PORT* panel_port);
// The sending port toward that parent, or failing that toward any.
STK_API STK_ERRCODE VSTK_RMLCM_GetPortByDestSlot(u32 slot, STK_PANEL_PORT* panel_port);
// *member is NULL when none is protocol-up. *position is the number of members passed over.
STK_API STK_ERRCODE VSTK_RMLCM_SeekAvailableStackMemberPort(u8 logic_port, u32* position,
                                                            VSTK_RMLCM_MEMBER_PORT_S** member);
// 1 when the candidate's detect exchange is clearly fresher.
STK_API u32 VSTK_RMCLM_PhyPortChgCheck(const VSTK_RMLCM_MEMBER_PORT_S* current,
                                       const VSTK_RMLCM_MEMBER_PORT_S* candidate);

}  // namespace swarm
