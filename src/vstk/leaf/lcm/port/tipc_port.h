#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_MEMBER_PORT_S;

// The uplink for TIPC and unicast frames to a parent: named by chassis ID on a chassis leaf, else by slot.
STK_API STK_ERRCODE VSTK_LCM_GetPanelPortBySlotForTipc(u32 chassis_id, u32 slot, STK_PANEL_PORT* panel_port);
// The choice within one logic port, cached by parent board.
STK_API STK_ERRCODE VSTK_RMLCM_GetPhyPortForTipc(u32 board_slot, u32 logic_port, STK_PANEL_PORT* panel_port);
// 0 when the member is the cached port and healthy. Otherwise it may have become *best.
STK_API STK_ERRCODE VSTK_RMLCM_ComPhyPortForTipc(STK_PANEL_PORT cached, VSTK_RMLCM_MEMBER_PORT_S* member,
                                                 VSTK_RMLCM_MEMBER_PORT_S** best);
// Logs a change of port and hands out the new one.
STK_API STK_ERRCODE VSTK_RMLCM_PhyPortChgProc(u32 logic_port, STK_PANEL_PORT old_port,
                                              const VSTK_RMLCM_MEMBER_PORT_S* chosen, STK_PANEL_PORT* panel_port);

}  // namespace swarm
