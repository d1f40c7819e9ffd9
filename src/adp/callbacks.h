// Handing the library's callbacks to the port and card manager and to the host.
#pragma once

#include "base/codes.h"
#include "platform/ports.h"

namespace swarm {

// These two give kOk even when the manager refuses.
STK_API STK_ERRCODE STK_RegPortDetect();
STK_API STK_ERRCODE STK_RegPortEvent(platform::PortEventHandler handler);

STK_API STK_ERRCODE STK_CPM_RegCardUsable(platform::CardEventHandler handler);
STK_API STK_ERRCODE STK_CPM_GetStkPortProtocolStsFunctionRegister(platform::PortStateQuery query);
// Registers the link manager's card handler, and runs it for the cards that are usable already.
STK_API STK_ERRCODE STK_RegCardUsable();
STK_API STK_ERRCODE STK_ADP_RegSwitchState2SRV();

}  // namespace swarm
