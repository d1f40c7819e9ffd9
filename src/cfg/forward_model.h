// How the fabric forwards.
#pragma once

#include "base/codes.h"

namespace swarm {

enum STK_FORWARD_MODEL_E : u32 { kForwardDistributed = 0, kForwardCentralized = 1, kForwardHybrid = 2 };

STK_API u32 g_uiAdpForwardModel;
STK_API const char g_szForwardModel[3][12];

STK_API STK_ERRCODE STK_ADP_InitForwarModel();
STK_API STK_ERRCODE STK_ADP_SetForwardModel(u32 model);
STK_API STK_ERRCODE STK_ADP_SetForwardEnv(const char* text);
// A parent's own model, or the one that a leaf has learnt.
STK_API u32 STK_ADP_GetForwardModel();
STK_API const char* STK_ADP_GetForwardModelStr(u32 model);

}  // namespace swarm
