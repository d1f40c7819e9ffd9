#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// Takes out of stack mode the own ports that conflict on a shared SerDes core. kFailed on a model without such cores.
STK_API STK_ERRCODE VSTK_ADP_CheckWapCore();

// A list ends at its first 0, or after 64 and 128 ports.
STK_API STK_ERRCODE VSTK_ADP_DeletePortByWapCore(const STK_PANEL_PORT* ports);
STK_API STK_ERRCODE VSTK_ADP_DeleteVstkPort(const STK_PANEL_PORT* ports);

}  // namespace swarm
