// The one way out for stack packets.
#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

// Sends in the caller's thread. Completes the control block in the caller's packet, which may be sent again.
STK_API STK_ERRCODE STK_SendPacket(void* packet, u32 length);

// The out port by the send mode; the second also puts the own stack ID into it and checks its card.
STK_API STK_ERRCODE STK_GetSrcPanelPort(STK_CTRL_WORD_S* ctrl, STK_PANEL_PORT* port);
STK_API STK_ERRCODE STK_GetSrcUnitPort(STK_CTRL_WORD_S* ctrl, STK_PANEL_PORT* port);
STK_API STK_ERRCODE STK_CheckPreSendCond(STK_PANEL_PORT port);
// Gives the driver's own answer.
STK_API STK_ERRCODE STK_ADP_SendPacket(u32 nego_type, STK_PANEL_PORT port, u32 length, const u8* frame);

STK_API STK_ERRCODE STK_SendPacketDelayCheck();
// Where an older peer's packets would be adapted; none needs it.
STK_API void STK_ADP_ProcSndVerComFor3955(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head,
                                          const STK_CTRL_WORD_S* ctrl);

}  // namespace swarm
