#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_MEMBER_PORT_S;

// The neighbours that exist, packed from entry 0 in logic-port order.
struct VSTK_RMLCM_ALL_NBR_INFO_S {
  Mac NbrMac[2];
  u8 NbrExist[2];
  u32 NbrState[2];
  u32 NbrPRStack[2];
  u32 NbrLogicPort[2];
  u32 RMSlot;
};

// Any thread may call these. Members are matched on the low 16 bits of the panel port.

// 1 when the number can be a fabric port of this leaf's kind of parent.
STK_API u32 VSTK_RMLCM_IsFabricPortLegal(u32 fabric_port);
// Leaves *member alone when the logic port does not hold the port.
STK_API STK_ERRCODE VSTK_RMLCM_GetPhyportpointer(u8 logic_port, STK_PANEL_PORT panel_port,
                                                 VSTK_RMLCM_MEMBER_PORT_S** member);
// The member's protocol state.
STK_API STK_ERRCODE VSTK_RMLCM_GetPhyPortState(STK_PANEL_PORT panel_port, u32* state);
// The same, with a log line and another code for a port that is no member.
STK_API STK_ERRCODE VSTK_RMLCM_GetMemportStateByPhyport(STK_PANEL_PORT panel_port, u32* state);
// The port's logic port and that logic port's protocol state (not the member's).
STK_API STK_ERRCODE VSTK_RMLCM_GetStackportByPhyport(STK_PANEL_PORT panel_port, u8* logic_port, u32* state);
STK_API STK_ERRCODE VSTK_RMLCM_GetMemportReportStateByPhyport(STK_PANEL_PORT panel_port, u32* report_state);
// The protocol state of one logic port.
STK_API STK_ERRCODE VSTK_RMLCM_GetStackportState(u32 logic_port, u32* state);
// *state is 1 when any logic port is protocol-up.
STK_API STK_ERRCODE VSTK_RMLCM_GetLogPortState(u32* state);
// The logic port whose parent has that stack ID.
STK_API STK_ERRCODE VSTK_RMLCM_GetLogPortByDestSlot(u32 slot, u32* logic_port);
// The caller zeroes *neighbours.
STK_API STK_ERRCODE VSTK_RMLCM_GetAllNbrInfo(VSTK_RMLCM_ALL_NBR_INFO_S* neighbours, u32* count);

}  // namespace swarm
