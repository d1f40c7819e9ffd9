#pragma once

#include "base/codes.h"

namespace swarm {

// The module-ID table in the debug log.
STK_API STK_ERRCODE VSTK_PRO_PrintCurrentModInfo();
STK_API void VSTK_PRO_ShowModInfo();

STK_API STK_ERRCODE VSTK_PRO_DiagLogDumpGlobleModInfo(char* buffer);

}  // namespace swarm
