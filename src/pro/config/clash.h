#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_PRO_SHUTDOWN_LIST_S;

namespace pro {

enum PreCfgConflictState : u32 {
  kPreCfgUnchecked = 0,
  kPreCfgFirstResult = 1,
  kPreCfgConflict = 2,
  kPreCfgNoConflict = 3,
};

}  // namespace pro

STK_API STK_PRO_SHUTDOWN_LIST_S* g_pstAllStackPortInfo;  // the master's last shutdown list
STK_API u32 g_enPreCFGConflict;                          // pro::PreCfgConflictState

// Leaves the stack for good: this switch becomes its own master with its stack ports down.
STK_API STK_ERRCODE STK_PRO_IntoCfgClashProcess();

// The check of a chassis that stacks by SIP ports. kOk unless the master shuts every SIP port that is up.
STK_API STK_ERRCODE STK_PRO_CheckSipCfg(const STK_CTRL_WORD_S* answer);
// Writes this member's four SIP ports into a zeroed STK_PRO_CFG_PKT_S.
STK_API STK_ERRCODE STK_PRO_SetSipPortID(STK_CTRL_WORD_S* scratch);
STK_API STK_ERRCODE STK_PRO_GetSipPortProState(STK_PANEL_PORT sip_port, u32* state);
STK_API STK_ERRCODE STK_PRO_SipCfgClashWaitTimeOutProc();

STK_API STK_ERRCODE STK_PRO_RecvShutdownCfgOfAllStackPort(void* packet, u32 length);
STK_API STK_PRO_SHUTDOWN_LIST_S* STK_PRO_GetAllStackPortShutdownCfg();
STK_API STK_ERRCODE STK_PRO_SetAllStackPortShutdownCfg(const STK_PRO_SHUTDOWN_LIST_S* list);

STK_API void STK_PRO_SetPreConfigConflictState(u32 state);
STK_API u32 STK_PRO_GetPreConfigConflictState();
STK_API STK_ERRCODE STK_PRO_NotifyStackBoardNoOffCfg();
STK_API STK_ERRCODE STK_PRO_NotifyFcmCfgConflictCheckEnd();

}  // namespace swarm
