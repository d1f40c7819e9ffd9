#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_PRLCM_FABRIC_PORT_S;

// Every 500 ms: follows the physical state of the member ports.
STK_API STK_ERRCODE VSTK_PRLCM_PortPhyStateCheck();
STK_API STK_ERRCODE VSTK_PRLCM_PortUpdateWaitTime(STK_LCM_MEMPORT_S* member);

// Every 500 ms: takes down the member ports whose detect packets stay away. `index` is the fabric port - 1.
STK_API STK_ERRCODE VSTK_PRLCM_TimeOutCheck();
STK_API STK_ERRCODE VSTK_PRLCM_MemportDetectTimeCheck(u8 index, VSTK_PRLCM_FABRIC_PORT_S* port);

}  // namespace swarm
