#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_PRLCM_FABRIC_PORT_S;

// The choice of the member port that a packet leaves by. It runs in the sender's thread. The last choice is kept while
// it is healthy; a port with CRC errors is still better than one that misses detect packets.

STK_API STK_ERRCODE VSTK_PRLCM_GetPhyportByLogPort(u32 fabric_port, STK_PANEL_PORT* port);
STK_API STK_ERRCODE VSTK_PRLCM_SeekAvailableStackMemberPort(u32 fabric_port, u32* index, STK_LCM_MEMPORT_S** member);
// 1 when the candidate misses clearly fewer detect packets.
STK_API u32 VSTK_PRCLM_PhyPortChgCheck(const STK_LCM_MEMPORT_S* current, const STK_LCM_MEMPORT_S* candidate);

STK_API STK_ERRCODE VTK_PRLCM_GetLogPortByDestSlot(u32 slot, u8* logic_port);
STK_API STK_ERRCODE VSTK_PRLCM_GetPortByDestSlot(u32 slot, STK_PANEL_PORT* port);
// Records the choice and writes it to `port`.
STK_API STK_ERRCODE VSTK_PRLCM_ProcAfterSelectPort(VSTK_PRLCM_FABRIC_PORT_S* fabric_port, STK_PANEL_PORT* port,
                                                   const STK_LCM_MEMPORT_S* chosen);

}  // namespace swarm
