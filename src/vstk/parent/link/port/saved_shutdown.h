#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/panel_port.h"

namespace swarm {

// The shutdown settings of one leaf's ports, kept until the leaf is there.
struct VSTK_PRLCM_GLOBAL_VSTACK_PORT_S {
  struct Entry {
    STK_PANEL_PORT PanelPort;  // 0 is a free entry
    u8 Shutdown;
  };

  Entry Port[16];
};

// By slot - 101.
STK_API VSTK_PRLCM_GLOBAL_VSTACK_PORT_S g_astGlobalVStackPort[vstk::kLeafSlotCount];
STK_API VSTK_PRLCM_GLOBAL_VSTACK_PORT_S* VSTK_PRLCM_GetGlobalVStackPort();

// The port's slot says whether it is a leaf's or a parent's.
STK_API STK_ERRCODE VSTK_PRLCM_SaveShutdownCfgOfPort(STK_PANEL_PORT port, u32 shutdown);
STK_API STK_ERRCODE VSTK_PRLCM_SaveShutdownCfgOfRmPort(STK_PANEL_PORT port, u32 shutdown);

}  // namespace swarm
