#include "vstk/leaf/lcm/nego/port_type.h"

#include "base/log.h"
#include "base/panel_port.h"
#include "pub/fabric/board_model.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/mode/boot_keys.h"
#include "vstk/leaf/lcm/channels.h"
#include "vstk/leaf/lcm/nego/records.h"

namespace swarm {
namespace {

bool HasChoice() { return VSTK_ADP_IsDeviceNeedPortNego() == 1; }

bool IsUndecided() {
  const u32 state = VSTK_RMLCM_GetPortNegoState();
  return state == VSTK_PORT_NEGO_START || state == VSTK_PORT_NEGO_TIMEOUT;
}

bool IsStoredChoice(const pub::EnvValue& value) {
  const u32 mode = vstk::UplinkModeOf(value);
  return mode == kUplink8x10GE || mode == kUplink4x40GE || mode == kUplink4x10GE;
}

struct Decision {
  VSTK_PORT_NEGO_RST_E Result;
  InterfaceType Loser;
  STK_ERRCODE (*DropLosers)();
  const char* StoredValue;
};

constexpr Decision kKeep10Ge{VSTK_PORT_NEGO_RST_10GE, kIf40Ge, VSTK_ADP_Destruct2400Remote40GEPort, "1"};
constexpr Decision kKeep40Ge{VSTK_PORT_NEGO_RST_40GE, kIf10Ge, VSTK_ADP_Destruct2400Remote10GEPort, "2"};

STK_ERRCODE Apply(const Decision& decision) {
  VSTK_RMLCM_SetPortNegoRst(decision.Result);
  VSTK_RMLCM_FreeMemPort(decision.Loser);
  decision.DropLosers();
  VSTK_ADP_SetPortFloodBlock(1);
  return VSTK_RMLCM_SavePortNegoRst(decision.StoredValue);
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_StartPortNego() {
  if (!HasChoice()) return kOk;
  if (const pub::EnvValue stored = vstk::ReadBootKey(vstk::kUplinkTypeKey); IsStoredChoice(stored)) {
    log::Debug("[INFO][LCM]  : The uplink port type is 10GE or 40GE. PortType:%s\r\n\r\n", stored.Text);
    return kOk;
  }
  if (VSTK_RMLCM_SetPortNegoState(VSTK_PORT_NEGO_START) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to start uplink port negotiation.\r\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Leaf start uplink port type negotiation.\r\n\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PortNegoTimeOutCheck() {
  constexpr u32 kSecondsFor40Ge = 20;
  if (!HasChoice() || VSTK_RMLCM_GetPortNegoState() != VSTK_PORT_NEGO_START) return kOk;
  VSTK_RMLCM_AddPortNegoTime();
  if (VSTK_RMLCM_GetPortNegoTime() < kSecondsFor40Ge) return kOk;
  if (VSTK_RMLCM_SetPortNegoState(VSTK_PORT_NEGO_TIMEOUT) != kOk) {
    log::Debug("[ERR][LCM]   : Timeout! Failed to set uplink port negotiation state.\r\n\r\n");
    return kFailed;
  }
  VSTK_RMLCM_StopPortNego();
  log::DebugAndKey("[INFO][LCM]  : Uplink port negotiation timeout, stop port negotiation.\n\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_StopPortNego() {
  if (HasChoice() && IsUndecided()) VSTK_RMLCM_ClearPortNegoTime();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PortNegoResultPro(u32 interface_type) {
  if (!HasChoice() || !IsUndecided()) return kOk;
  VSTK_RMLCM_ClearPortNegoTime();
  if (const STK_ERRCODE rc = VSTK_RMLCM_SetPortNegoState(VSTK_PORT_NEGO_FINISH); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set uplink port negotiation state.\r\n\r\n");
    return rc;
  }
  switch (interface_type) {
    case kIf10Ge:
      log::Debug("[INFO][LCM]  : Uplink port type nego result is 10GE.\r\n");
      return Apply(kKeep10Ge);
    case kIf40Ge:
      log::Debug("[INFO][LCM]  : Uplink port type nego result is 40GE.\r\n");
      return Apply(kKeep40Ge);
    default:
      log::Debug("[INFO][LCM]  : Invalid uplink port type nego result %u.\r\n", interface_type);
      return kFailed;
  }
}

STK_ERRCODE VSTK_RMLCM_SavePortNegoRst(const char* value) {
  if (!HasChoice()) return kOk;
  if (value == nullptr) return kLcmNullArgument;
  if (vstk::WriteBootKey(vstk::kUplinkTypeKey, value) == kOk) {
    log::Debug("[INFO][LCM]  : Set env vstack port type_result as %s to env succeeded.\r\n", value);
  } else {
    log::Debug("[ERR][LCM]   : Set env vstack_port_type_result failed, the env is %s.\r\n", value);
  }
  if (vstk::SaveBootKeys() == kOk) {
    log::Debug("[INFO][LCM]  : Set env vstack port type result success, the env is %s.\r\n\r\n", value);
  } else {
    log::Debug("[ERR][LCM]   : Save env vstack_port_type_result failed, the env is %s.\r\n", value);
  }
  return kOk;
}

}  // namespace swarm
