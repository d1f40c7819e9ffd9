#pragma once

#include "base/codes.h"

namespace swarm {

// The own fabric ports, in the debug log.
STK_API void VSTK_ADP_PrintAllCofigInfo();

// The fabric configuration and the adaptation's state: whole for the diagnostic dump, in short for the debug log.
STK_API STK_ERRCODE VSTK_ADP_GetDiagDumpCfg(char* buffer);
STK_API STK_ERRCODE VSTK_ADP_PrintDiagDumpToLog();

}  // namespace swarm
