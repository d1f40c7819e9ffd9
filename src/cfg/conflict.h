// Whether this member's configuration clashes with the stack's.
#pragma once

#include "base/types.h"

namespace swarm {

STK_API u32 g_uiCfgConflictFlag;
STK_API void STK_SetCfgConflictFlag();
STK_API u32 STK_GetCfgConflictFlag();
STK_API void STK_FreshCfgConflictFlag(u32 value);

// 1 when the conflict is to be shown on the console.
STK_API u32 g_uiCfgConflictPrintFlag;
STK_API void STK_SetCfgConflictPrintFlag();
STK_API u32 STK_GetCfgConflictPrintFlag();

// The management process's down reason for a member port's check result.
STK_API u32 STK_GetMngDownReason(u32 check_result);

}  // namespace swarm
