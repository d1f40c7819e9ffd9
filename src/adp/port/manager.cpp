#include "adp/port/manager.h"

#include "adp/chip/chips.h"
#include "adp/other_devices.h"
#include "adp/port/chip_port.h"
#include "adp/port/port_state.h"
#include "base/board_types.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "platform/ports.h"
#include "pub/board/trunks.h"

namespace swarm {
namespace {

using LinkQuery = i32 (*)(u32 unit, u32 port, u32* up);

STK_ERRCODE AskLinkState(LinkQuery query, STK_PANEL_PORT port, const adp::ChipPort& chip, u32* state) {
  const STK_ERRCODE rc = query(chip.Unit, chip.Port, state);
  if (rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get port link status. UNIT: %u, PORT: %u, PANELPORT: 0x%x.", chip.Unit,
                 chip.Port, port);
  }
  return rc;
}

adp::ChipPort ChipPortForSettingType(STK_PANEL_PORT port) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get panel port(0x%x)'s unit and port failed(Ret:0x%x) when set port type.\r\n", port,
               chip.Result);
  }
  return chip;
}

}  // namespace

STK_ERRCODE STK_CPM_GetPortLinkState(STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) return kAdpNullArgument;
  return adp::LinkStateOf(port, adp::ChipPortForLinkState(port), state);
}

STK_ERRCODE STK_CPM_GetPortLinkStateByHoldTime(STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) return kAdpNullArgument;
  const adp::ChipPort chip = adp::ChipPortForLinkState(port);
  if (!chip) return chip.Result;
  *state = 0;
  return AskLinkState(CPM_Cpmi_GetPortLinkStatusWithConfig, port, chip, state);
}

STK_ERRCODE STK_CPM_GetPortEnableState(STK_PANEL_PORT port, u32* enable) {
  if (enable == nullptr) return kAdpNullArgument;
  *enable = adp::kEnableUnknown;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get panel port(0x%x)'s unit and port failed(Ret: 0x%x) when get port enable.\r\n", port,
               chip.Result);
    return kFailed;
  }
  u32 value = adp::kEnableUnknown;
  if (const i32 rc = CPM_Cpmi_GetPortEnable(chip.Unit, chip.Port, &value); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Call port enable failed, Unit: %u, Port: %u, Panelport: 0x%x, (Ret:0x%x)\r\n", chip.Unit,
               chip.Port, port, rc);
    return kFailed;
  }
  *enable = value;
  return kOk;
}

STK_ERRCODE STK_CPM_GetPortCrcErrPktStat(STK_PANEL_PORT port, u32* count) {
  if (count == nullptr) return kFailed;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit and port when query crc error packet info. Port:%#x, Ret: 0x%x\r\n",
               port, chip.Result);
    return kFailed;
  }
  const STK_ERRCODE rc = CPM_Cpmi_GetPortCrcCounter(chip.Unit, chip.Port, count);
  if (rc != kOk) log::Debug("[ERR]        : Failed to query crc error packet stat, Port:%#x, Ret: 0x%x\r\n", port, rc);
  return rc;
}

STK_ERRCODE STK_CPM_GetPortSpeed(STK_PANEL_PORT port, u32* speed) {
  if (speed == nullptr) return kNullArgument;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return chip.Result;
  const STK_ERRCODE rc = CPM_Cpmi_GetPortSpeed(chip.Unit, chip.Port, speed);
  if (rc != kOk) {
    log::Debug("[ERR]        : Failed to query speed, Ret: 0x%x, PanelPort: 0x%x, Unit: %u, Port: %u\r\n", rc, port,
               chip.Unit, chip.Port);
  }
  return rc;
}

STK_ERRCODE STK_CPM_GetPortType(STK_PANEL_PORT port, u32* type) {
  if (type == nullptr) return kAdpNullArgument;
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get panel port(0x%x)'s unit and port failed(Ret: 0x%x) when get port type.\r\n", port,
               chip.Result);
    return kFailed;
  }
  const i32 rc = CPM_Cpmi_StkGetPortType(chip.Unit, chip.Port, type);
  if (rc == FE_E_NONE) return kOk;
  log::Failure(log::kAdp, rc, "Failed to call get port type. UNIT: %u, PORT: %u, TYPE: %u, PANELPORT: 0x%x.", chip.Unit,
               chip.Port, *type, port);
  return STK_ChgFEErrCode(rc);
}

STK_ERRCODE STK_CPM_SetPortLightEnable(STK_PANEL_PORT port, u32 flag) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get unit port when light port. Ret: %u, PanelPort: 0x%x\r\n", chip.Result,
               port);
    return adp::kNoChipPort;
  }
  if (const STK_ERRCODE rc = CPM_Cpmi_Optical_Disable_Set_Stack(chip.Unit, chip.Port, flag); rc != kOk) {
    log::Debug("[ERR]        : Failed to enable port lighting. Ret: %u, PanelPort: 0x%x\r\n", rc, port);
    log::Failure(log::kAdp, rc, "Failed to enable port lighting. Uint: %u, PORT: %u, LIGHTFLAG: %u.", chip.Unit,
                 chip.Port, flag);
    return rc;
  }
  log::Debug("[INFO]       : Set port lighting enable success, PanelPort: 0x%x, Unit: %u, Port: %u.\r\n", port,
             chip.Unit, chip.Port);
  return kOk;
}

STK_ERRCODE STK_CPM_SetPortEnable(STK_PANEL_PORT port, u32 enable) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get panel port(0x%x)'s unit and port failed(Ret:0x%x) when set port enable.\r\n", port,
               chip.Result);
    return kFailed;
  }
  if (const i32 rc = CPM_Cpmi_SetPortEnable(chip.Unit, chip.Port, enable); rc != FE_E_NONE) {
    log::Failure(log::kAdp, rc, "Failed to set port enable. UNIT: %u, PORT: %u, ENABLE: %u.", chip.Unit, chip.Port,
                 enable);
    return STK_ChgFEErrCode(rc);
  }
  log::Debug("[INFO]       : Success to set port enable. UNIT: %u, PORT: %u, ENABLE: %u.\r\n", chip.Unit, chip.Port,
             enable);
  return kOk;
}

STK_ERRCODE STK_CPM_SetPhyPortEnableState(STK_PANEL_PORT port, u32 state) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port failed, Panelport: 0x%x\r\n", port);
    return kFailed;
  }
  if (CPM_Cpmi_SetPortEnableEx(chip.Unit, chip.Port, state) == FE_E_NONE) return kOk;
  log::Debug("[ERR]        : Set port disable failed. (PanelPort = 0x%x)\r\n", port);
  return kFailed;
}

STK_ERRCODE STK_CPM_SetPortType(STK_PANEL_PORT port, u32 type) {
  const adp::ChipPort chip = ChipPortForSettingType(port);
  if (!chip) return kFailed;
  const i32 rc = CPM_Cpmi_StkSetPortType(chip.Unit, chip.Port, type);
  if (rc == FE_E_NONE) return kOk;
  log::Failure(log::kAdp, rc, "Failed to call set port type. UNIT: %u, PORT: %u, TYPE: %u, PANELPORT: 0x%x.", chip.Unit,
               chip.Port, type, port);
  return STK_ChgFEErrCode(rc);
}

STK_ERRCODE STK_CPM_NP_SetPortType(STK_PANEL_PORT port, u32 type) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get panel port(0x%x)'s unit and port failed(Ret: 0x%x) when set port type of np.\r\n",
               port, chip.Result);
    return kFailed;
  }
  const STK_ERRCODE rc = CPM_Cpmi_StkSetPortTypeNP(chip.Unit, chip.Port, type);
  if (rc == kOk) return STK_NP_SetStkSchMode(chip.Unit, chip.Port, type);
  log::Failure(log::kAdp, rc,
               "Failed to call set port type of np. UNIT: %u, PORT: %u, TYPE: %u, PANELPORT: 0x%x, return: %x.",
               chip.Unit, chip.Port, type, port, rc);
  return rc;
}

STK_ERRCODE STK_CPM_SetPortTypeOldVer(STK_PANEL_PORT port, u32 type) {
  const adp::ChipPort chip = ChipPortForSettingType(port);
  if (!chip) return kFailed;
  const i32 rc = CPM_Cpmi_StkSetPortTypeForOldVer(chip.Unit, chip.Port, type);
  if (rc == FE_E_NONE) return kOk;
  log::Failure(log::kAdp, rc, "Failed to call set port type1 UNIT: %u, SYSPORT: %u, TYPE: %u, PANELPORT: 0x%x.",
               chip.Unit, chip.Port, type, port);
  return STK_ChgFEErrCode(rc);
}

STK_ERRCODE STK_CPM_SetPortType2Direction(STK_PANEL_PORT port, u32 type) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug(
        "[ERR]        : Failed to get unit and port when set port type two direction. Ret: %u, Unit: %u, Port: %u, "
        "PanelPort: 0x%x\r\n",
        chip.Result, chip.Unit, chip.Port, port);
    return chip.Result;
  }
  const STK_ERRCODE rc = CPM_Cpmi_StkSetPortType2Dir(chip.Unit, chip.Port, type);
  if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to set port type two direction when link negotiation. Ret: %u, Unit: %u, Port: %u, "
        "Type: %u\r\n",
        rc, chip.Unit, chip.Port, type);
  }
  return rc;
}

STK_ERRCODE STK_CPM_SetPortAttribute(STK_PANEL_PORT port, u32 attribute) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug(
        "[ERR]        : Failed to get unit and port when link negotiation. Ret: %u, Unit: %u, Port: %u, "
        "PanelPort: 0x%x\r\n",
        chip.Result, chip.Unit, chip.Port, port);
    return chip.Result;
  }
  const STK_ERRCODE rc = CPM_Cpmi_StkSetPortAttrbute(chip.Unit, chip.Port, attribute);
  if (rc != kOk) {
    log::Debug(
        "[ERR]        : Failed to set port attribute type when link negotiation. Ret: %u, Unit: %u, Port: %u, "
        "Type: %u\r\n",
        rc, chip.Unit, chip.Port, attribute);
  }
  return rc;
}

STK_ERRCODE STK_CPM_SetPortSR4(STK_PANEL_PORT port, u32 mode) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port according to panel port 0x%x failed.\r\n", port);
    return kFailed;
  }
  if (CPM_Cpmi_StkSet40gCopHgMode(chip.Unit, chip.Port, mode) != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to set port mld cfg. Panleport is %#x, MldCfg is %d.\r\n", port, mode);
    return kFailed;
  }
  log::Debug("[INFO]       : Success to set port mode cfg. Panleport is %#x, Cfg is %d.\r\n", port, mode);
  return kOk;
}

STK_ERRCODE STK_CPM_NotifyOneMemPortToSDK(STK_PANEL_PORT port, u32 init_type) {
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Get unit and port failed through single panelport, PanelPort: %#x\r\n", port);
    return kFailed;
  }
  if (const i32 rc = CPM_Cpmi_StkSetPortInitType(chip.Unit, chip.Port, init_type); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Set single panelport init type failed, Ret: %u, PanelPort: %#x\r\n", rc, port);
  } else {
    log::Debug("[INFO]       : Set single panelport init type success, PanelPort: %#x, Unit: %u, Port: %u\r\n", port,
               chip.Unit, chip.Port);
  }
  return kOk;
}

STK_ERRCODE STK_CPM_SetPortParam(u32 unit, u32 port) {
  if (const STK_ERRCODE rc = CPM_Cpmi_StkSetPortParam(unit, port); rc != kOk) {
    log::Debug("[ERR]        : Failed to set port param, Ret: 0x%x, Unit: %u, Port: %u\r\n", rc, unit, port);
    return rc;
  }
  log::Debug("[INFO]       : Success to set port param info, Unit: %u, Port: %u\r\n", unit, port);
  return kOk;
}

STK_ERRCODE STK_CPM_SetPortNego(u32 unit, u32 port, u32 enable) {
  if (const STK_ERRCODE rc = CPM_Cpmi_StkSetPortNegotiation(unit, port, enable); rc != kOk) {
    log::Debug("[ERR]        : Failed to set port negotiation info, Ret: 0x%x, Unit: %u, Port: %u, Enable: %u\r\n", rc,
               unit, port, enable);
    return rc;
  }
  log::Debug("[INFO]       : Success to set port negotiation info, Unit: %u, Port: %u, Enable: %u\r\n", unit, port,
             enable);
  return kOk;
}

STK_ERRCODE STK_CPM_GetPortIsDivide(u32 unit, u32 port, u32* split) {
  if (split == nullptr) return kNullArgument;
  return CPM_Cpmi_GetPortIsDivide(unit, port, split);
}

STK_ERRCODE STK_CPM_GetTypePortByIfName(STK_PANEL_PORT port, u32 sub_port, u32* type, u32* number) {
  const PanelPort fields(port);
  return CPM_Cpmi_GetTypePortByIfNameInfo(fields.Type(), fields.Card(), fields.Number(), sub_port, type, number);
}

STK_ERRCODE STK_CPM_GetCpmCardStatus(u32 card, u32* usable) {
  if (usable == nullptr) return kAdpNullArgument;
  if (!adp::CardIds().Contains(card)) {
    log::Debug("[ERR][LCM]   : invalid card ID, CardId: %d\r\n", card);
    return kBadParameter;
  }
  const STK_ERRCODE rc = CPM_Cpmi_GetCardUsable(card, usable);
  if (rc != kOk) log::Debug("[ERR]        : Failed to get card status By CPM, CardId: %d, Ret: 0x%x.\r\n", card, rc);
  return rc;
}

bool adp::IsCardUsable(u32 card) {
  u32 status = platform::kCardUnusable;
  return STK_CPM_GetCpmCardStatus(card, &status) == kOk && status == platform::kCardUsable;
}

STK_ERRCODE STK_CPM_GetCardType(u32 card, u32* type) {
  if (type == nullptr) return kAdpNullArgument;
  const STK_ERRCODE rc = CPM_Cpmi_GetCardTypeByCardID(card, type);
  if (rc != kOk) log::Debug("[ERR]        : Failed to get card type By CPM, CardId: %d, Ret: 0x%x.\r\n", card, rc);
  return rc;
}

STK_ERRCODE STK_CPM_GetPesentCardNum(u32* count) {
  if (count == nullptr) return kAdpNullArgument;
  *count = 0;
  if (const STK_ERRCODE rc = CPM_Cpmi_GetCardPresentNumber(count); rc != kOk) {
    log::Debug("[ERR]        : Failed to get device card present number By CPM, Ret: 0x%x.\r\n", rc);
    return rc;
  }
  log::Debug("[INFO]       : Success to get device card present number, Number: %d.\r\n", *count);
  return kOk;
}

u32 STK_CPM_IsCardPesent(u32) { return 0; }

STK_ERRCODE STK_CPM_SetStackMaskAttr(u32 card, const char* mask) {
  if (mask == nullptr) return kAdpNullArgument;
  if (const i32 rc = CPM_Cpmi_StkSetPortSplitMask(card, mask); rc != FE_E_NONE) {
    log::Debug(
        "[ERR]        : Failed to set stack port mask value to cpm. ErrorCode = %u, card = %u, maskvalue = %s\r\n", rc,
        card, mask);
  } else {
    log::Debug("[KEY]        : Succeeded in setting stack port mask value to cpm. card = %u, maskvalue = %s\r\n\r\n",
               card, mask)
        .Key();
  }
  return kOk;
}

STK_ERRCODE STK_CPM_SetSplitAttrFlagToDrv(u32 value) {
  if (const i32 rc = CPM_Cpmi_StkSetPortSplitFlag(value); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to set board attribute flag. ErrorCode = %u, Value = %u\r\n", rc, value);
  } else {
    log::Debug("[INFO]       : Set board attribute flag success. Value = %u\r\n", value);
  }
  return kOk;
}

STK_ERRCODE STK_CPM_ShutDownPortBySDK() {
  for (u32 unit : adp::Units()) {
    CPM_Cpmi_StkSetPortEnabel_X(unit, adp::kDisabled);
    log::Debug("[UPG]        : Shut down port except hg port, Unit: %u\r\n", unit);
  }
  return kOk;
}

u32 STK_CPM_IsNeedDelayElectTime() {
  u32 negotiating = 0;
  return CPM_Cpmi_StkGet40GCopIsAnMode(&negotiating) == FE_E_NONE && negotiating == 1;
}

namespace adp {

ChipPort ChipPortForLinkState(STK_PANEL_PORT port) {
  const ChipPort chip = ChipPortOf(port);
  if (!chip) log::Failure(log::kAdp, chip.Result, "Failed to get unit and port. PANELPORT: 0x%x.", port);
  return chip;
}

STK_ERRCODE LinkStateOf(STK_PANEL_PORT port, const ChipPort& chip, u32* state) {
  if (!chip) return chip.Result;
  u32 up = 0;
  const STK_ERRCODE rc = AskLinkState(CPM_Cpmi_GetPortLinkStatus, port, chip, &up);
  if (rc == kOk) *state = up;
  return rc;
}

}  // namespace adp

}  // namespace swarm
