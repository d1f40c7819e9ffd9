#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/panel_port.h"
#include "base/wire.h"

namespace swarm {

namespace vstk {

inline constexpr u32 kShutdownPortCount = 254;

}  // namespace vstk

// Which member ports of one parent are shut down. It travels whole between the parents.
struct VSTK_SHUTDOWN_PARSE_S {
  struct Entry {
    be32 PanelPort;  // 0: free
    u8 Shutdown;
    u8 Reserved[3];
  };

  u8 Reserved[16];
  Entry Port[vstk::kShutdownPortCount];
};
static_assert(sizeof(VSTK_SHUTDOWN_PARSE_S) == 2048);

// By stack ID - 1.
STK_API VSTK_SHUTDOWN_PARSE_S g_astVStkMemportCfgparse[vstk::kLastParentSlot];

// The port's member field names the parent.
STK_API STK_ERRCODE VSTK_ADP_SetShutdownParse(STK_PANEL_PORT port, u8 shutdown);
STK_API STK_ERRCODE VSTK_ADP_GetShutdownParse(STK_PANEL_PORT port, u8* shutdown);

}  // namespace swarm
