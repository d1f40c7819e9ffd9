#include "vstk/leaf/lcm/forward/eth_trunk.h"

#include <algorithm>

#include "adp/chip/blocks.h"
#include "adp/chip/groups.h"
#include "adp/chip/module_ids.h"
#include "adp/chip/vlans.h"
#include "base/log.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/chip/eth_trunk.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

constexpr u32 kStaysPort = 0;
constexpr u32 kChangedPort = 1;

bool CheckLogicPort(u32 logic_port) {
  if (leaf::IsLogicPortId(logic_port)) return true;
  log::Debug("[ERR][LCM]   : Invalid logic port, LogPort: %u\r\n", logic_port);
  return false;
}

VSTK_ETH_TRUNK_PORT_INFO_S DescribeChange(STK_PANEL_PORT panel_port, u32 logic_port, leaf::EthTrunkChange change) {
  VSTK_ETH_TRUNK_PORT_INFO_S info{};
  const STK_ERRCODE rc = VSTK_RMLCM_FillPortInfoForEthTrunk(panel_port, logic_port, &info, change);
  log::Debug("[INFO][LCM]  : Fill port info for eth trunk. RetCode: 0x%x, Panelport: 0x%x.\r\n", rc, panel_port);
  return info;
}

void SetEntry(VSTK_ETH_TRUNK_PORT_LIST_S& list, u32 index, u32 mod, u32 port) {
  list.ModId[index] = mod;
  list.Port[index] = port;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_FillLocalPortInfo(STK_PANEL_PORT panel_port, u32 index, VSTK_ETH_TRUNK_PORT_INFO_S* info,
                                         u32 is_changed) {
  if (info == nullptr) return kLcmNullArgument;
  if (index >= vstk::kMaxFabricMemberPorts) {
    log::Debug("[ERR][LCM]   : The pro up num %u is invalid.\r\n", index);
    return kFailed;
  }
  u32 mod = 0;
  u8 port = 0;
  if (VSTK_ADP_GetModAndPort(panel_port, &mod, &port) != kOk) {
    log::Debug("[INFO][LCM]  : Panelport 0x%x get mod %u port %u failed\r\n", panel_port, mod, port);
    return kFailed;
  }

  if (is_changed == kChangedPort) {
    SetEntry(info->ChangePortList, 0, mod, port);
    log::Debug("[INFO][LCM]  : Eth trunk change. (PanelPort: 0x%x, ModId: %u, Port: %u)\r\n", panel_port, mod, port);
    return kOk;
  }
  SetEntry(info->LocalPortList, index, mod, port);
  SetEntry(info->AllUpPortList, index, mod, port);
  log::Debug("[INFO][LCM]  : Eth trunk local info. (PanelPort: 0x%x, ModId: %u, Port: %u, LocalProNum: %u)\r\n",
             panel_port, mod, port, index);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_FillPortInfoForEthTrunk(STK_PANEL_PORT panel_port, u32 logic_port,
                                               VSTK_ETH_TRUNK_PORT_INFO_S* info, u32 operation) {
  if (info == nullptr) return kLcmNullArgument;
  if (!CheckLogicPort(logic_port)) return kBadParameter;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  const bool joins = operation == leaf::kEthTrunkJoin;
  u32 index = 0;
  for (const leaf::Member& member : leaf::ProUpMembers(port)) {
    if (leaf::IsSamePort(member.PanelPort, panel_port)) {
      if (!joins && operation != leaf::kEthTrunkLeave) continue;
      info->ChangePortList.PortNum = 1;
      VSTK_RMLCM_FillLocalPortInfo(member.PanelPort, 0, info, kChangedPort);
      const u32 staying = joins || port.ProUpMemberNum == 0 ? port.ProUpMemberNum : port.ProUpMemberNum - 1;
      info->LocalPortList.PortNum = info->AllUpPortList.PortNum = std::min(staying, vstk::kMaxFabricMemberPorts);
      if (!joins) continue;
    }
    VSTK_RMLCM_FillLocalPortInfo(member.PanelPort, index++, info, kStaysPort);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_AddEthTrunkAndMCGroup(STK_PANEL_PORT panel_port, u32 logic_port) {
  if (!CheckLogicPort(logic_port)) return kBadParameter;

  const VSTK_ETH_TRUNK_PORT_INFO_S info = DescribeChange(panel_port, logic_port, leaf::kEthTrunkJoin);
  STK_ERRCODE rc = VSTK_AddPortToEthTrunk(&info, logic_port);
  if (rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "Add member port to Eth Trunk failed. PANELPORT: %#x, STACKPORT: %d.", panel_port,
                       logic_port);
  }
  log::Debug(
      "[INFO][LCM]  : Add member port to Eth Trunk when it turns up, and the result is 0x%x. (panelport = %x, stackport = %d)\r\n",
      rc, panel_port, logic_port);

  rc = STK_PortAddDelMCGroup(panel_port, adp::kJoinGroup);
  if (rc == kOk) {
    log::Debug("[INFO][LCM]  : Add Port to multicast group succeeded. (panelport=0x%x, StackPort=%u)\r\n", panel_port,
               logic_port);
  } else {
    log::Debug("[ERR][LCM]   : Add Port to multicast group failed. (panelport=0x%x, Stack portID=%u)\r\n\r\n",
               panel_port, logic_port);
    log::FailureRecord(log::kLcm, rc, "Add port to multicast group failed. PANELPORT: %#x, STACKPORT: %u.", panel_port,
                       logic_port);
  }

  rc = STK_AddPhyPortInVlan(panel_port, adp::kStackVlan, adp::kUntagged);
  if (rc == kOk) {
    log::Debug("[INFO][LCM]  : Succeeded to add panelport 0x%x in vlan%d.\r\n", panel_port, adp::kStackVlan);
  } else {
    log::Debug("[ERR][LCM]   : Failed to add port in vlan4095. (panelport=0x%x)\r\n\r\n", panel_port);
    log::FailureRecord(log::kLcm, rc, "Add port in VLAN 4095 failed. PANELPORT: 0x%x.", panel_port);
  }

  VSTK_PortAddDelTipcGroup(panel_port, vstk::kFabricTipcGroup, vstk::kTipcGroupAdd);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_QuitEthTrunkAndMCGroup(STK_PANEL_PORT panel_port, u32 logic_port) {
  if (!leaf::HasChassisParent()) return kOk;
  if (!CheckLogicPort(logic_port)) return kBadParameter;

  const VSTK_ETH_TRUNK_PORT_INFO_S info = DescribeChange(panel_port, logic_port, leaf::kEthTrunkLeave);
  STK_ERRCODE rc = STK_SetPhyPortSTPBlock(panel_port, adp::kUnblock);
  log::Debug("[INFO][LCM]  : Set PanelPort 0x%x stp block, RetCode: 0x%x.\r\n", panel_port, rc);

  rc = VSTK_DeletePortFromEthTrunk(&info, logic_port);
  if (rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "Quit port from eth trunk failed. PANELPORT: %#x, STACKPORT: %u.", panel_port,
                       logic_port);
  }
  log::Debug("[INFO][LCM]  : Port quit eth trunk. RetCode: 0x%x, Panelport: 0x%x. Logicport: %u.\r\n", rc, panel_port,
             logic_port);

  rc = STK_XGS_DelPhyPortInVlan(panel_port, adp::kStackVlan);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to delete port from vlan4095. (PanelPort = %lx)\r\n\r\n", panel_port);
    log::FailureRecord(log::kLcm, rc, "Delete port from VLAN 4095. PANELPORT: %#x.", panel_port);
  }

  rc = STK_PortAddDelMCGroup(panel_port, adp::kLeaveStackTipcGroup);
  if (rc == kOk) {
    log::Debug("[INFO][LCM]  : Succeeded to delete port form multicast group. (PanelPort = %lx, StackPortId = %ld)\r\n",
               panel_port, logic_port);
  } else {
    log::Debug(
        "[INFO][LCM]  : Failed to delete port form multicast group. (PanelPort = %lx, StackPortId = %ld)\r\n\r\n",
        panel_port, logic_port);
    log::FailureRecord(log::kLcm, rc, "Delete port from multicast group. PANELPORT: %#x, STACKPORT: %u.", panel_port,
                       logic_port);
  }

  VSTK_PortAddDelTipcGroup(panel_port, vstk::kFabricTipcGroup, vstk::kTipcGroupDelete);
  return kOk;
}

}  // namespace swarm
