#pragma once

#include "base/types.h"

namespace swarm {

// Advances the counter. 1 on its first call and then on every period-th; a period of 0 never prints.
STK_API u32 VSTK_RMLCM_IsPrintFlag(u32* counter, u32 period);

}  // namespace swarm
