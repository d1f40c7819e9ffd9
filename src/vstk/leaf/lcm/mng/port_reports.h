#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// `state` is the protocol state to report.
STK_API STK_ERRCODE VSTK_RMLCM_ReportPortState(STK_PANEL_PORT panel_port, u32 state, u32 stack_id, u32 parent_id,
                                               STK_PANEL_PORT peer_port);
STK_API STK_ERRCODE VSTK_RMLCM_ReportAllProUpPort();
// Lists as many conflicting members as the report has room for.
STK_API STK_ERRCODE VSTK_RMLCM_ReportAllConflictPortReport();

}  // namespace swarm
