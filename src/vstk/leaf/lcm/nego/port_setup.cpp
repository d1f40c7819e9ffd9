#include "vstk/leaf/lcm/nego/port_setup.h"

#include "adp/chip/isolation.h"
#include "adp/chip/vlans.h"
#include "adp/port/manager.h"
#include "adp/port/port_state.h"
#include "adp/port/port_type.h"
#include "cfg/startup/startup_check.h"
#include "lcm/port/chip_setup.h"
#include "lcm/port/stack_mode.h"
#include "platform/ports.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/port_ack.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/uplink_list.h"

namespace swarm {
namespace {

template <typename Action>
STK_ERRCODE ForEachUplink(Action action) {
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  if (list == nullptr) return kFailed;
  for (STK_PANEL_PORT port : leaf::Uplinks(*list)) action(port);
  return kOk;
}

// A port that fails does not keep the others from being set up.
bool SetUpAll(VSTK_GLOBAL_PORT_S& list, bool (*set_up)(STK_PANEL_PORT)) {
  u32 failures = 0;
  for (STK_PANEL_PORT port : leaf::Uplinks(list)) {
    if (!set_up(port)) ++failures;
  }
  if (failures != 0) log::Debug("[ERR][LCM]   : Failed to init %u port.\r\n", failures);
  return failures == 0;
}

bool IsLeftToManagement() {
  if (!pub::IsMngRunning()) return false;
  log::Debug("[INFO][LCM]  : Stackmng has started, need not enable vstk port again\r\n");
  return true;
}

bool MakeHiGig(STK_PANEL_PORT port) {
  if (VSTK_RMLCM_EthChgIntoHGPort(port) == kOk) return true;
  log::Debug("[ERR][LCM]   : Failed to change into hg port. (PanelPort = %x)\r\n", port);
  return false;
}

bool Enable(STK_PANEL_PORT port) {
  const STK_ERRCODE rc = STK_SetPortEnable(port, adp::kEnabled);
  if (rc == kOk) return true;
  log::Debug("[ERR][LCM]   : Set vstk port enable failed. (PanelPort = %x)\r\n", port);
  log::FailureRecord(log::kLcm, rc, "Failed to set vstk port enable. PANELPORT: %x.", port);
  return false;
}

bool Light(STK_PANEL_PORT port) {
  if (STK_SetPortLightEnable(port, adp::kLightOn) == kOk) return true;
  log::Debug("[ERR][LCM]   : Enable vstk port lighting failed. (PanelPort = %x)\r\n", port);
  log::Notice(log::kLcm, "Failed to enable vstk port lighting. PANELPORT: %x.", port);
  return false;
}

bool JoinVlans(STK_PANEL_PORT port) {
  const STK_ERRCODE rc = STK_AddPhyPortInAllVlan(port, adp::kUntagged, 0);
  if (rc == kOk) return true;
  log::Debug("[ERR][LCM]   : Failed to add port in all vlan. (PanelPort: %x)\r\n", port);
  log::FailureRecord(log::kLcm, rc, "Failed to add port in all vlan. PANELPORT: %x.", port);
  return false;
}

bool SetUpForEitherType(STK_PANEL_PORT port) {
  leaf::AcknowledgePortMode(port, lcm::kModeHg);
  log::Debug("[INFO][LCM]  : Send port type change to stack mode to MNG. PanelPort: 0x%x\r\n", port);
  if (IsLeftToManagement()) return true;
  if (const STK_ERRCODE rc = STK_CPM_SetPortType(port, platform::kStackPortByMedium); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set vstk port parameter failed. (PanelPort = %x)\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Failed to set vstk port parameter. PANELPORT: %x.", port);
    return false;
  }
  return vstk::SwitchMode() == STK_RUNNING_STATE_TYPE_LEAF || VSTK_RMLCM_SetPortEnabelAndLight(port) == kOk;
}

bool SetUpForTorLeaf(STK_PANEL_PORT port) {
  if (!MakeHiGig(port) || VSTK_RMLCM_SetPortEnabelAndLight(port) != kOk) return false;
  if (IsLeftToManagement()) return true;
  if (!JoinVlans(port)) return false;
  STK_LCM_SetMacLearningMode(port);
  return true;
}

bool SetUpAgain(STK_PANEL_PORT port) {
  if (!MakeHiGig(port)) return false;
  if (IsLeftToManagement()) return true;
  if (!Light(port)) return false;
  log::Debug("[INFO][LCM]  : Enable vstk port lighting succeeded. (PanelPort = %x)\r\n", port);
  if (!Enable(port)) return false;
  log::Debug("[INFO][LCM]  : Set vstk port enable succeeded. (PanelPort = %x)\r\n", port);
  if (!JoinVlans(port)) return false;
  log::Debug("[INFO][LCM]  : Add vstk port in vlan succeeded. (PanelPort = %x)\r\n", port);
  STK_LCM_SetMacLearningMode(port);
  return true;
}

}  // namespace

void leaf::LeaveVlans(STK_PANEL_PORT port) {
  const STK_ERRCODE rc = STK_DelPhyPortInAllVlan(port, 0);
  if (rc == kOk) return;
  log::Debug("[ERR][LCM]   : Failed to delete port in all vlan. (PanelPort: %x)\r\n", port);
  log::FailureRecord(log::kLcm, rc, "Failed to delete port in all vlan. PANELPORT: %x.", port);
}

STK_ERRCODE leaf::BlockUplink(STK_PANEL_PORT panel_port, log::Module module) {
  const STK_ERRCODE rc = VSTK_ADP_SetPhyPortSTPBlock(panel_port, vstk::kBlock);
  if (rc == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to set port STP two direction block. (PanelPort: %x)\r\n", panel_port);
  log::FailureRecord(module, rc, "Failed to set remote port STP two direction block. PANELPORT: %x.", panel_port);
  return rc;
}

STK_ERRCODE VSTK_RMLCM_LeafPortInit() {
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  if (list == nullptr) return kFailed;
  SetUpAll(*list, SetUpForEitherType);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_TorLeafPortInit() {
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  return list != nullptr && SetUpAll(*list, SetUpForTorLeaf) ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMLCM_PortCfgInit() {
  VSTK_GLOBAL_PORT_S* list = VSTK_ADP_GetGlobalPortInfo();
  if (list == nullptr) return kLcmNullArgument;
  return SetUpAll(*list, SetUpAgain) ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMLCM_SetPortEnabelAndLight(STK_PANEL_PORT panel_port) {
  if (!Enable(panel_port)) return kFailed;
  const bool is_fixed_leaf = VSTK_ADP_IsDevice2450T() == 1 || VSTK_ADP_IsDevice2450HIT() == 1;
  const bool stays_unlit = is_fixed_leaf && PanelPort(panel_port).Type() == kIf10Ge;
  if (!stays_unlit && !Light(panel_port)) return kFailed;
  log::Debug("[INFO][LCM]  : Enable vstk panelport 0x%x lighting succeeded.\r\n", panel_port);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_EthChgIntoHGPort(STK_PANEL_PORT panel_port) {
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(panel_port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Wrong panelport(%x) from adp of vstk!\r\n", panel_port);
    log::FailureRecord(log::kLcm, rc, "Invalid panel port when remote initialize stack port. PANELPORT: %#x.",
                       panel_port);
    return rc;
  }
  if (!leaf::FindMember(panel_port) && VSTK_RMLCM_GetLeafNegoState() != VSTK_LEAF_NEGO_START) {
    log::Debug("[INFO][LCM]  : The port(%x) is not in remote logic port, no need to change again.\r\n", panel_port);
    return kOk;
  }
  if (const STK_ERRCODE rc = STK_SetPortType(panel_port, platform::kStackPort); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to change port type into HG port, the panel port is %x\r\n", panel_port);
    log::Notice(log::kLcm, "Failed to change port type to HG port, the panel port is %x.", panel_port);
    return rc;
  }
  return leaf::BlockUplink(panel_port, log::kFcma);
}

STK_ERRCODE VSTK_RMLCM_ChangePortMode(u32 mode) {
  return ForEachUplink([mode](STK_PANEL_PORT port) {
    if (STK_SetPortType(port, mode) != kOk) {
      log::Debug("[ERR][LCM]   : Port %#x set stack mode %u (1:enable, 0:disable) failed.\r\n", port, mode);
    }
    if (mode == lcm::kModeXe && VSTK_ADP_IsDeviceTrident2() == 1) VSTK_ADP_SetUplinkPortSche(port);
  });
}

STK_ERRCODE VSTK_RMLCM_AllPortQuitVlan() { return ForEachUplink(leaf::LeaveVlans); }

STK_ERRCODE VSTK_RMLCM_MemportStackDisable() { return ForEachUplink(STK_LCM_MemportStackDisable); }

}  // namespace swarm
