/*
 * Puts ports into the HiGig trunks of a chip and takes them out again. The single-port functions
 * translate a panel port into a unit and chip port, then make one chip call; the two list setters
 * work on the unit the caller names and hand a whole list to the chip in one call. Parameters are
 * checked before the chip is touched, and no state is kept here between calls.
 */
#include "vstk/common/chip/trunk_ports.h"

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/ranges.h"
#include "platform/chip.h"
#include "platform/chip_trunks.h"
#include "pub/board/device_type.h"
#include "vstk/common/chip/route_trunk.h"

namespace swarm {
namespace {

constexpr STK_ERRCODE kBadPortCount = 0x52;
// Takes the place of the unit when the panel port cannot be translated, so that the one range
// check on the unit covers this case too and the log shows 255.
constexpr u32 kUnconverted = 0xFF;
constexpr u32 kMaxDualChipPorts = 2;

// Logic ports start at 1 because SubTrunkOf adds the number to the outer trunk: 1 gives trunk 2
// and 2 gives trunk 3, while 0 would give trunk 1, the outer trunk itself.
bool CheckLogicPort(u32 logic_port) {
  if (Numbers(1, vstk::kLeafLogicPortCount).Contains(logic_port)) return true;
  log::Debug("[ERR]        : The Logic port for setting SubTrunk is illegal. LogicPort:%u.\r\n\r\n", logic_port);
  return false;
}

}  // namespace

STK_ERRCODE VSTK_ADP_AddPortBaseTrunk(STK_PANEL_PORT port, u32 trunk) {
  const auto [converted, found_unit, chip_port] = adp::ChipPortOf(port);
  const u32 unit = converted == kOk ? found_unit : kUnconverted;
  if (unit >= vstk::kMaxChipUnits) {
    log::Debug("[ERR]        : Unit NO(%u) is invalid when add inter route\r\n\r\n", unit);
    return kBadParameter;
  }
  // adp::AddOk decides which chip codes count as success; the caller then gets plain kOk, and
  // otherwise the chip's code unchanged.
  if (const i32 rc = FE_XGS_STACK_SetPortHigigTrunk(unit, chip_port, trunk); !adp::AddOk(rc)) {
    log::Debug("[ERR]        : Failed to add port in base trunk, Ret: %x, Unit: %u, Port: %u, TrunkID: %u\r\n\r\n", rc,
               unit, chip_port, trunk);
    log::Failure(log::kAdp, rc, "Add port in base trunk failed. Ret: %x, UNIT: %u, PORT: %u, TRUNKID: %u.", rc, unit,
                 chip_port, trunk);
    return rc;
  }
  log::Debug("[INFO]       : Succeeded to add port in base trunk, Unit: %u, Port: %u, TrunkID: %u\r\n\r\n", unit,
             chip_port, trunk);
  return kOk;
}

STK_ERRCODE STK_SetDualChipTrunkPortBitMap(u32 unit, u32 trunk, u32 count, const u32* chip_ports) {
  if (!Numbers(1, kMaxDualChipPorts).Contains(count)) {
    log::Debug("[ERR]        : PortNum is %u when set dual chip trunk port bitmap.\r\n", count);
    return kBadPortCount;
  }
  // With one port, chip_ports[1] may lie past the end of the caller's array, so it is read only
  // when the count is two. The value serves the log alone.
  const u32 second = count == kMaxDualChipPorts ? chip_ports[1] : 0;
  const i32 rc = FE_XGS_STK_AddPortInHgtrunk(unit, trunk, chip_ports, count);
  if (rc == FE_E_NONE) {
    log::Debug("[INFO]       : Success to set port bitmap, Unit: %u, PortNum: %x, PortArr: %u, %u.\r\n", unit, count,
               chip_ports[0], second);
  } else {
    log::Debug(
        "[ERR]        : Failed to set dual chip port bitmap, Ret: %x, Unit:%u, PortNum: %x, PortArr: %u, %u.\r\n", rc,
        unit, count, chip_ports[0], second);
  }
  return rc;
}

STK_ERRCODE STK_SetTrunkPortBitMap(u32 unit, u32 trunk, u32 count, const STK_PANEL_PORT* ports) {
  if (ports == nullptr) {
    log::Debug("[ERR]        : Port array is NULL\r\n\r\n");
    return kNullArgument;
  }
  if (!Numbers(1, vstk::kMaxFabricMemberPorts).Contains(count)) {
    log::Debug("[ERR][VADP]  : PortNum is %u when set trunk port bit map.\r\n", count);
    return kBadPortCount;
  }
  // Zero-filled because the log lines print eight entries whatever the count; with three ports the
  // last five show as 0.
  u32 p[vstk::kMaxFabricMemberPorts] = {};
  // The chip is called only after the whole list has been translated, so one bad panel port leaves
  // the trunk as it was. Only the port number is kept from each translation: the ports must belong
  // to the unit that the caller passed.
  for (u32 i = 0; i < count; ++i) {
    const adp::ChipPort at = adp::ChipPortOf(ports[i]);
    if (!at) {
      log::Debug("[ERR]        : Failed to get port, PanelPort: %x, Loop: %u\r\n\r\n", ports[i], i);
      return kFailed;
    }
    p[i] = at.Port;
  }
  const i32 rc = FE_XGS_STK_AddPortInHgtrunk(unit, trunk, p, count);
  if (rc == FE_E_NONE) {
    log::Debug("[INFO][VADP] : Success to set port bitmap, PortNum: %x, PortArr: %u, %u, %u, %u, %u, %u, %u, %u.\r\n",
               count, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  } else {
    log::Debug(
        "[ERR]        : Failed to set port bitmap, Ret: %x, PortNum: %x, PortArr: %u, %u, %u, %u, %u, %u, %u, %u.\r\n",
        rc, count, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  }
  return rc;
}

STK_ERRCODE VSTK_ADP_AddSubTrunk(STK_PANEL_PORT port, u32 logic_port) {
  // Both refusals give kFailed; VSTK_ADP_DelSubTrunk tells them apart, with kBadParameter for an
  // illegal logic port.
  if (STK_ADP_IsDeviceSubtrunk() != kOk || !CheckLogicPort(logic_port)) return kFailed;
  const u32 trunk = vstk::SubTrunkOf(logic_port);
  const auto [converted, unit, chip_port] = adp::ChipPortOf(port);
  if (converted != kOk) return converted;
  log::Debug("[INFO]       : Begin to add port in subtrunk, Unit: %lu, Port: %lu, TrunkID: %lu, PanelPort: %#x.\r\n",
             unit, chip_port, trunk, port);
  const i32 rc = FE_XGS_STK_TrunkAddPort(unit, trunk, chip_port);
  if (!adp::AddOk(rc)) {
    log::Debug("[ERR]        : Failed to add port in trunk, Ret: %x, Unit: %lu, Port: %lu, TrunkID: %lu\r\n\r\n", rc,
               unit, chip_port, trunk);
    log::Failure(log::kAdp, rc, "Add port in trunk failed. Ret: %x, UNIT: %u, PORT: %u, TRUNKID: %u.", rc, unit,
                 chip_port, trunk);
    return rc;
  }
  log::Debug(
      "[INFO]       : Succeeded to add port in subtrunk, Ret: %#x, Unit: %lu, Port: %lu, TrunkID: %lu, PanelPort: %#x.\r\n",
      rc, unit, chip_port, trunk, port);
  return kOk;
}

STK_ERRCODE VSTK_ADP_DelSubTrunk(STK_PANEL_PORT port, u32 logic_port) {
  if (STK_ADP_IsDeviceSubtrunk() != kOk) return kFailed;
  if (!CheckLogicPort(logic_port)) return kBadParameter;
  const u32 trunk = vstk::SubTrunkOf(logic_port);
  const auto [converted, unit, chip_port] = adp::ChipPortOf(port);
  if (converted != kOk) return converted;
  // Removal has its own success test, separate from the one for adding, so a code that is fine for
  // one need not be fine for the other.
  if (const i32 rc = FE_XGS_STK_TrunkDelPort(unit, trunk, chip_port); !adp::DeleteOk(rc)) {
    log::Debug("[ERR]        : Failed to del port in trunk, Ret: %x, Unit: %lu, Port: %lu, TrunkID: %lu\r\n\r\n", rc,
               unit, chip_port, trunk);
    log::Failure(log::kAdp, rc, "Del port in trunk failed. Ret: %x, UNIT: %u, PORT: %u, TRUNKID: %u.", rc, unit,
                 chip_port, trunk);
    return rc;
  }
  log::Debug("[INFO][VADP] : Succeeded to del port in trunk, Unit: %lu, Port: %lu, TrunkID: %lu.\r\n", unit, chip_port,
             trunk);
  return kOk;
}

}  // namespace swarm
