#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_PKT_S;

// Builds the leaf of a switch that does not know its mode yet, so that it can look for parents.
STK_API STK_ERRCODE VSTK_RMLCM_StartNegotiation();
STK_API STK_ERRCODE VSTK_LCM_StopNegotiation();
// A parent has answered: starts the leaf protocol, or resets a switch that already runs as a stack member.
STK_API STK_ERRCODE VSTK_RMLCM_LTFNegotiationProc(const VSTK_DETECT_PKT_S* request);
// Once a second: at the time limit the switch goes on as a stack switch.
STK_API STK_ERRCODE VSTK_RMLCM_LTFNegoTimeOutCheck();
// Goes on as a stack switch when the leaf cannot be built.
STK_API STK_ERRCODE VSTK_RMLCM_FailedStartNego();
// Tells the management process of a box that the switch is about to restart as a leaf.
STK_API STK_ERRCODE VSTK_RMLCM_ReportNegotiation();

namespace leaf {

inline constexpr u32 kNegotiationLimitSeconds = 40;

}  // namespace leaf

}  // namespace swarm
