#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_DETECT_BODY_S;

// The second stage of a link, once the leaf runs: joins or leaves the trunk and reports it.
STK_API void VSTK_PRLCM_PortStateChg(void* packet, STK_LCM_MEMPORT_S* member, const VSTK_DETECT_BODY_S* body);

}  // namespace swarm
