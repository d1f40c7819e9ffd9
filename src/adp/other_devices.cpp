#include "adp/other_devices.h"

namespace swarm {

STK_ERRCODE STK_SendCMPacket(void*, u32) { return kOk; }
u32 STK_DUNE_RecvPacket(u32, u8*, u32, const platform::RxInfo*, u32) { return 0; }
STK_ERRCODE STK_DUNE_PortDelMCGroup(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_PanelPortAddDelTipcGroup(STK_PANEL_PORT, u32, u32) { return kOk; }
STK_ERRCODE STK_PortAddMCGroup(STK_PANEL_PORT) { return kOk; }
STK_ERRCODE STK_PortDelMCGroup(STK_PANEL_PORT) { return kOk; }
STK_ERRCODE STK_DelPhyPortInVlan(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_SetPortAttribute(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_SetPortType2Direction(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_PortAddDelInvalidQue(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_SetQosSchMod(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_ProcQueBombFlag(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_SetTrunkOfMemPort(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_SetUCHashModeByDestSlot(u32, u32, u32) { return kOk; }
STK_ERRCODE STK_ADP_SetRouteTblOfPort(STK_PANEL_PORT, u32, u32, u32) { return kOk; }
STK_ERRCODE STK_ADP_UpdateRouteOfPort(STK_PANEL_PORT, u32, u32) { return kOk; }
STK_ERRCODE STK_ADP_FloodLoopCheck(STK_PANEL_PORT, u32, u32, u32*) { return kOk; }
STK_ERRCODE STK_ADP_CreateAdpThread() { return kOk; }
STK_ERRCODE STK_SetForceFwdFlag(u32) { return kOk; }
void STK_PortPhyDownSort(STK_PANEL_PORT) {}
STK_ERRCODE STK_UpdateAllModForTblOfPort() { return kOk; }
STK_ERRCODE STK_GetSysPort() { return kOk; }
STK_ERRCODE STK_TrunkAddSysPort() { return kOk; }
STK_ERRCODE STK_TrunkDelSysPort() { return kOk; }
STK_ERRCODE STK_TrunkAddMCGroup() { return kOk; }
STK_ERRCODE STK_AddOrDelTrunkFromVlan() { return kOk; }
STK_ERRCODE STK_SetPortForward() { return kOk; }
void STK_RegVlanCreateFuncToSDK() {}

STK_ERRCODE STK_SetPeerTMDomain(STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_GetPeerSysPortAndDomain(STK_PANEL_PORT, u32*, u32*) { return kOk; }
STK_ERRCODE STK_ProcInaccessibleTMDomain(STK_PANEL_PORT, u32, u32, u32) { return kOk; }

STK_ERRCODE STK_NP_SetStkSchMode(u32, u32, u32) { return kOk; }

i32 STK_FCM_GetMsgThreadQueueID() { return 0; }
void STK_GetPipeFd(int*) {}
STK_ERRCODE STK_GetInteriorMac(u32, u32, u32, Mac*) { return kOk; }
STK_ERRCODE STK_GetAllSelfMod(u32, u32*, u32*) { return kOk; }
STK_ERRCODE STK_GetCpuPortTBTP(be16*) { return kOk; }
STK_ERRCODE STK_GetLPUPresentState() { return kOk; }
STK_ERRCODE STK_NoticeDrvSipStateChangePro(u32, STK_PANEL_PORT, u32) { return kOk; }
STK_ERRCODE STK_PRO_SendConflictFlagToSlave() { return kOk; }
STK_ERRCODE STK_RefreshPanelPortInfoInNvram(u32, u32, u32) { return kOk; }
void STK_InitLogGlobalVar() {}

STK_ERRCODE STK_SetOverrideUnitPort(u32, u32, u32, u32) { return kOk; }
STK_ERRCODE STK_SetFloodBlock(u32) { return kOk; }
STK_ERRCODE VSTK_TOPO_LeafLinkOverFullCheck(u32, u32*) { return kOk; }
u32 VSTK_TOPO_QueryNodeIsExist() { return 0; }

u32 STK_GetTrapOrCpuQueueState(STK_PANEL_PORT) { return 0; }
u32 STK_GetTrapAndCpuQueueState() { return 0; }
STK_ERRCODE STK_CheckTrapRecvPktStatInfo() { return kOk; }
STK_ERRCODE STK_GetAdpPktStatInfo() { return kOk; }
u32 STK_GetCurRecvPktAlarmState() { return 0; }
STK_ERRCODE STK_SetCurRecvPktAlarmState() { return kOk; }
STK_ERRCODE STK_GetPortTable() { return kOk; }
STK_ERRCODE STK_GetStatInfoByPort() { return kOk; }
void STK_InitPortStatInfo() {}
void STK_ReadAndSortPortStatInfo() {}
void STK_PrintPpctTableAndStat() {}

}  // namespace swarm
