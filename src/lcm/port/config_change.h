#pragma once

#include <string_view>

#include "base/codes.h"
#include "pub/mng/port_config_message.h"

namespace swarm {

namespace lcm {

// The port is not on line yet: the change stays pending.
inline constexpr STK_ERRCODE kChangeDeferred = 0x204;

// Tells the management process that the port now has that PortMode.
void AcknowledgePortMode(u32 mode, u32 port, std::string_view name);

}  // namespace lcm

// Applies one STACKMNG_PORT_CFG_CHG_S and acknowledges it.
STK_API STK_ERRCODE STK_LCM_RcvMngPortCfgChg(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMngPortCfgChg2HG(const STACKMNG_PORT_CFG_CHG_S* change);
STK_API STK_ERRCODE STK_LCM_RcvMngPortCfgChg2XE(const STACKMNG_PORT_CFG_CHG_S* change);
STK_API STK_ERRCODE STK_LCM_SetPortModeStackAttr(const STACKMNG_PORT_CFG_CHG_S* change);
// Ports that share a SerDes core become Ethernet ports together, once none of them is in stack mode.
STK_API STK_ERRCODE STK_LCM_MemportBatchDisablePort(const STACKMNG_PORT_CFG_CHG_S* change);

}  // namespace swarm
