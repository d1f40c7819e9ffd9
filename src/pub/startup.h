#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// The library's entry: the host runs it once, as the body of its stack thread. Once it has returned, the library lives
// on in its threads, its timer and the callbacks that it registered.
STK_API STK_ERRCODE STK_Entry();

STK_API STK_ERRCODE STK_ADP_Init();
STK_API STK_ERRCODE STK_AdpDeviceType();
STK_API void STK_InitGetSysMac(u32 stack_id);
STK_API void STK_CfgSyncProc();
STK_API STK_ERRCODE STK_GlobalCfgSet();
STK_API STK_ERRCODE STK_SetStackIdToDrv();
STK_API void STK_SaveCfgEnvFor3955();
STK_API STK_ERRCODE STK_LCM_FCM_PRO_ThreeStagesInit(u32 switch_mode);

// Leaves the board with a defined stack identity, so that the host can run on without the stack.
STK_API void STK_InitFailFunc();

// Called by the host.
STK_API void STK_InitMemEnvToDrv();
STK_API void STK_InitMemEnvToDrvToLog(u32 result);
STK_API STK_ERRCODE STACK_NotifyChassisAndSlotToSRV();

namespace pub {

// The link manager and the protocol start side by side, a stage at a time.
enum InitStage : u32 { kStageAllocate = 0, kStageRestore = 1, kStageThreads = 2 };

}  // namespace pub

}  // namespace swarm
