#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_PRLCM_PORT_LINK_INFO_S;
struct VSTK_PRLCM_PORT_LINK_S;

// A parent asks the master before it takes a new link up. `packet` is the leaf's detect request.
STK_API STK_ERRCODE VSTK_PRLCM_RequestMasterPortCheck(void* packet, const STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_MasterRecvPortCheck(u32 stack_port, const VSTK_PRLCM_PORT_LINK_INFO_S* request);
STK_API STK_ERRCODE VSTK_PRLCM_SlaveRecvPortCheck(void* packet);
// 1 when each parent still reaches one logical port of the leaf, and no two the same.
STK_API u32 VSTK_PRLCM_GlobalLogPortCheck(const VSTK_PRLCM_PORT_LINK_S* links,
                                          const VSTK_PRLCM_PORT_LINK_INFO_S* request);

// Takes checks, answers and reports alike, and relays what is for another parent.
STK_API STK_ERRCODE VSTK_PRLCM_RecvPortCheck(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_MasterProcLinkChg(void* packet);

}  // namespace swarm
