#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Each takes a message body (see messages.h).

// Reports the members that are up and those that conflict.
STK_API STK_ERRCODE VSTK_RMLCM_RecvFesStartWork(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvMngFeStartMsg(void* body);
// Leaves a port alone whose link is up.
STK_API STK_ERRCODE VSTK_RMLCM_RecvEnablePort(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvResetPortStat(void* body);
// Marks a member as conflicting, and resets the leaf when no sound protocol-up member is left.
STK_API STK_ERRCODE VSTK_RMLCM_RecvPortConfict(void* body);
// Clears that mark.
STK_API STK_ERRCODE VSTK_RMLCM_RecvPortTypeChange(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvMngUpFlowMaxMsg(void* body);
// The parents are about to reboot.
STK_API STK_ERRCODE VSTK_RMLCM_RecvMngRebootMsg(void* body);

// Kept free for patches.
STK_API STK_ERRCODE VSTK_RMLCM_Patch1Process(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_Patch2Process(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_Patch3Process(void* body);

}  // namespace swarm
