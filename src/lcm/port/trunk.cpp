#include "lcm/port/trunk.h"

#include "adp/chip/blocks.h"
#include "adp/chip/groups.h"
#include "adp/chip/trunks.h"
#include "adp/chip/vlans.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "lcm/local_info.h"
#include "lcm/stack_port.h"
#include "pub/board/device_type.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/front/link_front.h"
#include "vstk/leaf/lcm/forward/sub_trunk.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

// A device that can be a fabric parent keeps its stack ports in the service VLANs whatever their state.
bool VlansFollowLink(u32 user) {
  return user == lcm::kForStackLink && VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) != 1;
}

void JoinGroups(STK_PANEL_PORT port, u32 logic_port) {
  if (const STK_ERRCODE rc = STK_PortAddDelMCGroup(port, adp::kJoinGroup); rc != kOk) {
    log::Debug("[ERR][LCM]   : Port add MCGroup failed. (panelport=0x%x, Stack portID=%u)\r\n\r\n", port, logic_port);
    log::FailureRecord(log::kLcm, rc, "Add port in TIPC multicast group failed. PANELPORT: %#x, STACKPORT: %u.", port,
                       logic_port);
  } else {
    log::Debug("[INFO][LCM]  : Port add MCGroup succeeded. (PanelPort=%#x, Stack PortID=%u)\r\n", port, logic_port);
    log::Traffic("[STK_LOG_SWITCH_TRAFFIC]Port add MCGroup succeeded. (panelport=0x%x, Stack portID=%u)\r\n\r\n", port,
                 logic_port);
  }

  if (const STK_ERRCODE rc = STK_AddPhyPortInVlan(port, adp::kStackVlan, adp::kUntagged); rc != kOk) {
    log::Debug("[ERR][LCM]   : failed to add port in vlan4095. (PanelPort=%#x)\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Add port in VLAN 4095 failed. PANELPORT: 0x%x.", port);
  } else {
    log::Debug("[INFO][LCM]  : succeeded to add port in vlan4095. (PanelPort=%#x)\r\n", port);
    log::Traffic("[STK_LOG_SWITCH_TRAFFIC]succeeded to add port in vlan4095. (panelport=0x%x)\r\n\r\n", port);
  }

  if (const STK_ERRCODE rc = STK_AddDelPhyPortInAllMCGroup(port, adp::kJoinGroup); rc != kOk) {
    log::Debug("[ERR][LCM]   : failed to add port in all MC group. (panelport=0x%x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Add port in all multicast group failed. PANELPORT: 0x%x.", port);
  } else {
    log::Debug("[INFO][LCM]  : succeeded to add port in all MC group. (PanelPort=%#x)\r\n", port);
    log::Traffic("[STK_LOG_SWITCH_TRAFFIC]succeeded to add port in all MC group. (panelport=0x%x)\r\n\r\n", port);
  }
}

void LeaveGroups(STK_PANEL_PORT port, u32 logic_port) {
  if (const STK_ERRCODE rc = STK_AddDelPhyPortInAllMCGroup(port, adp::kLeaveGroup); rc != kOk) {
    log::Debug("[ERR]        : failed to delete port from all MC group. (PanelPort = %lx)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Delete port from all multicast group failed. PANELPORT: %#x.", port);
  }
  if (const STK_ERRCODE rc = STK_XGS_DelPhyPortInVlan(port, adp::kStackVlan); rc != kOk) {
    log::Debug("[ERR]        : failed to delete port from vlan4095. (PanelPort = %lx)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Delete port from VLAN 4095 failed. PANELPORT: %#x.", port);
  }
  if (const STK_ERRCODE rc = STK_PortAddDelMCGroup(port, adp::kLeaveStackTipcGroup); rc != kOk) {
    log::Debug("[INFO][LCM]  : failed to run STK_PortAddDelMCGroup. (PanelPort = %lx, StackPortId = %ld)\r\n\r\n", port,
               logic_port);
    log::FailureRecord(log::kLcm, rc, "Delete port from TIPC multicast group. PANELPORT: %#x, STACKPORT: %u.", port,
                       logic_port);
  } else {
    log::Debug("[INFO][LCM]  : succeeded to run STK_PortAddDelMCGroup. (PanelPort = %lx, StackPortId = %ld)\r\n", port,
               logic_port);
  }
}

// False, with `failed` logged with the code and the port, where a step of the cell-fabric set-up failed.
bool Done(STK_ERRCODE rc, log::Format<STK_ERRCODE, STK_PANEL_PORT> failed, STK_PANEL_PORT port) {
  if (rc == kOk) return true;
  log::Debug(failed, rc, port);
  return false;
}

STK_ERRCODE JoinOnCellFabric(STK_PANEL_PORT port, u32 stack_port, const STK_LCM_STACKPORT_S& record) {
  const bool trunk = Done(STK_TrunkAddPort(port, stack_port),
                          "[ERR][LCM]   : Failed to add port in trunk, Ret: %x, PanelPort: %x\r\n", port);
  STK_ProcInaccessibleTMDomain(port, stack_port, record.SrcModBlockSrcSlot, record.SrcModBlockState);
  const bool vlans = Done(STK_AddDelPhyPortInAllMCGroup(port, adp::kJoinGroup),
                          "[ERR][LCM]   : Failed to add port in vlan1022/4095, Ret: %x, PanelPort: %x\r\n", port);
  const bool groups = Done(STK_PortAddMCGroup(port),
                           "[ERR][LCM]   : Failed to add port in 7 mc group, Ret: %x, PanelPort: %x\r\n", port);
  return trunk && vlans && groups ? kOk : kFailed;
}

STK_ERRCODE LeaveOnCellFabric(STK_PANEL_PORT port, u32 stack_port) {
  const bool vlans = Done(STK_AddDelPhyPortInAllMCGroup(port, adp::kLeaveGroup),
                          "[ERR][LCM]   : Failed to delete port from vlan1022/4095, Ret: %x, PanelPort: %x\r\n", port);
  const bool trunk = Done(STK_TrunkDelPort(port, stack_port),
                          "[ERR][LCM]   : Failed to delete port from trunk, Ret: %x, PanelPort: %x\r\n", port);
  const bool groups = Done(STK_PortDelMCGroup(port),
                           "[ERR][LCM]   : Failed to delete port from 7 mc group, Ret: %x, PanelPort: %x\r\n", port);
  return trunk && vlans && groups ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE STK_LCM_JoinTrunkAndMCGroup(STK_PANEL_PORT port, u32 logic_port, u32 user) {
  if (const STK_ERRCODE rc = STK_TrunkAddPort(port, logic_port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Call STK_TrunkAddPort failed. (panelport=0x%x, Stack portID=%u)\r\n\r\n", port,
               logic_port);
    log::FailureRecord(log::kLcm, rc, "Add port in HIGIG trunk failed. PANELPORT: %#x, STACKPORT: %u.", port,
                       logic_port);
    return kFailed;
  }
  if (Model().IsNetworkProcessor()) return kOk;

  VSTK_LCM_SetPortTrunk();
  JoinGroups(port, logic_port);
  if (!VlansFollowLink(user)) return kOk;

  if (const STK_ERRCODE rc = STK_AddPhyPortInAllVlan(port, adp::kUntagged, 0); rc != kOk) {
    log::Debug("[ERR][LCM]   : failed to add port in vlan 1~4094. (panelport=0x%x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Add port in VLAN 1 to 4094 failed. PANELPORT: 0x%x.", port);
  } else {
    log::Debug("[INFO][LCM]  : succeeded to add port in vlan 1~4090. (panelport=0x%x)\r\n\r\n", port)
        .Traffic(log::kTwoEnds);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_QuitTrunkAndMCGroup(STK_PANEL_PORT port, u32 logic_port, u32 user) {
  if (VSTK_RMLCM_IsChassisLTF() == 1) return kOk;

  const STK_ERRCODE blocked = STK_SetPhyPortTwoDirBlock(port);
  log::Debug("[INFO][LCM]  : Set panel-port two-direction-block block. RetCode: %#x, Panelport: %#x.\r\n", blocked,
             port);

  const STK_ERRCODE left = STK_TrunkDelPort(port, logic_port);
  if (left != kOk)
    log::FailureRecord(log::kLcm, left, "Quit port from HIGIG trunk failed. PANELPORT: %#x, STACKPORT: %u.", port,
                       logic_port);
  log::Debug("[INFO][LCM]  : Port quit hg trunk. RetCode: %#x, Panelport: %#x, Logicport: %u.\r\n", left, port,
             logic_port);
  VSTK_RMLCM_DelSubtrunk4PhyDown(port);

  if (VlansFollowLink(user) && vstk::SwitchMode() == STK_RUNNING_STATE_TYPE_SWITCH) {
    if (const STK_ERRCODE rc = STK_DelPhyPortInAllVlan(port, 0); rc != kOk) {
      log::Debug("[ERR]        : failed to delete port from vlan 1~4094. (PanelPort = %lx)\r\n\r\n", port);
      log::FailureRecord(log::kLcm, rc, "Delete port from VLAN 1 to 4094. PANELPORT: %#x.", port);
    }
  }
  LeaveGroups(port, logic_port);
  return kOk;
}

STK_ERRCODE STK_LCM_AddOrDelTrunkMCGroup(STK_PANEL_PORT port, u32 stack_port, u32 change) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || !IsStackPortId(stack_port)) return kFailed;

  if (change == lcm::kJoinTrunk) return JoinOnCellFabric(port, stack_port, local->Port(stack_port));
  return change == lcm::kLeaveTrunk ? LeaveOnCellFabric(port, stack_port) : kOk;
}

}  // namespace swarm
