#pragma once

#include "base/codes.h"

namespace swarm {

struct VSTK_PRLCM_ALL_PORT_LINK_S;
struct VSTK_PRLCM_LINK_SYNC_S;
struct VSTK_PRLCM_PORT_LINK_INFO_S;
struct VSTK_PRLCM_PORT_LINK_S;

// The master enters a report and sends its whole table to the other parents.
STK_API STK_ERRCODE VSTK_PRLCM_MasterPortStateChg(const VSTK_PRLCM_PORT_LINK_INFO_S* report);
// Stops repeating a sync of this board's own change.
STK_API STK_ERRCODE VSTK_PRLCM_LinkResendMsgProc(const VSTK_PRLCM_LINK_SYNC_S* sync);

STK_API STK_ERRCODE VSTK_PRLCM_RecvLinkInfoSync(void* packet, u32 length);
// Takes the master's table over, but keeps the confirmations of ports that are not up yet.
STK_API STK_ERRCODE VSTK_PRLC_SlaveUpdateAllLink(const VSTK_PRLCM_LINK_SYNC_S* sync, VSTK_PRLCM_ALL_PORT_LINK_S* table);
STK_API STK_ERRCODE VSTK_PRLCM_ClearAllLinkRepeatPort(VSTK_PRLCM_PORT_LINK_S* links);
// The reporter holds its port against the master's verdict.
STK_API STK_ERRCODE VSTK_PRLCM_SlaveLinkSyncProc(const VSTK_PRLCM_LINK_SYNC_S* sync);

}  // namespace swarm
