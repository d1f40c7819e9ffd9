#pragma once

#include "base/codes.h"
#include "base/wire.h"

namespace swarm {

// Auto-provisioning: the management process lets an unconfigured switch find out whether it is a fabric leaf.

namespace lcm {

enum AutoResult : u32 { kStopNegotiation = 0, kStartNegotiation = 1 };

struct AutoResultMessage {
  be32 AutoResult;
};

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_RcvAutoResult(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_AutoNegoChangeRole(u32 result);
// 1 while the negotiation runs. It starts one that has only been waiting for the ports to be settled.
STK_API u32 STK_LCM_IsStartPoap();

}  // namespace swarm
