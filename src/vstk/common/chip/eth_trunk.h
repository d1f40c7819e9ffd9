#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"

namespace swarm {

// Entry i of both arrays is one port.
struct VSTK_ETH_TRUNK_PORT_LIST_S {
  u32 PortNum;
  u32 ModId[vstk::kMaxFabricMemberPorts];
  u32 Port[vstk::kMaxFabricMemberPorts];
};

struct VSTK_ETH_TRUNK_PORT_INFO_S {
  VSTK_ETH_TRUNK_PORT_LIST_S LocalPortList;   // what an enable or disable concerns
  VSTK_ETH_TRUNK_PORT_LIST_S ChangePortList;  // what is added or removed
  VSTK_ETH_TRUNK_PORT_LIST_S AllUpPortList;   // what is up in the trunk
};

// The Ethernet trunks of a chassis leaf. Each acts on every chip and gives the code of the last that refused.

STK_API STK_ERRCODE VSTK_CreateEthTrunk(u32 trunk);
STK_API STK_ERRCODE VSTK_DeleteEthTrunk(u32 trunk);
// Add, then enable; disable, then remove.
STK_API STK_ERRCODE VSTK_AddPortToEthTrunk(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk);
STK_API STK_ERRCODE VSTK_DeletePortFromEthTrunk(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk);

STK_API STK_ERRCODE VSTK_EthTrunkAddPort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk);
STK_API STK_ERRCODE VSTK_EthTrunkEnablePort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk);
STK_API STK_ERRCODE VSTK_EthTrunkDeletePort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk);
STK_API STK_ERRCODE VSTK_EthTrunkDisablePort(const VSTK_ETH_TRUNK_PORT_INFO_S* ports, u32 trunk);

// Always 0.
STK_API STK_ERRCODE VSTK_SetEthTrunkHashType(u32 trunk, u32 hash_type);

}  // namespace swarm
