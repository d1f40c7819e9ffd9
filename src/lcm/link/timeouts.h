#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_STACKPORT_S;

// Every 500 ms: the detect time-outs of the member ports, then the hello time-out of each stack port.
STK_API STK_ERRCODE STK_LCM_TimeoutCheck();
// `index` is the stack port - 1.
STK_API STK_ERRCODE STK_LCM_MemportDetectTimeCheck(STK_LCM_STACKPORT_S* port, u32 net, u8 index);

}  // namespace swarm
