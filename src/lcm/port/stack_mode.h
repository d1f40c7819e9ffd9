#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace vstk {
struct PortChangeNotice;
}  // namespace vstk

namespace lcm {

// Gives the port the Ethernet type. False, and logged, when the port manager refuses.
bool MakeServicePort(STK_PANEL_PORT port);

}  // namespace lcm

// Turns an Ethernet (XE) port into a stack (HG) port, and back.
STK_API STK_ERRCODE STK_LCM_MemportStackEnable(STK_PANEL_PORT port);
STK_API STK_ERRCODE STK_LCM_MemportStackDisable(STK_PANEL_PORT port);
// 0 when the port may be changed now.
STK_API STK_ERRCODE STK_LCM_GetPortIsOnline(STK_PANEL_PORT port);

// On a fabric parent the adaptation thread changes the port's type, and then calls this.
STK_API STK_ERRCODE STK_LCM_PortTypeChgProc(const vstk::PortChangeNotice* change);
STK_API void STK_LCM_RegisterFuncToADP();

}  // namespace swarm
