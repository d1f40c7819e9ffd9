#include "adp/chip/port_settings.h"

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "cfg/startup/startup_check.h"

namespace swarm {
namespace {

constexpr u32 kLearningModeBits = 0x1F;
constexpr Numbers kPortsWithLed{1, 49};
constexpr u32 kLedOff = 0;
constexpr u32 kLedOn = 1;

void SwitchLedsOff() {
  for (u32 unit : adp::Units()) {
    for (u32 port : kPortsWithLed) {
      const i32 rc = FE_XGS_STK_SetLedMode(unit, port, kLedOff);
      if (rc == FE_E_NONE) continue;
      log::Debug("[INFO]       : Warning: set stack led unlight return %d, Chip: %d, Port: %d.\r\n", rc, unit, port);
    }
  }
}

STK_ERRCODE SwitchLedOn(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return kFailed;
  log::Debug("[INFO]       : Set satck light by SDK(GE), StackId: %u, Chip: %u, Port: %u.\r\n", port, chip.Unit,
             chip.Port);
  const i32 rc = FE_XGS_STK_SetLedMode(chip.Unit, chip.Port, kLedOn);
  if (rc == FE_E_NONE) return kOk;
  log::Debug("[ERR]        : Failed to set led light, Ret: %d.\r\n", rc);
  return kFailed;
}

}  // namespace

STK_ERRCODE STK_SetPanelportMACLearningMode(STK_PANEL_PORT port, u32 mode) {
  const u32 chip_mode = mode & kLearningModeBits;
  const STK_ERRCODE rc = STK_XGS_SetPanelportMACLearningMode(port, chip_mode);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to set port MAC learning mode. (ret: 0x%x, port: %x, mode: 0x%x)\r\n\r\n", rc,
               port, chip_mode);
    log::Failure(log::kAdp, rc, "Failed to set port MAC learning mode. PORT: %x, MODE: 0x%x.", port, chip_mode);
  }
  return rc;
}

STK_ERRCODE STK_XGS_SetPanelportMACLearningMode(STK_PANEL_PORT port, u32 mode) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port according to panel port %x failed\r\n\r\n", port);
    return kFailed;
  }
  if (const STK_ERRCODE rc = FE_XGS_MAC_SetPortMacLearningMode(chip.Unit, chip.Port, mode); rc != kOk) {
    log::Debug("[ERR]        : Failed to set port MAC learning mode. (ret=0x%x, chip=%u, port=%u, mode=0x%x)\r\n\r\n",
               rc, chip.Unit, chip.Port, mode);
    log::Failure(log::kAdp, rc, "Failed to set port MAC learning mode. CHIP: %u, PORT: %u, MODE: 0x%x.", chip.Unit,
                 chip.Port, mode);
    return rc;
  }
  log::Debug("[INFO]       : Succeeded to set port MAC learning mode. (chip=%u, port=%u, mode=0x%x)\r\n\r\n", chip.Unit,
             chip.Port, mode);
  return kOk;
}

STK_ERRCODE STK_SetPortMacAndLbid(u32 unit, u32 port, u32 port_type) {
  if (const i32 rc = FE_XGS_MAC_SetPortStaticMove(unit, port, port_type); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to set port static mode, Ret: %x, Unit: %u, Port: %u, Type: %u\r\n\r\n", rc, unit,
               port, port_type);
    log::Failure(log::kAdp, rc, "Set port static MAC move failed. UNIT: %u, PORT: %u, TYPE: %u.", unit, port,
                 port_type);
  }
  const u32 layer2 = port_type == platform::kServicePort;
  if (const i32 rc = FE_XGS_IPMC_SetHgL2Enable(unit, port, layer2); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to set HgL2 enable, Ret: %x, Unit: %u, Port: %u, L2Enable: %u\r\n\r\n", rc, unit,
               port, layer2);
  }
  return kOk;
}

STK_ERRCODE STK_SetPortSwitchType(STK_PANEL_PORT port, u32 mode) {
  if (PanelPort(port).Type() != kIf40Ge) return kOk;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port fail for set port switch type. Port:%#x, Ret:%#x\r\n", port,
               chip.Result);
    return kFailed;
  }
  u32 divided = platform::kPortWhole;
  FE_XGS_PortIsDivide(chip.Unit, chip.Port, &divided);
  if (divided == platform::kPortSplit) return kOk;

  if (const i32 rc = CPM_Cpmi_StkSet40gCopperSwitchType(chip.Unit, chip.Port, mode); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Set stack port switch type failed. Unit:%u, Port:%u, Mode:%u, Ret:%#x\r\n", chip.Unit,
               chip.Port, mode, rc);
    return kFailed;
  }
  log::Debug("[INFO]       : Set stack port switch type success. Unit:%u, Port:%u, Mode:%u\r\n", chip.Unit, chip.Port,
             mode);
  return kOk;
}

STK_ERRCODE STK_ShutDownPhyPort() {
  for (u32 unit : adp::Units()) {
    if (const i32 rc = FE_XGS_PORT_SetEnable_flag_X(unit); rc != FE_E_NONE) {
      log::Debug("[INFO][LCM]  : Set port enable flag failed. Unit:%u, ErrCode:%#x\r\n", unit, rc);
    }
    CPM_Cpmi_StkSetPortEnabel_X(unit, adp::kDisabled);
    log::Debug("[INFO][LCM]  : Shut down port except hg port, Unit: %u\r\n\r\n", unit);
  }
  return kOk;
}

STK_ERRCODE STK_SetLedLightBySDK(STK_PANEL_PORT port, u32 operation) {
  if (operation == kPortLedOn) return SwitchLedOn(port);
  if (operation != kAllLedsOff) {
    log::Debug("[ERR]        : The operation type is error. OperType: %u\r\n", operation);
    return kFailed;
  }
  SwitchLedsOff();
  return kOk;
}

STK_ERRCODE STK_GetPortInfoFromSDK(STK_PANEL_PORT port, STK_PORT_SDK_INFO_S* info, u32 size) {
  if (info == nullptr || size < sizeof(*info)) return kBadParameter;
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Wrong panel port(%x)\r\n\r\n", port);
    return rc;
  }
  if (const STK_ERRCODE rc = STK_CPM_GetPortEnableState(port, &info->EnableFlag); rc != kOk) {
    log::Debug("[ERR]        : Get port enable state of panel port(%x) failed(uiRet: %x)\r\n\r\n", port, rc);
    log::Failure(log::kAdp, rc, "Get port enable state failed. PANELPORT:%x.", port);
    info->EnableFlag = adp::kDisabled;
  }
  const STK_ERRCODE rc = STK_XGS_GetPortInfoFromSDK(port, info);
  if (rc != kOk) *info = {.EnableFlag = info->EnableFlag};
  return rc;
}

STK_ERRCODE STK_XGS_GetPortInfoFromSDK(STK_PANEL_PORT port, STK_PORT_SDK_INFO_S* info) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port from panel port(%x) failed\r\n\r\n", port);
    return chip.Result;
  }
  return FE_XGS_PORT_GET_LINK_FAULT(chip.Unit, chip.Port, &info->LinkState, &info->LocalFault, &info->RemoteFault);
}

}  // namespace swarm
