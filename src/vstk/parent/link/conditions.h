#pragma once

#include "base/panel_port.h"
#include "cfg/conflict.h"
#include "cfg/image.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pub/stack/member_record.h"
#include "vstk/common/config/shutdown_table.h"

// What the link manager asks of the election and the configuration before it acts.
namespace swarm::parent {

inline bool IsActiveMaster() { return STK_PRO_IsActiveMaster() == 1; }
inline u32 ElectionState() { return STK_PRO_GetStkStatus(pro::kLocalRecord); }
inline bool HasConfigConflict() { return STK_GetCfgConflictFlag() == 1; }
inline bool IsOwnPort(STK_PANEL_PORT port) { return PanelPort(port).Slot() == STK_GetAdpStackID(); }

inline bool IsShutDown(STK_PANEL_PORT port) {
  u8 shutdown = 0;
  VSTK_ADP_GetShutdownParse(port, &shutdown);
  return shutdown == 1;
}

}  // namespace swarm::parent
