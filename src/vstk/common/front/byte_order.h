#pragma once

#include "base/types.h"

namespace swarm {

// Packets are held in wire order on every CPU, so the converters have nothing to do.

STK_API void VSTK_DetectPktHostToNet(void* packet);
STK_API void VSTK_DetectPktNetToHost(void* packet);
STK_API void VSTK_LCM_PingPktHostToNet(void* packet);
STK_API void VSTK_LCM_PingPktNetToHost(void* packet);
STK_API void VSTK_LCM_NbrInfoPktHostToNet(void* packet);
STK_API void VSTK_LCM_NbrInfoPktNetToHost(void* packet);
STK_API void VSTK_PRO_AssignPktHostToNet(void* packet);
STK_API void VSTK_PRO_AssignPktNetToHost(void* packet);
STK_API void VSTK_PRO_RemoteInfoPktHostToNet(void* packet);
STK_API void VSTK_PRO_RemoteInfoPktNetToHost(void* packet);
STK_API void VSTK_PRO_NotifyRebootPktHostToNet(void* packet);
STK_API void VSTK_PRO_NotifyRebootPktNetToHost(void* packet);
STK_API void VSTK_PRO_ModIdArrageSynPktHostToNet(void* packet);
STK_API void VSTK_PRO_ModIdArrageSynPktNetToHost(void* packet);
STK_API void VSTK_PRO_CfgCheckPktHostToNet(void* packet);
STK_API void VSTK_PRO_CfgCheckPktNetToHost(void* packet);
STK_API void VSTK_PRO_LCHeartBeatPktHostToNet(void* packet);
STK_API void VSTK_PRO_LCHeartBeatPktNetToHost(void* packet);
STK_API void VSTK_PRO_SplitNotifyPktHostToNet(void* packet);
STK_API void VSTK_PRO_SplitNotifyPktNetToHost(void* packet);
STK_API void VSTK_PRO_RemoteOnlineHostToNet(void* packet);
STK_API void VSTK_PRO_RemoteOnlineNetToHost(void* packet);
STK_API void VSTK_PRO_OperPortHostToNet(void* packet);
STK_API void VSTK_PRO_OperPortNetToHost(void* packet);
STK_API void VSTK_PRO_ClearUpgStateHostToNet(void* packet);
STK_API void VSTK_PRO_ClearUpgStateNetToHost(void* packet);
STK_API void VSTK_PRO_NotifyUpgInfoHostToNet(void* packet);
STK_API void VSTK_PRO_NotifyUpgInfoNetToHost(void* packet);

}  // namespace swarm
