#pragma once

#include "adp/chip/blocks.h"
#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

namespace vstk {

using adp::kBlock;
using adp::kUnblock;

inline constexpr u32 kMaxEgressPorts = 128;

}  // namespace vstk

// A chip that refuses is logged, and is no failure of these.

// Blocks the frames of one source module that enter the port.
STK_API STK_ERRCODE VSTK_ADP_SetPhyPortBlock(STK_PANEL_PORT port, u32 src_mod, u32 block);
// Blocks or opens both the STP state and every source module.
STK_API STK_ERRCODE VSTK_ADP_SetPhyPortSTPBlock(STK_PANEL_PORT port, u32 state);
// STP blocked, every source module open.
STK_API STK_ERRCODE VSTK_ADP_SetPhyPortInitBlock(STK_PANEL_PORT port);
// Opens an uplink. In the distributed model the slot's own modules stay as they are.
STK_API STK_ERRCODE VSTK_ADP_CancelPortSTPBlock(STK_PANEL_PORT port, u32 src_slot);
STK_API STK_ERRCODE VSTK_ADP_SetLogPortSTPBlock(u32 logic_port, u32 state);
// The outward block is bookkeeping only: this programs nothing.
STK_API STK_ERRCODE VSTK_ADP_SetPortBlockBySrcMod(STK_PANEL_PORT port, u32 logic_port, u32 src_mod, u32 block);

// Lists the members of a logic port (3..26) in `ingress`, which has room for eight. `egress` stays as it is.
STK_API STK_ERRCODE VSTK_ADP_GetInPortAndExPort(u8 logic_port, STK_PANEL_PORT* egress, STK_PANEL_PORT* ingress,
                                                u32* ingress_count);
// On a parent: floods from every port toward a member port.
STK_API STK_ERRCODE VSTK_ADP_MemPortFloodIsolate(STK_PANEL_PORT member_port, u32 logic_port, u32 state);
// On a leaf: floods between its uplinks.
STK_API STK_ERRCODE VSTK_ADP_SetPortFloodBlock(u32 enable);
STK_API u32 VSTK_ADP_IsNeedSetPortFloodBlock();
STK_API STK_ERRCODE VSTK_ADP_SetCPUOutIsolate();

// The static MAC move mode of a leaf's uplinks.
STK_API STK_ERRCODE VSTK_SetUplinkPortMacMove(u32 mode);

}  // namespace swarm
