#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct VSTK_PRLCM_PORT_LINK_INFO_S;

// The master enters a report. A fabric port that leads to another leaf refuses it.
STK_API STK_ERRCODE VSTK_PRLCM_MasterUpdateLinkInfo(const VSTK_PRLCM_PORT_LINK_INFO_S* report);
STK_API STK_ERRCODE VSTK_PRLCM_MasterLinkUpProc(const VSTK_PRLCM_PORT_LINK_INFO_S* report);

STK_API u32 VSTK_PRLCM_CheckIfPortUPIsRecorded(u32 fabric_port, STK_PANEL_PORT port);
// The board type of the leaf behind a port.
STK_API STK_ERRCODE VSTK_PRLCM_GetPeerBoardType(STK_PANEL_PORT port, u32* board_type);

}  // namespace swarm
