#include "adp/port/chip_port.h"

#include "adp/board/identity.h"
#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "cfg/image.h"
#include "platform/chip.h"
#include "pub/board/trunks.h"

namespace swarm {
namespace {

constexpr u32 kUnset = 0xFFFFFFFF;

// Where a cell-fabric board puts a module's ports.
constexpr u32 kCellFabricUnits = 4;
constexpr Numbers kThirdUnitPorts{2, 25};
constexpr Numbers kSecondUnitPorts{34, 57};
constexpr u32 kSecondUnitOffset = 32;

struct UnitPort {
  u32 Unit;
  u32 Port;
};

UnitPort UnitPortOfModulePort(u16 tb, u16 tp) {
  if (FE_XGS_GetBoardTypeOutDune() == 0) return {FE_XGS_Get_Unit_By_Tb_Tp(tb, tp), FE_XGS_GetPortByTbTp(tb, tp)};
  if (kThirdUnitPorts.Contains(tp)) return {2, tp};
  if (kSecondUnitPorts.Contains(tp)) return {1, tp - kSecondUnitOffset};
  return {tb % kCellFabricUnits, tp};
}

}  // namespace

STK_ERRCODE STK_GetUintAndPort(STK_PANEL_PORT panel_port, u8* unit, u8* port) {
  if (unit == nullptr || port == nullptr) return kAdpNullArgument;
  if (panel_port == kInvalidPort) return AdpError(adp::kBadPort);
  *unit = static_cast<u8>(kUnset);
  *port = static_cast<u8>(kUnset);

  const PanelPort fields(panel_port);
  const platform::PortName name{fields.Type(), fields.Card(), fields.Number()};
  UnitPort found{kUnset, kUnset};
  if (const i32 rc = CPM_Cpmi_TypeCardPortToUnitPort(&name, &found.Unit, &found.Port); rc != FE_E_NONE) {
    log::Debug(
        "[ERR]        : Failed to query unit and port, Ret: 0x%x; Type: %u, Card: %u, PortNum: %u, PanelPort: 0x%x\r\n",
        rc, name.Type, name.Card, name.Port, panel_port);
    return STK_ChgFEErrCode(rc);
  }
  if (found.Port == platform::kCpuPort && !Model().IsNetworkProcessor()) return AdpError(adp::kBadPort);
  *unit = found.Unit;
  *port = g_enDeviceType == kDevice2300EI ? found.Port - 1 : found.Port;
  return kOk;
}

STK_ERRCODE STK_GetPanelPortInfo(u32 unit, u32 port, STK_PANEL_PORT* panel_port) {
  if (panel_port == nullptr) return kAdpNullArgument;
  platform::PortName name{};
  if (const i32 rc = CPM_Cpmi_UnitPortToTypeCardPort(unit, port, &name); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to query unit and port, Ret: 0x%x; PhyUnitId: %u, PhyPortId: %u\r\n", rc, unit,
               port);
    log::Failure(log::kAdp, rc, "Unit-Port to Card-Port failed. PHYUNIT: %u, PHYPORT: %u.", unit, port);
    *panel_port = kInvalidPort;
    return STK_ChgFEErrCode(rc);
  }

  u32 slot = 0;
  STK_GetSelfSlotID(&slot);
  // An ID that cannot be read is all ones, and so fills the upper field too.
  const u32 chassis = Model().IsChassis() ? STK_GetAdpStackID() : slot >> 8;
  *panel_port = PanelPort::Of(slot, name.Card, name.Type, name.Port).WithChassis(chassis);
  return kOk;
}

STK_ERRCODE STK_PortTBTP2PanelPort(u32 tb, u32 tp, STK_PANEL_PORT* panel_port) {
  if (panel_port == nullptr) return kAdpNullArgument;
  const UnitPort chip = UnitPortOfModulePort(tb, tp);
  platform::PortName name{};
  if (const STK_ERRCODE rc = FE_XGS_UnitPort_2_CardPort(chip.Unit, chip.Port, &name); rc != kOk) return rc;
  *panel_port = PanelPort(*panel_port).WithCard(name.Card).WithType(name.Type).WithNumber(name.Port);
  return kOk;
}

}  // namespace swarm
