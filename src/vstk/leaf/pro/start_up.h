#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Sets up the records, the configuration and the queues, in the protocol thread.
STK_API STK_ERRCODE VSTK_RMPRO_Init();
// Describes the leaf in its own record and starts it collecting. Does nothing outside the leaf modes.
STK_API STK_ERRCODE VSTK_RMPRO_StackCfgInit();
STK_API STK_ERRCODE VSTK_RMPRO_InitMsgQue();
// Forgets the system master.
STK_API STK_ERRCODE VSTK_RMPRO_GlobalInit();

}  // namespace swarm
