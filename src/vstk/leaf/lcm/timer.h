#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_LOGIC_PORT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// One 100 ms tick.
STK_API STK_ERRCODE VSTK_RMLCM_TimerProc();
// Polls the members' links.
STK_API STK_ERRCODE VSTK_RMLCM_PortPhyStateCheck();
// Ages the detect exchange of every member, and takes down those that fell silent.
STK_API STK_ERRCODE VSTK_RMLCM_TimeOutCheck();
// The same for one logic port; `index` counts from 0.
STK_API STK_ERRCODE VSTK_RMLCM_MemportDetectTimeCheck(u32 index, VSTK_RMLCM_LOGIC_PORT_S* port);
STK_API STK_ERRCODE VSTK_RMLCM_PortUpdateWaitTime(VSTK_RMLCM_MEMBER_PORT_S* member);
// Chassis leaf: finishes the board losses that were deferred.
STK_API void VSTK_RMLCM_ProcDelayNbrLost();
STK_API STK_ERRCODE VSTK_RMLCM_FastCheckOldMasterPro();
// Once a second, from the protocol thread: resets a board that has had no parent for too long.
STK_API STK_ERRCODE VSTK_RMLCM_LinkTimeOutCheck();

namespace leaf {

inline constexpr u32 kLostParentLimitSeconds = 300;

}  // namespace leaf

}  // namespace swarm
