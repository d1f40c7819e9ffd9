#pragma once

#include "base/codes.h"

namespace swarm {

// Appends the adaptation layer's state to a diagnostic dump.
STK_API STK_ERRCODE STK_GetAdpGlobalVar(char* dump);
// Has the link manager log its ports and routes.
STK_API STK_ERRCODE STK_RecordPortAndRouteByOther();

}  // namespace swarm
