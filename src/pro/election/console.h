#pragma once

#include "base/types.h"

namespace swarm {

STK_API void STK_PRO_DumpBaseCfg2Console();
// The progress line of the election, on line-card direct-link boards only.
STK_API void STK_PRO_PrintLeftTime2Console();
STK_API void STK_PRO_PrintCompResult2Console();

namespace pro {

// False on the models that are not sold for stacking.
bool ShowsElectionOnConsole();

// Tells the operator why a configuration conflict kept this switch out of the stack.
void PrintCfgConflictAdvice();

}  // namespace pro

}  // namespace swarm
