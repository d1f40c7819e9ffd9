#pragma once

#include "base/codes.h"

namespace swarm {

STK_API u32 g_uiCfgDifFlag;        // this member lost a merge and waits for its configuration to be saved
STK_API u32 g_uiCfgDifTimeOutCnt;  // steps of that wait
STK_API u32 g_uiCfgSaveStatus;     // the management process has said that it is saving
STK_API u32 g_uiFailCompeteFlag;   // the winner was running, so the leaves reboot too

// Starts the wait and asks the management process to save.
STK_API STK_ERRCODE STK_CheckSaveCfgReset();
STK_API void STK_PRO_CheckCfgDifferentTimer();
// Reads g_uiCfgDifFlag.
STK_API u32 STK_GetCompeteFailFlag();
// Sets g_uiFailCompeteFlag.
STK_API void STK_SetCompeteFailFlag();

namespace pro {

// Ends the wait: reboots the leaves if due, clears the flags and resets this member a second later.
void ResetAfterLostMerge();

}  // namespace pro

}  // namespace swarm
