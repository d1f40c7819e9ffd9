// Entry points whose work belongs to other kinds of device. They exist so that callers need not ask which kind this is:
// each gives 0 or nothing, and leaves what its pointers point to as the caller set it.
#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "base/wire.h"
#include "platform/chip_frames.h"

namespace swarm {

// Cell-fabric chips.
STK_API STK_ERRCODE STK_SendCMPacket(void* packet, u32 length);
STK_API u32 STK_DUNE_RecvPacket(u32 unit, u8* frame, u32 length, const platform::RxInfo* info, u32 cookie);
STK_API STK_ERRCODE STK_DUNE_PortDelMCGroup(STK_PANEL_PORT port, u32 group);
STK_API STK_ERRCODE STK_PanelPortAddDelTipcGroup(STK_PANEL_PORT port, u32 group, u32 operation);
STK_API STK_ERRCODE STK_PortAddMCGroup(STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_PortDelMCGroup(STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_DelPhyPortInVlan(STK_PANEL_PORT port, u32 vlan);
STK_API STK_ERRCODE STK_SetPortAttribute(STK_PANEL_PORT port, u32 attribute);
STK_API STK_ERRCODE STK_SetPortType2Direction(STK_PANEL_PORT port, u32 type);
STK_API STK_ERRCODE STK_PortAddDelInvalidQue(STK_PANEL_PORT port, u32 operation);
STK_API STK_ERRCODE STK_SetQosSchMod(STK_PANEL_PORT port, u32 mode);
STK_API STK_ERRCODE STK_ProcQueBombFlag(STK_PANEL_PORT port, u32 mode);
STK_API STK_ERRCODE STK_SetTrunkOfMemPort(STK_PANEL_PORT port, u32 stack_port);
STK_API STK_ERRCODE STK_SetUCHashModeByDestSlot(u32 stack_port, u32 dest_slot, u32 mode);
STK_API STK_ERRCODE STK_ADP_SetRouteTblOfPort(STK_PANEL_PORT port, u32 stack_port, u32 peer_port, u32 peer_domain);
STK_API STK_ERRCODE STK_ADP_UpdateRouteOfPort(STK_PANEL_PORT port, u32 mod_id, u32 operation);
STK_API STK_ERRCODE STK_ADP_FloodLoopCheck(STK_PANEL_PORT port, u32 phase, u32 alarm_state, u32* loop_found);
STK_API STK_ERRCODE STK_ADP_CreateAdpThread();
STK_API STK_ERRCODE STK_SetForceFwdFlag(u32 flag);
STK_API void STK_PortPhyDownSort(STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_UpdateAllModForTblOfPort();
STK_API STK_ERRCODE STK_GetSysPort();
STK_API STK_ERRCODE STK_TrunkAddSysPort();
STK_API STK_ERRCODE STK_TrunkDelSysPort();
STK_API STK_ERRCODE STK_TrunkAddMCGroup();
STK_API STK_ERRCODE STK_AddOrDelTrunkFromVlan();
STK_API STK_ERRCODE STK_SetPortForward();
STK_API void STK_RegVlanCreateFuncToSDK();

// Traffic-manager domains.
STK_API STK_ERRCODE STK_SetPeerTMDomain(STK_PANEL_PORT port, u32 peer_stack_id);
STK_API STK_ERRCODE STK_GetPeerSysPortAndDomain(STK_PANEL_PORT port, u32* peer_port, u32* peer_domain);
STK_API STK_ERRCODE STK_ProcInaccessibleTMDomain(STK_PANEL_PORT port, u32 stack_port, u32 domain, u32 block);

// Network processors.
STK_API STK_ERRCODE STK_NP_SetStkSchMode(u32 unit, u32 port, u32 port_type);

// Chassis boards.
STK_API i32 STK_FCM_GetMsgThreadQueueID();
STK_API void STK_GetPipeFd(int* descriptor);
STK_API STK_ERRCODE STK_GetInteriorMac(u32 slot, u32 kind, u32 size, Mac* mac);
STK_API STK_ERRCODE STK_GetAllSelfMod(u32 capacity, u32* count, u32* mod_ids);
// `cpu_port` is the module and the port field of a report.
STK_API STK_ERRCODE STK_GetCpuPortTBTP(be16* cpu_port);
STK_API STK_ERRCODE STK_GetLPUPresentState();
STK_API STK_ERRCODE STK_NoticeDrvSipStateChangePro(u32 net_chip, STK_PANEL_PORT port, u32 state);
STK_API STK_ERRCODE STK_PRO_SendConflictFlagToSlave();
STK_API STK_ERRCODE STK_RefreshPanelPortInfoInNvram(u32 stack_id, u32 slot, u32 cxp_type);
STK_API void STK_InitLogGlobalVar();

// Other fabrics.
STK_API STK_ERRCODE STK_SetOverrideUnitPort(u32 unit, u32 dest_mod, u32 trunk, u32 enable);
STK_API STK_ERRCODE STK_SetFloodBlock(u32 enable);
STK_API STK_ERRCODE VSTK_TOPO_LeafLinkOverFullCheck(u32 slot, u32* full);
STK_API u32 VSTK_TOPO_QueryNodeIsExist();

// Per-port packet statistics.
STK_API u32 STK_GetTrapOrCpuQueueState(STK_PANEL_PORT port);
STK_API u32 STK_GetTrapAndCpuQueueState();
STK_API STK_ERRCODE STK_CheckTrapRecvPktStatInfo();
STK_API STK_ERRCODE STK_GetAdpPktStatInfo();
STK_API u32 STK_GetCurRecvPktAlarmState();
STK_API STK_ERRCODE STK_SetCurRecvPktAlarmState();
STK_API STK_ERRCODE STK_GetPortTable();
STK_API STK_ERRCODE STK_GetStatInfoByPort();
STK_API void STK_InitPortStatInfo();
STK_API void STK_ReadAndSortPortStatInfo();
STK_API void STK_PrintPpctTableAndStat();

}  // namespace swarm
