#pragma once

#include "base/codes.h"

namespace swarm {

// Runs the duties that fall due within `ticks` ticks of 100 ms, each at most once.
STK_API STK_ERRCODE VSTK_PRLCM_TimerProc(u32 ticks);

// Every tick: starts the port initialisation or runs its next batch.
STK_API STK_ERRCODE VSTK_PRLCM_PortInitCheck();
// Every 500 ms.
STK_API STK_ERRCODE VSTK_PRLCM_FesStartCheck();
STK_API STK_ERRCODE VSTK_PRLCM_RunStateChgCheck();
// Every second.
STK_API STK_ERRCODE VSTK_PRLCM_CheckPortAlarmResume();
STK_API STK_ERRCODE VSTK_PRLCM_AlarmActiveWhenSwitchOver();

// Does nothing.
STK_API STK_ERRCODE VSTK_LCM_ReqVstackCfg(u32 state);

}  // namespace swarm
