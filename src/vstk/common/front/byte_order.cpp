#include "vstk/common/front/byte_order.h"

namespace swarm {

void VSTK_DetectPktHostToNet(void*) {}
void VSTK_DetectPktNetToHost(void*) {}
void VSTK_LCM_PingPktHostToNet(void*) {}
void VSTK_LCM_PingPktNetToHost(void*) {}
void VSTK_LCM_NbrInfoPktHostToNet(void*) {}
void VSTK_LCM_NbrInfoPktNetToHost(void*) {}
void VSTK_PRO_AssignPktHostToNet(void*) {}
void VSTK_PRO_AssignPktNetToHost(void*) {}
void VSTK_PRO_RemoteInfoPktHostToNet(void*) {}
void VSTK_PRO_RemoteInfoPktNetToHost(void*) {}
void VSTK_PRO_NotifyRebootPktHostToNet(void*) {}
void VSTK_PRO_NotifyRebootPktNetToHost(void*) {}
void VSTK_PRO_ModIdArrageSynPktHostToNet(void*) {}
void VSTK_PRO_ModIdArrageSynPktNetToHost(void*) {}
void VSTK_PRO_CfgCheckPktHostToNet(void*) {}
void VSTK_PRO_CfgCheckPktNetToHost(void*) {}
void VSTK_PRO_LCHeartBeatPktHostToNet(void*) {}
void VSTK_PRO_LCHeartBeatPktNetToHost(void*) {}
void VSTK_PRO_SplitNotifyPktHostToNet(void*) {}
void VSTK_PRO_SplitNotifyPktNetToHost(void*) {}
void VSTK_PRO_RemoteOnlineHostToNet(void*) {}
void VSTK_PRO_RemoteOnlineNetToHost(void*) {}
void VSTK_PRO_OperPortHostToNet(void*) {}
void VSTK_PRO_OperPortNetToHost(void*) {}
void VSTK_PRO_ClearUpgStateHostToNet(void*) {}
void VSTK_PRO_ClearUpgStateNetToHost(void*) {}
void VSTK_PRO_NotifyUpgInfoHostToNet(void*) {}
void VSTK_PRO_NotifyUpgInfoNetToHost(void*) {}

}  // namespace swarm
