#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// The checks of a detect request, whose control block `packet` is. A failed one leaves its verdict in the member
// record.

// The whole chain.
STK_API STK_ERRCODE VSTK_PRLCM_LinkPortCheck(void* packet, STK_LCM_MEMPORT_S* member);

STK_API STK_ERRCODE VSTK_PRLCM_LocalInfoCheck(void* packet, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_LocalBaseInfoCheck(void* packet, STK_LCM_MEMPORT_S* member);
// Holds the sender against the fabric port's members that are up.
STK_API STK_ERRCODE VSTK_PRLCM_LocalInfoMacCheck(void* packet, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_PeerInfoCheck(void* packet, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_PortProCheck(void* packet, STK_LCM_MEMPORT_S* member);
// Holds the sender against its slot's pre-configuration.
STK_API STK_ERRCODE VSTK_PRLCM_BindCfgCheck(void* packet, STK_LCM_MEMPORT_S* member);
// Holds the sender against the link table. Any parent but the master needs the master's word.
STK_API STK_ERRCODE VSTK_PRLCM_GlobalMacInfoCheck(void* packet, STK_LCM_MEMPORT_S* member);

}  // namespace swarm
