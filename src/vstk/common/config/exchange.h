#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct VSTK_SPINE_CFG_S;

namespace vstk {
struct CfgAckBody;
}

// A slave parent asks the master for the fabric configuration, and for which member ports are shut down.
STK_API STK_ERRCODE VSTK_ADP_ReqCfgFromMaster();
STK_API STK_ERRCODE VSTK_ADP_ReqShutdownCfg();
STK_API STK_ERRCODE VSTK_ADP_CfgReqTimeOut();
// 1 once there is nothing left to wait for; always on the master.
STK_API u32 VSTK_ADP_GetCfgSyncFlag();
STK_API STK_ERRCODE VSTK_ADP_SetCfgSyncFlag(u32 sync_stack_id, u32 index, u32 dev_flag);
STK_API void VSTK_ADP_SetStateAndRole(u32 run_state, u32 stack_role);

// `packet` points at the control block, and `length` counts the bytes from there on.
STK_API STK_ERRCODE VSTK_ADP_RecvCfgReqProc(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_ADP_RecvCfgAckProc(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_ADP_RecvShutdownReqProc(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_ADP_RecvShutdownAckProc(void* packet, u32 length);

// 0 when this board answers requests, 0x11010062 when it passes them on.
STK_API STK_ERRCODE VSTK_ADP_RecvCfgReqCheck();
STK_API STK_ERRCODE VSTK_ADP_SendCfgSyncAck(STK_PANEL_PORT port, u32 key);
STK_API STK_ERRCODE VSTK_ADP_SendShutdownAck(STK_PANEL_PORT port, u32 key);

// 0 when this board takes answers.
STK_API STK_ERRCODE VSTK_ADP_RecvCfgAckCheck();
STK_API STK_ERRCODE VSTK_ADP_RecvCfgSyncProc(const vstk::CfgAckBody* body);
STK_API STK_ERRCODE VSTK_ADP_ResendMsgProc(const vstk::CfgAckBody* body);
STK_API STK_ERRCODE VSTK_ADP_NotifyMemPortToSDK(VSTK_SPINE_CFG_S* spine);

}  // namespace swarm
