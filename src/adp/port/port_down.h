// The port and card manager's call when a link is lost, and the mutex a port that keeps such calls apart.
#pragma once

#include "base/codes.h"

namespace swarm {

// Runs in the manager's context and never waits: a call that finds the port's mutex held is dropped.
STK_API STK_ERRCODE STK_StackPortPhysicalDownPro(u32 unit, u32 port);

STK_API STK_ERRCODE STK_IntialPortDownMutex();
STK_API STK_ERRCODE STK_TryLockUnitPortMutex(u32 unit, u32 port);
STK_API STK_ERRCODE STK_UnLockUnitPortMutex(u32 unit, u32 port);

}  // namespace swarm
