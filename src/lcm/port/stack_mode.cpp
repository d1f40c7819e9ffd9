#include "lcm/port/stack_mode.h"

#include "adp/chip/blocks.h"
#include "adp/chip/port_settings.h"
#include "adp/chip/vlans.h"
#include "adp/other_devices.h"
#include "adp/port/port_type.h"
#include "base/log.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/startup/startup_check.h"
#include "lcm/port/config_change.h"
#include "lcm/port/saved_attributes.h"
#include "lcm/topology/blocking.h"
#include "platform/ports.h"
#include "pro/election/state_machine.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/fabric/ability_role.h"
#include "pub/mng/channel.h"
#include "pub/mng/port_config_message.h"
#include "pub/stack/member_record.h"
#include "vstk/common/adaptation/port_type_change.h"
#include "vstk/common/chip/port_block.h"

namespace swarm {
namespace {

bool IsRunningParent() {
  return VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) == 1 &&
         STK_PRO_GetStkStatus(pro::kLocalRecord) == STK_STATE_RUNNING;
}

// Leaves the port STP-blocked, but learning and open to every source module, as an Ethernet port starts out.
void UndoStackSettings(STK_PANEL_PORT port) {
  STK_SetPhyPortSTPBlock(port, adp::kBlock);
  for (u32 mod : lcm::StackModIds()) {
    if (const STK_ERRCODE rc = VSTK_ADP_SetPhyPortBlock(port, mod, adp::kUnblock); rc != kOk) {
      log::Debug(
          "[ERR]        : Set unitport source mod block forward failed. (unitport = %x, source mod-block = %u)\r\n\r\n",
          port, mod);
      log::FailureRecord(log::kLcm, rc,
                         "Set source mod block failed NVRAM before HG->XE. UNITPORT: %#x, SOURCEMOD: %u.", port, mod);
    }
  }
  if (const STK_ERRCODE rc = STK_SetPanelportMACLearningMode(port, adp::kLearnAndForward); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Set port's MAC learning mode as forward and auto learning failed. (errno=0x%x, port=0x%x)\r\n\r\n",
        rc, port);
    log::FailureRecord(log::kLcm, rc,
                       "Set port's MAC learning mode as forward and auto learning failed. PANELPORT: %#x.", port);
  }
}

void JoinServiceVlans(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_AddPhyPortInAllVlan(port, adp::kUntagged, 1); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to add port in vlan 1~4094. (panelport: 0x%x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Add port in VLAN 1 to 4094 failed. PANELPORT: 0x%x.", port);
  } else {
    log::Debug("[INFO][LCM]  : Succeeded to add port in vlan 1~4094. (panelport: 0x%x)\r\n", port);
  }
}

void LeaveServiceVlans(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_DelPhyPortInAllVlan(port, 1); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete port in vlan 1~4094. (panelport: 0x%x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Delete port in VLAN 1 to 4094 failed. PANELPORT: 0x%x.", port);
  } else {
    log::Debug("[INFO][LCM]  : succeeded to delete port in vlan 1~4094. (panelport: 0x%x)\r\n\r\n", port);
  }
}

}  // namespace

bool lcm::MakeServicePort(STK_PANEL_PORT port) {
  const STK_ERRCODE rc = STK_SetPortType(port, platform::kServicePort);
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Set panel-port to XE port failed. (Panel-port = %x), Retcode: 0x%x\r\n\r\n", port, rc);
    log::FailureRecord(log::kLcm, rc, "Set port's panel port to XE failed. PANELPORT: %#x, Retcode: 0x%x\r\n.", port,
                       rc);
  }
  return rc == kOk;
}

STK_ERRCODE STK_LCM_MemportStackEnable(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "Panel port check failed when stack enable. PANELPORT: %#x.", port);
    log::Debug("[INFO][LCM]  : Panel-port check failed. (Panel-port = %x)\r\n\r\n", port);
    return kFailed;
  }
  if (STK_IsCardPortForStackPort(port) != kOk) {
    log::Debug(
        "[ERR][LCM]   : Failed to change port to HG port, the port on the card cannot configured as stack member port. uiPanelPort:0x%x.\r\n",
        port);
    return kOk;
  }

  if (Model().IsCellFabric()) {
    if (STK_DelPhyPortInVlan(port, adp::kDefaultVlan) == kOk) {
      log::Debug("[INFO][FCMA] : Port chg to stack and del vlan 1 success. Port:%#x\r\n", port);
    }
  } else if (const STK_ERRCODE rc = STK_SetPortType(port, platform::kStackPort); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "XE->HG failed. PANELPORT: %#x.", port);
    log::Debug("[ERR][LCM]   : Set panel-port to HG port failed. (Panel-port = %x)\r\n\r\n", port);
    return kFailed;
  } else {
    log::Debug("[INFO][LCM]  : LCM set panel-port to HG port succeeded. (Panel-port = %x)\r\n", port);
  }
  if (IsRunningParent()) return kOk;

  STK_SetPhyPortTwoDirBlock(port);
  log::Debug("[INFO][LCM]  : Set panel-port two-direction-block block succeeded. (Panel-port = %x)\r\n\r\n", port);
  log::Debug("[INFO][LCM]  : Enable memberport succeed. (Panel-port = %x)\r\n\r\n", port);
  return kOk;
}

STK_ERRCODE STK_LCM_MemportStackDisable(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
    log::Debug("[INFO][LCM]  : Panel-port check failed. (Panel-port = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Panel port check failed NVRAM before HG->XE. PANELPORT: %#x.", port);
    return kFailed;
  }
  if (IsRunningParent()) {
    const STK_ERRCODE rc = STK_SetPortType(port, platform::kServicePort);
    if (rc == kOk) return kOk;
    log::Debug("[ERR][LCM]   : Set panel-port to XE port failed. (Panel-port = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Set port's panel port to XE failed. PANELPORT: %#x.", port);
    return kFailed;
  }

  UndoStackSettings(port);
  if (STK_NeedHg2XeTogether(STK_GetDeviceTypeVar(), port) == 1) {
    log::Debug("[INFO]       : Device need to change xe together.Panleport = %#x.\r\n", port);
    return kOk;
  }
  return lcm::MakeServicePort(port) ? kOk : kFailed;
}

STK_ERRCODE STK_LCM_GetPortIsOnline(STK_PANEL_PORT port) {
  if (STK_IsDeviceSupportCard() == 0 && !pub::IsMngRunning()) return kOk;

  u8 on_line = 0;
  STK_LCM_GetStackPortAttr(port, lcm::kAttrOnLine, &on_line);
  if (on_line != 1) return kFailed;
  log::Debug("[INFO][LCM]  : The port to change stack port is online.(Port = %#x)\r\n", port);
  return kOk;
}

STK_ERRCODE STK_LCM_PortTypeChgProc(const vstk::PortChangeNotice* change) {
  if (change == nullptr) return kLcmNullArgument;

  const bool to_service = change->PortChgMode == vstk::kChgToService;
  if (to_service) {
    LeaveServiceVlans(change->PanelPort);
  } else {
    JoinServiceVlans(change->PanelPort);
  }
  lcm::AcknowledgePortMode(to_service ? lcm::kModeXe : lcm::kModeHg, change->PanelPort, TextOf(change->IfName));
  return kOk;
}

void STK_LCM_RegisterFuncToADP() {
  if (VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) == 1)
    VSTK_ADP_RegisterPortChgProc(STK_LCM_PortTypeChgProc);
}

}  // namespace swarm
