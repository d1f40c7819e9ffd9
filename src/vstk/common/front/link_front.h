#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_PORT_CFG_CHG_S;

namespace lcm {
struct AloneList;
}  // namespace lcm

// The fabric's link manager, for callers that do not know the fabric role. Each hands over to the parent's or the
// leaf's. Where the role has none, outputs are left alone and the result is 0 unless a comment says otherwise.

STK_API STK_ERRCODE VSTK_LCM_Init(u32 stage);
STK_API STK_ERRCODE VSTK_LCM_PortInit();
STK_API STK_ERRCODE VSTK_LCM_CreateThreadMsgQue();
STK_API STK_ERRCODE VSTK_LCM_SetStackID(u32 stack_id);
STK_API STK_ERRCODE VSTK_LCM_SetDomain(u32 domain);
// Every switch but a leaf runs the parent's, which gives the chip its own module IDs.
STK_API STK_ERRCODE VSTK_LCM_SetSdkDrvInfo();
STK_API STK_ERRCODE VSTK_LCM_StartNegotiation();
STK_API STK_ERRCODE VSTK_LCM_UpdateGlobalInfo();
STK_API u32 VSTK_LCM_IsStartVstack();

// kFailed without a fabric role.
STK_API STK_ERRCODE VSTK_LCM_GetMsgQue(int* queue);
STK_API STK_ERRCODE VSTK_LCM_GetPreMsgQue(int* queue);
STK_API STK_ERRCODE VSTK_LCM_GetPacketQue(int* queue);
STK_API STK_ERRCODE VSTK_LCM_GetDeteckPktQue(int* queue);
// Safe in the timer's context.
STK_API STK_ERRCODE VSTK_LCM_GetTimerQue(int* queue);
STK_API STK_ERRCODE VSTK_LCM_ProcNegoMsgEntry(void* buffer, u32 length, u32* heartbeat);

// "Not found" without a fabric role.
STK_API STK_ERRCODE VSTK_LCM_GetPortByDestSlot(u32 slot, STK_PANEL_PORT* port);
// kFailed without a fabric role.
STK_API STK_ERRCODE VSTK_LCM_GetPhyportByLogPort(u32 logic_port, STK_PANEL_PORT* port);
// kFailed except on a parent.
STK_API STK_ERRCODE VSTK_LCM_GetFabricMemPortAndState(STK_PANEL_PORT port, u32* fabric_port, u32* state);
STK_API STK_ERRCODE VSTK_LCM_GetStackportByPhyport(STK_PANEL_PORT port, u8* logic_port, u32* state);
// Goes by the switch mode, not the role: kFailed on a tor leaf and while negotiating.
STK_API STK_ERRCODE VSTK_LCM_GetPhyPortState(STK_PANEL_PORT port, u32* state);
STK_API STK_ERRCODE VSTK_LCM_GetLogPortState(u32* state);

STK_API STK_ERRCODE VSTK_LCM_CreateTrunk();
STK_API STK_ERRCODE VSTK_LCM_SetPortTrunk();
// `operation`: 1 add, 2 delete.
STK_API STK_ERRCODE VSTK_LCM_UpdataRouteTablebyPannelPort(STK_PANEL_PORT port, u32 operation);
STK_API STK_ERRCODE VSTK_LCM_UpdateEnhashInfo(const void* hash_config);
STK_API STK_ERRCODE VSTK_LCM_ReportAllProUpPort();
// Port 0 stands for all ports.
STK_API STK_ERRCODE VSTK_LCM_ResetPortStatistics(STK_PANEL_PORT port);
STK_API STK_ERRCODE VSTK_LCM_UpdateLinkForNbrLost(const lcm::AloneList* lost);
STK_API STK_ERRCODE VSTK_LCM_DelPortFromAllVStkPort(const STK_PORT_CFG_CHG_S* change);
STK_API STK_ERRCODE VSTK_LCM_MemberportPhyDownProc(STK_PANEL_PORT port);
STK_API STK_ERRCODE VSTK_LCM_RecvPortDownProc(void* message);

STK_API STK_ERRCODE VSTK_LCM_DiagLogDumpFabricInfo(char* buffer);
STK_API STK_ERRCODE VSTK_LCM_DiagLogDumpPrTopoInfo(char* buffer);
STK_API STK_ERRCODE VSTK_LCM_DiagLogDumpAllPortLink(char* buffer);

}  // namespace swarm
