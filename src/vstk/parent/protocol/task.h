#pragma once

#include "base/codes.h"
#include "vstk/common/protocol_task.h"

namespace swarm {

struct STK_CTRL_WORD_S;

STK_API VSTK_PRPRO_TASK_INFO_S* g_stVstkSwitchLocalTaskInfo;

STK_API STK_ERRCODE VSTK_PRPRO_Init();
STK_API STK_ERRCODE VSTK_PRPRO_GlobalVarInit();
STK_API void VSTK_PRPRO_GlobalVarFree();
STK_API STK_ERRCODE VSTK_PRPRO_StackCfgInit();
STK_API STK_ERRCODE VSTK_PRPRO_InitMsgQue();

// NULL before the init.
STK_API VSTK_PRPRO_TASK_INFO_S* VSTK_PRPRO_GetProThreadInfo();
// These two answer kProNoMemory before the init.
STK_API u32 VSTK_PRPRO_GetRecvPacketQueueID();
STK_API u32 VSTK_PRPRO_GetHeartbeatPacketQueueID();

// Handles at most one tick and one packet. `buffer` has room for a whole queue message.
STK_API STK_ERRCODE VSTK_PRPRO_ThreadRxUnit(void* buffer, u32* heartbeat);
// Runs in the timer's signal context.
STK_API void VSTK_PRPRO_TimerHander();
STK_API STK_ERRCODE VSTK_PRPRO_TimerMsgProc(const void* message);
STK_API void VSTK_PRPRO_TimerProcess();

STK_API void VSTK_PRPRO_FillPacketHead(STK_CTRL_WORD_S* ctrl);

STK_API void VSTK_PRPRO_DiagLogDumpThreadInfo(char* buffer);
// Writes the same lines to the debug log.
STK_API void VSTK_PRPRO_GetDiagLogDumpThreadInfo();

}  // namespace swarm
