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

namespace parent {

// Whether a parent other than `stack_id` has a link up toward leaf `slot` on the fabric port. Such a link may not have
// reached the topology yet, so the leaf is not alone.
bool HasUpLinkOnOtherParent(u32 fabric_port, u32 slot, u32 stack_id);
// A leaf kept for such a link is deleted as alone once no fabric port has an up link toward it, unless the topology has
// found it again by then. The check runs whenever the link table loses a fabric port's last link.
void HoldAloneLeaf(u32 slot);
void ReleaseAloneLeaf(u32 slot);
void CheckHeldAloneLeaves();

}  // namespace parent

}  // namespace swarm
