/*
 * Switches ports between Ethernet and stack use. STK_SetPortType looks up the chip port, goes
 * through STK_SetPortTypeByUnitPort to ChangeType and, for a stack port, ends by taking the port
 * out of VLAN 1. STK_ForcedSetPortType calls ChangeType directly. ChangeType either records the
 * request, on a running parent, or sets the type through the port and card manager at once.
 */
#include "adp/port/port_type.h"

#include "adp/chip/port_settings.h"
#include "adp/chip/vlans.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "pro/election/state_machine.h"
#include "pro/records.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/stack/member_record.h"
#include "vstk/common/adaptation/port_type_change.h"

namespace swarm {
namespace {

constexpr DeviceSet kModelsChangingTypeInGroups{kDeviceKM7260EI, kDeviceKM2460EI, kDeviceKM2465EI, kDeviceKM7261EI,
                                                kDeviceKM2457EI, kDeviceKM2465X,  kDeviceKM2465SI};

// The manager's answer.
STK_ERRCODE ChangeType(STK_PANEL_PORT panel_port, u32 unit, u32 port, u32 type, bool forced) {
  // Here the request is only recorded, so kOk does not mean that the type has changed yet.
  // STK_SetPortType still goes on to the VLAN step.
  if (VSTK_ADP_IsTorParentAbilityRole(g_enDeviceType) == 1 &&
      STK_PRO_GetStkStatus(pro::kLocalRecord) == STK_STATE_RUNNING) {
    VSTK_ADP_RecordMemPortCfgMsg(panel_port, unit, port, type);
    return kOk;
  }

  u32 current = platform::kServicePort;
  // A type that cannot be read is treated as different, so the port is set rather than skipped.
  // `forced` adds a log line and changes nothing else.
  if (STK_CPM_GetPortType(panel_port, &current) != kOk || current != type) {
    const STK_ERRCODE rc =
        Model().IsNetworkProcessor() ? STK_CPM_NP_SetPortType(panel_port, type) : STK_CPM_SetPortType(panel_port, type);
    if (rc != kOk) {
      log::Debug("[ERR]        : Failed to change port type, Ret: 0x%x, Unit: %u, Port: %u, Type: %u\r\n", rc, unit,
                 port, type);
      return rc;
    }
  } else if (forced) {
    log::Debug("[ERR]        : Port type is the same, no need to force set it again. PANLEPORT: 0x%x, TYPE: %u\r\n",
               panel_port, type);
  }
  // Runs even when the type was already right, so a repeated request applies these settings again.
  STK_SetPortMacAndLbid(unit, port, type);
  return kOk;
}

STK_ERRCODE LeaveDefaultVlan(STK_PANEL_PORT port) {
  // Zero-touch provisioning runs over VLAN 1 of the very ports that are being negotiated on.
  if (vstk::IsNegotiatingMode(STK_GetDevRunState()) && pub::IsMngRunning()) {
    log::Debug("[ERR]        : Do not process stack port vlan when paop status, PanelPort %#x\r\n", port);
    return kOk;
  }
  if (STK_XGS_DelPhyPortInVlan(port, adp::kDefaultVlan) == kOk) return kOk;
  log::Debug("[ERR]        : Failed to delete port from vlan 1, PanelPort: 0x%x\r\n", port);
  return kFailed;
}

}  // namespace

STK_ERRCODE STK_SetPortType(STK_PANEL_PORT port, u32 type) {
  if (type > platform::kStackPort) return kBadParameter;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port according to panel port 0x%x failed.\r\n", port);
    return kFailed;
  }
  if (STK_SetPortTypeByUnitPort(port, chip.Unit, chip.Port, type) != kOk) return kFailed;
  // If the VLAN step fails, the new type stays in place; nothing is rolled back.
  return type == platform::kStackPort ? LeaveDefaultVlan(port) : kOk;
}

STK_ERRCODE STK_SetPortTypeByUnitPort(STK_PANEL_PORT panel_port, u32 unit, u32 port, u32 type) {
  const STK_ERRCODE rc = ChangeType(panel_port, unit, port, type, false);
  if (rc == kOk) return kOk;
  log::Failure(log::kAdp, rc, "Set port type failed. UNIT: %u, PORT: %u, TYPE: %u.", unit, port, type);
  return kFailed;
}

STK_ERRCODE STK_ForcedSetPortType(STK_PANEL_PORT port, u32 type) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  return chip && ChangeType(port, chip.Unit, chip.Port, type, true) == kOk ? kOk : kFailed;
}

u32 STK_NeedHg2XeTogether(u32 device_type, STK_PANEL_PORT port) {
  // On this model the port decides: 0 for a 10GE port, 1 for any other. For the other models
  // `port` plays no part.
  if (device_type == kDeviceKM7250EI) return PanelPort(port).Type() != kIf10Ge;
  return kModelsChangingTypeInGroups.Contains(device_type);
}

}  // namespace swarm
