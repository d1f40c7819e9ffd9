#pragma once

#include "base/codes.h"

namespace swarm {

// Runs in the timer's context: it only posts the tick.
STK_API void STK_PRO_TimerHander();
STK_API STK_ERRCODE STK_PRO_TimerMsgProc(void* message, u32 length);
STK_API void STK_PRO_TimerProcess(u32 unused);
// Serves the resend lists. kOk when this tick is a protocol step (once a second).
STK_API STK_ERRCODE STK_PRO_TimerProcessCheck(u32 tick);
STK_API void STK_PRO_TimerFurtherProcess();
STK_API void STK_PRO_StandbyToMasterLog();

}  // namespace swarm
