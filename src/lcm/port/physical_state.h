#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// Every 500 ms: follows the physical link of every member port. Here `index` is the stack port - 1.
STK_API STK_ERRCODE STK_LCM_TorPortPhyStateCheck();
STK_API void STK_LCM_TorPortPhyStateCheckFur(u32 state, u32 index, STK_LCM_MEMPORT_S* member);
// Forces the stack type again on a port that has sent 400 detects and heard next to none.
STK_API void STK_LCM_CheckPortType(STK_LCM_MEMPORT_S* member);

// The same for the ports of a chassis's main control boards. The timer does not run it.
STK_API STK_ERRCODE STK_LCM_PortPhyStateCheck();
STK_API STK_ERRCODE STK_PortPhyStateChangedPro(const STK_LCM_MEMPORT_S* member, u32* state);
STK_API void STK_PortStateFromUpToDownProcess(STK_LCM_MEMPORT_S* member, u32 net, u32 index);
STK_API void STK_LCM_PortStateChgResend();

}  // namespace swarm
