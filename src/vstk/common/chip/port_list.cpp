#include "vstk/common/chip/port_list.h"

#include <initializer_list>

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "adp/port/member_ports.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "cfg/uplink_port.h"
#include "platform/ports.h"
#include "pub/board/device_type.h"
#include "pub/board/reboot.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "pub/os/environment.h"
#include "vstk/common/mode/boot_keys.h"
#include "vstk/common/mode/boot_mode.h"
#include "vstk/leaf/lcm/nego/stored_ports.h"

namespace swarm {

VSTK_GLOBAL_PORT_S g_stGlobalPort;

const u32 g_aui10GEPortTableForSingleChip3955[8] = {0, 46, 0, 47, 0, 48, 0, 49};
const u32 g_aui10GEPortTableForDoubleChip3955[8] = {0, 46, 0, 47, 1, 42, 1, 43};

namespace {

constexpr VSTK_GLOBAL_PORT_S& list = g_stGlobalPort;

constexpr DeviceSet k3950Family = {kDeviceRI3950RI, kDeviceDU3950DA};

constexpr STK_PANEL_PORT kEmpty = 0;
constexpr u32 kLanesPer40GE = 4;
constexpr u32 kSecondsBeforeReset = 2;

// The list of the model that negotiates its uplinks starts with the 10GE ones, and the 40GE ones follow.
constexpr u32 kNegotiated10GE = 8;
constexpr u32 kNegotiated40GE = 4;

// kInvalidPort when the chip port is no panel port.
PanelPort PanelPortAt(u32 unit, u32 chip_port) {
  STK_PANEL_PORT port = kEmpty;
  return PanelPort(STK_GetPanelPortInfo(unit, chip_port, &port) == kOk ? port : kInvalidPort);
}

bool Append(STK_PANEL_PORT port) {
  if (port == kInvalidPort || list.PortCnt >= vstk::kMaxListedPorts) return false;
  list.PanelPort[list.PortCnt] = port;
  ++list.PortCnt;
  return true;
}

bool HoldsType(u32 slot, InterfaceType type) { return PanelPort(list.PanelPort[slot]).Type() == type; }

void Drop(u32 slot) {
  list.PanelPort[slot] = kEmpty;
  --list.PortCnt;
}

u32 UplinkMode() { return vstk::UplinkModeOf(vstk::ReadBootKey(vstk::kUplinkTypeKey)); }

using ChipPorts = std::initializer_list<u32>;

STK_ERRCODE Build3950(ChipPorts on_ri3950, ChipPorts on_du3950, log::Format<u32, PanelPort> added,
                      log::Format<u32> wrong_model) {
  const u32 device_type = STK_GetDeviceTypeVar();
  if (!k3950Family.Contains(device_type)) {
    log::Debug(wrong_model, device_type);
    return kFailed;
  }
  for (u32 chip_port : device_type == kDeviceRI3950RI ? on_ri3950 : on_du3950) {
    if (const PanelPort port = PanelPortAt(0, chip_port); Append(port)) log::Debug(added, chip_port, port);
  }
  return kOk;
}

void Add3955Port40GE(u32 unit, u32 chip_port) {
  const PanelPort port = PanelPortAt(unit, chip_port);
  if (port.Type() != kIf40Ge) return;
  u32 split = platform::kPortWhole;
  if (const STK_ERRCODE rc = STK_CPM_GetPortIsDivide(unit, chip_port, &split); rc != kOk) {
    log::Debug("[ERR]        : Failed to judge port is divide, Ret:%lu, unit: %u, port: %u\r\n", rc, unit, chip_port);
  } else if (split == platform::kPortCombined) {
    log::Debug("[INFO]       : The port is comb port, unit: %u, port: %u\r\n", unit, chip_port);
  } else {
    Append(port);
  }
}

constexpr u32 UplinksIn10GESet(u32 set) { return set == vstk::kFour10GE ? 4 : 8; }

// The last 10GE ports of the panel.
Numbers ChipPortsOf10GESet(u32 set) {
  const u32 last = VSTK_ADP_IsDevice24xx24x2Q() == 1 ? 24 : 48;
  return {last - UplinksIn10GESet(set) + 1, last};
}

Numbers ChipPortsOf40GESet(u32 set) {
  switch (set) {
    case vstk::kTwo40GE:
      return {25, 32};
    case vstk::kFour40GE:
      return VSTK_ADP_IsDevice24xx48x6Q() == 1 ? Numbers(57, 72) : Numbers(49, 64);
    case vstk::kSix40GE:
      return {49, 80};
    default:
      log::Debug("[INFO][VADP] : The leaf uplink-port type is error. TYPE: %d \r\n", set);
      return {1, 0};
  }
}

STK_ERRCODE Add2400Port40GE(u32 chip_port) {
  const PanelPort port = PanelPortAt(0, chip_port);
  if (port.OnBoard() == kEmpty) return kOk;
  if (port.Type() == kIf10Ge) return VSTK_UpLinkPortSplitRebootCheck();
  if (port.Type() != kIf40Ge) {
    log::Debug("[ERR][VADP]  : Failed query port type, PortCnt: %u\r\n", chip_port);
  } else if (!Append(port)) {
    log::Debug("[ERR][VADP]  : Global Port count %u is invalid.\r\n", list.PortCnt);
    return kFailed;
  }
  return kOk;
}

// The model that negotiates needs both kinds until a type is set.
bool NeedsUplinks(std::initializer_list<STK_UPLINK_MODE_E> modes) {
  const pub::EnvValue value = vstk::ReadBootKey(vstk::kUplinkTypeKey);
  for (u32 mode : modes) {
    if (mode == vstk::UplinkModeOf(value)) return true;
  }
  return value.IsEmpty() && VSTK_ADP_IsDevice2410EI() == 1;
}

STK_ERRCODE ResetForUplinks() {
  vstk::SaveBootKeys();
  STK_SleepXSecond(kSecondsBeforeReset);
  STK_SelfBoardReset(kRebootLeafUplinkSplit);
  return kFailed;
}

void ReturnToService(STK_PANEL_PORT port) {
  if (const STK_ERRCODE rc = STK_NotifyOneMemPortToSDK(port, kInitAsService); rc != kOk) {
    log::Debug("[ERR][VADP]  : Set port init type xe failed, Ret:%u, PanelPort: %#x\r\n\r\n", rc, port);
  } else if (PanelPort(port).Type() == kIf40Ge) {
    log::Debug("[INFO][VADP] : Set port init type xe success, PanelPort: %#x, Ret: %x.\r\n", port, rc);
  } else {
    log::Debug("[INFO][VADP] : Set port init type xe success, PanelPort: %#x.\r\n\r\n", port);
  }
  VSTK_RMLCM_FreeLocalPortInfo(port);
}

}  // namespace

VSTK_GLOBAL_PORT_S* VSTK_ADP_GetGlobalPortInfo() { return &list; }

STK_PANEL_PORT* VSTK_ADP_GetAllPortInfo() { return list.PanelPort; }

u32 VSTK_ADP_GetRemotePanelPortNum() { return list.PortCnt; }

STK_ERRCODE STK_PUB_GetLeafFNIUnitPort(STK_PUB_LEAF_FNI_PORT_S* out) {
  if (out == nullptr) return kAdpNullArgument;
  out->PortNum = 0;
  for (u32 slot = 0; slot < list.PortCnt && slot < vstk::kMaxUplinkPorts; ++slot) {
    const STK_PANEL_PORT port = list.PanelPort[slot];
    if (port == kInvalidPort) continue;
    if (const adp::ChipPort at = adp::ChipPortOf(port)) out->UnitPort[out->PortNum++] = {at.Unit, at.Port};
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_ConstructPortInfo() {
  const u32 device_type = STK_GetDeviceTypeVar();
  if (VSTK_ADP_IsTorParentAbilityRole(device_type) == 1) {
    VSTK_ADP_ConstructParentPort();
  } else if (VSTK_ADP_IsDevice2450T() == 1 || Model(device_type).IsLeaf2400()) {
    VSTK_ADP_Construct2400RemotePort();
  } else if (device_type == kDeviceZE3910DO) {
    VSTK_ADP_Construct3910RemotePort();
  } else if (k3950Family.Contains(device_type)) {
    VSTK_ADP_Construct3950RemotePort();
  } else if (device_type == kDeviceZI3955DO) {
    VSTK_ADP_Construct3955RemotePort();
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_DestructPortInfo() {
  list = {};
  return kOk;
}

STK_ERRCODE VSTK_ADP_ConstructParentPort() {
  VSTK_ADP_DestructPortInfo();
  for (u32 chip_port : Numbers(1, vstk::kMaxListedPorts)) {
    if (const PanelPort port = PanelPortAt(0, chip_port); port.OnBoard() != kEmpty) Append(port);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_Construct3910RemotePort() {
  constexpr u32 kUplinks = 4;
  const u32 chips = STK_GetChipCount();
  list.PortCnt = 0;
  for (u32 unit = 0; unit < chips; ++unit) {
    for (u32 chip_port : chips == 1 ? Numbers(26, 29) : Numbers(28, 29)) Append(PanelPortAt(unit, chip_port));
  }
  if (list.PortCnt != kUplinks)
    log::Debug("[ERR]        : invalid port count when construct port, PortCnt: %u\r\n", list.PortCnt);
  return kOk;
}

STK_ERRCODE VSTK_ADP_Construct3950RemotePort() {
  VSTK_ADP_DestructPortInfo();
  const pub::EnvValue value = vstk::ReadBootKey(vstk::kUplinkTypeKey);
  if (vstk::UplinkModeOf(value) == kUplink4x10GE) return VSTK_ADP_Construct3950Remote10GEPort();
  log::Debug("[INFO][VADP] : User vstack port type is %s.\r\n", value.Text);
  return VSTK_ADP_Construct3950Remote40GEPort();
}

STK_ERRCODE VSTK_ADP_Construct3950Remote10GEPort() {
  return Build3950({50, 51, 52, 53}, {49, 50, 51, 52},
                   "[INFO][VADP] : Construct 10GE type port %u PanelPort %#x success.\r\n",
                   "[INFO][VADP] : Wrong device type %u when construct remote 10GE port.\r\n");
}

STK_ERRCODE VSTK_ADP_Construct3950Remote40GEPort() {
  return Build3950({54, 55}, {53, 57}, "[INFO][VADP] : Construct 40GE type port %u PanelPort %#x success.\r\n",
                   "[INFO][VADP] : Wrong device type %u when construct remote 40GE port.\r\n");
}

STK_ERRCODE VSTK_ADP_GetUpLinkPortTypeFor3955(u32* type) {
  *type = UplinkMode() == kUplink4x10GE ? vstk::kUplink10GE : vstk::kUplink40GE;
  return kOk;
}

STK_ERRCODE VSTK_ADP_Construct3955RemotePort() {
  VSTK_ADP_DestructPortInfo();
  u32 type = 0;
  VSTK_ADP_GetUpLinkPortTypeFor3955(&type);
  log::Debug("[INFO][VADP] : User vstack port type %u(1: 10GE, 2: 40GE).\r\n", type);
  if (type == vstk::kUplink10GE) return VSTK_ADP_Construct3955Remote10GEPort();
  for (u32 unit = 0; unit < STK_GetChipCount(); ++unit) {
    for (u32 chip_port : Numbers(42, 50)) Add3955Port40GE(unit, chip_port);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_Construct3955Remote10GEPort() {
  const auto& pairs =
      STK_GetChipCount() == 1 ? g_aui10GEPortTableForSingleChip3955 : g_aui10GEPortTableForDoubleChip3955;
  for (u32 i = 0; i < CountOf(pairs); i += 2) {
    const PanelPort port = PanelPortAt(pairs[i], pairs[i + 1]);
    if (Append(port)) {
      log::Debug("[INFO][VADP] : Construct 10GE type (chip: %u, port: %u) PanelPort %#x success.\r\n", pairs[i],
                 pairs[i + 1], port);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_Construct2400RemotePort() {
  if (vstk::SwitchMode() == STK_RUNNING_STATE_TYPE_SWITCH) {
    VSTK_ADP_ConstructParentPort();
    log::Debug("[INFO][VADP] : Device run as switch mode, construct port of parent.\r\n");
    return kOk;
  }
  VSTK_ADP_DestructPortInfo();
  switch (UplinkMode()) {
    case kUplink4x10GE:
      return VSTK_ADP_Construct2400Remote10GEPort(vstk::kFour10GE);
    case kUplink8x10GE:
      return VSTK_ADP_Construct2400Remote10GEPort(vstk::kEight10GE);
    case kUplink2x40GE:
      return VSTK_ADP_Construct2400Remote40GEPort(vstk::kTwo40GE);
    case kUplink4x40GE:
      return VSTK_ADP_Construct2400Remote40GEPort(vstk::kFour40GE);
    case kUplink6x40GE:
      return VSTK_ADP_Construct2400Remote40GEPort(vstk::kSix40GE);
    default:
      return VSTK_ADP_Construct2400RemoteDefaultPort();
  }
}

STK_ERRCODE VSTK_ADP_Construct2400Remote10GEPort(u32 set) {
  if (set != vstk::kFour10GE && set != vstk::kEight10GE) {
    log::Debug("[ERR][VADP]  : Invalid 10GE port type %u\r\n", set);
    return kOk;
  }
  for (u32 chip_port : ChipPortsOf10GESet(set)) {
    const PanelPort port = PanelPortAt(0, chip_port);
    Append(port);
    if (port.Type() != kIf10Ge) VSTK_UpLinkPortAggreRebootCheck();
  }
  if (list.PortCnt == UplinksIn10GESet(set)) return kOk;
  if (set == vstk::kFour10GE) {
    log::Debug("[ERR][VADP]  : Invalid port count when construct 4*10GE port, PortCnt: %u\r\n", list.PortCnt);
  } else {
    log::Debug("[ERR][VADP]  : Invalid port count when construct 8*10GE port, PortCnt: %u\r\n", list.PortCnt);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_Construct2400Remote40GEPort(u32 set) {
  if (VSTK_ADP_Is2400DeviceNotSupport40GE() == 1) {
    log::Debug("[INFO][VADP] : The device is not support 40GE port.(BoardType: %#x)\r\n", STK_GetBoardTypeVar());
    return kOk;
  }
  for (u32 chip_port : ChipPortsOf40GESet(set)) {
    if (chip_port % kLanesPer40GE == 1 && Add2400Port40GE(chip_port) != kOk) return kFailed;
  }
  log::Debug("[INFO][VADP] : Adp global port count is %u when construct 40GE port.\r\n", list.PortCnt);
  return kOk;
}

STK_ERRCODE VSTK_ADP_Construct2400RemoteDefaultPort() {
  log::Debug("[INFO][VADP] : Vstack port type env is invalid or null.\r\n");
  if (VSTK_ADP_IsDevice2410EI() == 1) {
    VSTK_ADP_Construct2400Remote10GEPort(vstk::kEight10GE);
    VSTK_ADP_Construct2400Remote40GEPort(vstk::kFour40GE);
  } else if (VSTK_ADP_IsDevice24xx24x2Q() == 1) {
    VSTK_ADP_Construct2400Remote40GEPort(vstk::kTwo40GE);
  } else if (VSTK_ADP_Is2400DeviceNotSupport40GE() == 1) {
    VSTK_ADP_Construct2400Remote10GEPort(vstk::kEight10GE);
  } else {
    VSTK_ADP_Construct2400Remote40GEPort(VSTK_ADP_IsDevice24xx48x6Q() == 1 ? vstk::kSix40GE : vstk::kFour40GE);
  }
  return kOk;
}

STK_ERRCODE VSTK_UpLinkPortSplitRebootCheck() {
  if (!NeedsUplinks({kUplink2x40GE, kUplink4x40GE, kUplink6x40GE})) return kOk;
  log::Debug("[INFO]       : The uplink 40ge port has split, need reboot.\r\n");
  vstk::ForgetSplitPorts();
  return ResetForUplinks();
}

STK_ERRCODE VSTK_UpLinkPortAggreRebootCheck() {
  if (!NeedsUplinks({kUplink4x10GE, kUplink8x10GE})) return kOk;
  log::Debug("[INFO]       : The uplink 10ge port has aggregate, need reboot.\r\n");
  vstk::ForgetCombinedPorts();
  return ResetForUplinks();
}

STK_ERRCODE VSTK_ADP_Destruct2400Remote40GEPort() {
  if (VSTK_ADP_IsDeviceNeedPortNego() != 1) return kOk;
  for (u32 slot = kNegotiated10GE + kNegotiated40GE - 1; slot >= kNegotiated10GE; --slot) {
    if (!HoldsType(slot, kIf40Ge)) continue;
    ReturnToService(list.PanelPort[slot]);
    Drop(slot);
  }
  if (list.PortCnt != kNegotiated10GE) {
    log::Debug("[ERR][VADP]  : invalid port count after destruct port of 40GE, PortCnt: %u\r\n", list.PortCnt);
  }
  log::Debug("[INFO][VADP] : port count after destruct port of 40GE, PortCnt: %u\r\n", list.PortCnt);
  return kOk;
}

STK_ERRCODE VSTK_ADP_Destruct2400Remote10GEPort() {
  if (VSTK_ADP_IsDeviceNeedPortNego() != 1) return kOk;
  for (u32 slot = 0; slot < kNegotiated10GE; ++slot) {
    if (HoldsType(slot, kIf10Ge)) ReturnToService(list.PanelPort[slot]);
  }
  for (u32 slot = 0; slot < kNegotiated40GE; ++slot) {
    if (!HoldsType(slot, kIf10Ge) || !HoldsType(slot + kNegotiated10GE, kIf40Ge)) continue;
    list.PanelPort[slot] = list.PanelPort[slot + kNegotiated10GE];
    Drop(slot + kNegotiated10GE);
  }
  for (u32 slot = kNegotiated40GE; slot < kNegotiated10GE; ++slot) {
    if (HoldsType(slot, kIf10Ge)) Drop(slot);
  }
  if (list.PortCnt != kNegotiated40GE) {
    log::Debug("[ERR][VADP]  : invalid port count after destruct port of 10GE, PortCnt: %u\r\n", list.PortCnt);
  }
  log::Debug("[INFO][VADP] : Port count after destruct port of 10GE, PortCnt: %u.\r\n", list.PortCnt);
  return kOk;
}

}  // namespace swarm
