#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_ETH_TRUNK_PORT_INFO_S;

// Chassis leaf: the port joins or leaves its logic port's Eth-Trunk, the stack VLAN and the multicast groups.
// Failures of the chip are only logged.
STK_API STK_ERRCODE VSTK_RMLCM_AddEthTrunkAndMCGroup(STK_PANEL_PORT panel_port, u32 logic_port);
STK_API STK_ERRCODE VSTK_RMLCM_QuitEthTrunkAndMCGroup(STK_PANEL_PORT panel_port, u32 logic_port);

// Lists the port and the members that stay. The port must count as protocol-up, whether it joins or leaves.
// `operation` is a leaf::EthTrunkChange.
STK_API STK_ERRCODE VSTK_RMLCM_FillPortInfoForEthTrunk(STK_PANEL_PORT panel_port, u32 logic_port,
                                                       VSTK_ETH_TRUNK_PORT_INFO_S* info, u32 operation);
// Writes one port as the changed one (`is_changed` 1), or at `index` of the two other lists.
STK_API STK_ERRCODE VSTK_RMLCM_FillLocalPortInfo(STK_PANEL_PORT panel_port, u32 index, VSTK_ETH_TRUNK_PORT_INFO_S* info,
                                                 u32 is_changed);

namespace leaf {

enum EthTrunkChange : u32 { kEthTrunkJoin = 1, kEthTrunkLeave = 2 };

}  // namespace leaf

}  // namespace swarm
