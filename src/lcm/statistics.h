#pragma once

#include "base/types.h"

namespace swarm {

struct STK_LCM_STATISTIC_S;

STK_API STK_LCM_STATISTIC_S* g_pstStatictisInfo;
STK_API STK_LCM_STATISTIC_S* STK_LCM_GetStatistic();

// Every second. A source that cannot be read leaves its old copy.
STK_API void STK_LCM_SetStatistic();

}  // namespace swarm
