#pragma once

#include "base/codes.h"

namespace swarm {

STK_API STK_ERRCODE STK_PRO_GlobalVarInit();
// Withdraws the records. Their storage stays, since other threads may still be reading it.
STK_API void STK_PRO_GlobalVarFree();

// Gives the records their start values: every switch starts as the electing master of a stack of one.
STK_API STK_ERRCODE STK_PRO_StackCfgInit();
STK_API STK_ERRCODE STK_PRO_MacCfgInit();
STK_API STK_ERRCODE STK_PRO_InitCfgForChassis();

}  // namespace swarm
