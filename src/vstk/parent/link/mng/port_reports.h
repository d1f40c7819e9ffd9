#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/wire.h"

namespace swarm {

// Both are the fields of a pub::Report.
struct VSTK_PRLCM_PORT_STATE_REPORT_S {
  be32 PanelPort;
  be32 State;
  be32 StackId;
  be32 Slot;
  be32 PeerSlot;  // the leaf's slot again
  be32 PeerPanelPort;
  be32 FloodIsolate;
};
static_assert(sizeof(VSTK_PRLCM_PORT_STATE_REPORT_S) == 28);

struct VSTK_PRLCM_ALL_PORTS_REPORT_S {
  struct Entry {
    be32 PanelPort;
    be32 Slot;
    be32 ProState;
    be32 PeerSlot;  // the leaf's slot again
    be32 PeerPanelPort;
    be32 FloodIsolate;
  };

  be32 StackId;
  be32 Count;  // at most parent::kMaxMemberPorts
  Entry Port[512];
};
static_assert(sizeof(VSTK_PRLCM_ALL_PORTS_REPORT_S) == 12296);

// A chassis sends nothing.
STK_API STK_ERRCODE VSTK_PRLCM_ReportPortState(STK_PANEL_PORT port, u32 state, u32 stack_id, u32 slot,
                                               STK_PANEL_PORT peer_port, u32 flood_isolate);
// Every member port of this parent, whatever its state.
STK_API STK_ERRCODE VSTK_PRLCM_ReportAllProUpPort();
// The other parents' ports that the link table holds as up.
STK_API STK_ERRCODE VSTK_PRLCM_ReportAllOtherUpPort();

}  // namespace swarm
