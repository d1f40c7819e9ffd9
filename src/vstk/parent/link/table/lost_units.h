#pragma once

#include "base/codes.h"

namespace swarm {

namespace lcm {
struct AloneList;
}
struct VSTK_PRLCM_PORT_LINK_S;

// Removes the links of lost parents and leaves from the table.
STK_API STK_ERRCODE VSTK_PRLCM_UpdateLinkForNbrLost(const lcm::AloneList* lost);
STK_API STK_ERRCODE VSTK_PRLCM_RemoteLostProc(u32 fabric_port, VSTK_PRLCM_PORT_LINK_S* links);
STK_API STK_ERRCODE VSTK_PRLCM_OhterParLostProc(u32 stack_id, u32 fabric_port, VSTK_PRLCM_PORT_LINK_S* links);
// 1 on the master, and on a standby that has lost the master.
STK_API u32 VSTK_PRLCM_NeedSyncLinkForNbrLost(const lcm::AloneList* lost);

}  // namespace swarm
