#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Seconds in which the configuration request was due. Never reset.
STK_API u32 g_uiLeafCfgRequestTimtOutCnt;

// Runs in the timer signal: only posts the tick.
STK_API void VSTK_RMPRO_TimerHander();
STK_API STK_ERRCODE VSTK_RMPRO_TimerMsgProc(void* queued);
// One 100 ms tick.
STK_API void VSTK_RMPRO_TimerProcess();
// Once a second: each resets a running leaf that has not heard the master for over a minute.
STK_API void VSTK_RMPRO_SPDULostTimerOverCheck();
STK_API STK_ERRCODE VSTK_RMPRO_HeartBeatACKTimerOverCheck();

}  // namespace swarm
