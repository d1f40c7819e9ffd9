#pragma once

#include "base/codes.h"

namespace swarm {

namespace parent {

enum StartState : u32 { kNotStarted = 1, kStarted = 2 };

}  // namespace parent

STK_API u32 g_uiVSTKEnable;
STK_API u32 g_uiVstkStart;

// Builds the local record, the topology store and the queues. A second call starts afresh.
STK_API STK_ERRCODE VSTK_PRLCM_Init();
STK_API STK_ERRCODE VSTK_PRLCM_GlobalVarInit();
STK_API STK_ERRCODE VSTK_PRLCM_GlobalVarFree();

// Runs the init unless the link manager has been started.
STK_API STK_ERRCODE VSTK_PRLCM_IsStartVstack();
STK_API u32 VSTK_PRLCM_VstkStartOK();
STK_API void VSTK_PRLCM_SetEnableFlag(u32 enable);
STK_API u32 VSTK_PRLCM_GetEnableFlag();

}  // namespace swarm
