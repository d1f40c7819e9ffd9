#include "adp/chip/routes.h"

#include "adp/chip/chips.h"
#include "adp/chip/module_ids.h"
#include "adp/chip/trunks.h"
#include "base/log.h"
#include "platform/chip_trunks.h"
#include "pub/fabric/board_model.h"

namespace swarm {
namespace {

constexpr u32 kRouteUnit = 0;  // the driver programs the other chip to match
constexpr Numbers kDualChipModIds{0, 63};

void LogRouteNotFound(u32 unit, u32 trunk, u32 dest_mod) {
  log::Debug(
      "[INFO]       : Warning: Delete route trunk return 0x%x(FE_E_NOT_FOUND), Unit:%u, Trunk:%u, DestMod:%u\r\n\r\n",
      FE_E_NOT_FOUND, unit, trunk, dest_mod);
  log::Failure(log::kAdp, FE_E_NOT_FOUND,
               "Delete route trunk return FE_E_NOT_FOUND. UNIT: %u, TRUNKID: %u, DESTMOD: %u.", unit, trunk, dest_mod);
}

void AddRoute(u32 trunk, u32 dest_mod) {
  const i32 rc = FE_XGS_STK_AddRouteTrunk(kRouteUnit, trunk, dest_mod);
  if (rc == FE_E_NONE) {
    log::Debug("[INFO]       : Succeeded to call add route trunk; Unit:0, Trunk: %u, DestMod: %u.\r\n", trunk,
               dest_mod);
  } else if (rc == FE_E_EXISTS) {
    log::Debug(
        "[INFO]       : Warning: Add route trunk return 0x%x(FE_E_EXISTS), Unit:%u, Trunk:%u, DestMod:%u\r\n\r\n", rc,
        kRouteUnit, trunk, dest_mod);
    log::Failure(log::kAdp, rc, "Add route trunk return FE_E_EXISTS. UNIT: %u, TRUNKID: %u, DESTMOD: %u.", kRouteUnit,
                 trunk, dest_mod);
  } else {
    log::Debug("[ERR]        : Failed to call add route trunk; Ret: %x, Unit: %u, Trunk: %u, DestMod: %u\r\n\r\n", rc,
               kRouteUnit, trunk, dest_mod);
    log::Failure(log::kAdp, rc, "Add route trunk failed. UNIT: %u, TRUNKID: %u, DESTMOD: %u.", kRouteUnit, trunk,
                 dest_mod);
  }
}

void DeleteRoute(u32 trunk, u32 dest_mod) {
  const i32 rc = FE_XGS_STK_DelRouteTrunk(kRouteUnit, trunk, dest_mod);
  if (rc == FE_E_NONE) {
    log::Debug("[INFO]       : Succeeded to call delete route trunk; Unit: %u, Trunk: %u, DestMod: %u\r\n\r\n",
               kRouteUnit, trunk, dest_mod);
  } else if (rc == FE_E_NOT_FOUND) {
    LogRouteNotFound(kRouteUnit, trunk, dest_mod);
  } else {
    log::Debug("[ERR]        : Failed to call delete route trunk; uiRet: %x, Unit: %u, Trunk: %u, DestMod: %u\r\n\r\n",
               rc, kRouteUnit, trunk, dest_mod);
    log::Failure(log::kAdp, rc, "Delete route trunk failed. UNIT: %u, TRUNKID: %u, DESTMOD: %u.", kRouteUnit, trunk,
                 dest_mod);
  }
}

}  // namespace

STK_ERRCODE STK_AddRouteTrunk(u32 dest_slot, u32 logic_port) {
  if (!adp::IsLogicPort(logic_port)) {
    log::Debug("[ERR]        : LogicPort(%u) is invalid, DestSlotId: %u\r\n\r\n", logic_port, dest_slot);
    return kBadParameter;
  }
  const u32 trunk = adp::TrunkOf(logic_port);
  const adp::SlotModIds mod_ids = adp::ModIdsOf(dest_slot);
  if (!mod_ids) {
    log::Debug("[ERR]        : Failed to get mod list, DestStackID: %u, Retcode: 0x%x\r\n", dest_slot, mod_ids.Result);
    return kFailed;
  }
  for (u32 mod_id : mod_ids) AddRoute(trunk, mod_id);
  return kOk;
}

STK_ERRCODE STK_DelRouteTrunk(u32 dest_slot, u32 logic_port) {
  if (!adp::IsLogicPort(logic_port)) return kBadParameter;
  const u32 trunk = adp::TrunkOf(logic_port);
  const adp::SlotModIds mod_ids = adp::ModIdsOf(dest_slot);
  if (!mod_ids) {
    log::Debug("[ERR]        : Failed to get mod, DestStackID: %u, Retcode: 0x%x\r\n", dest_slot, mod_ids.Result);
    return kFailed;
  }
  for (u32 mod_id : mod_ids) DeleteRoute(trunk, mod_id);
  return kOk;
}

STK_ERRCODE STK_XGS_SetModPortTrunkTable(u32 unit, u32 dest_mod, u32 trunk) {
  const platform::RouteTarget target{platform::kRouteToTrunk, trunk};
  if (const i32 rc = FE_XGS_STK_SetModPortTrunkOrPort(unit, dest_mod, &target); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to set mod port map table, Ret: 0x%x, Unit: %u, DstMod: %u, Trunk: %u\r\n", rc,
               unit, dest_mod, trunk);
  } else {
    log::Debug("[INFO]       : Set mod port map table success, Unit: %u, DstMod: %u, Trunk: %u\r\n", unit, dest_mod,
               trunk);
  }
  return kOk;
}

STK_ERRCODE STK_DelRouteTrunkByHGTrunkID(u32 dest_mod, u32 trunk) {
  const STK_ERRCODE rc = FE_XGS_STK_DelRouteTrunk(kRouteUnit, trunk, dest_mod);
  log::Debug(
      "[INFO]       : Delete route trunk. RetCode: 0x%x(FE_E_NOT_FOUND:0x%x), UnitID: %u, HGTrunkID: %u, "
      "DestMODID: %u.\r\n\r\n",
      rc, FE_E_NOT_FOUND, kRouteUnit, trunk, dest_mod);
  return rc;
}

STK_ERRCODE STK_DelAllRouteTrunk(u32 unit, u32 trunk, u32 dest_mod) {
  const i32 rc = FE_XGS_STK_DelRouteTrunk(unit, trunk, dest_mod);
  if (rc == FE_E_NOT_FOUND && VSTK_ADP_IsDevice3955() != 1) LogRouteNotFound(unit, trunk, dest_mod);
  if (!adp::DeleteOk(rc)) {
    log::Debug(
        "[ERR]        : Failed to call delete route trunk in function delete all.uiRet: %x, Unit: %u, Trunk: %u, "
        "DestMod: %u\r\n\r\n",
        rc, unit, trunk, dest_mod);
  }
  return kOk;
}

STK_ERRCODE STK_ClearDualChipRouteTable() {
  if (STK_GetChipCount() == 1) {
    log::Key(": Local device is not dual-chip and no need to clear dual chip route table.\r\n\r\n");
    return kOk;
  }
  for (u32 unit = 0; unit < adp::kMaxChips; ++unit) {
    for (u32 mod_id : kDualChipModIds) STK_DelAllRouteTrunk(unit, 0, mod_id);
    log::Key(": Clear dual chip route table. CHIPINDEX: %u.\r\n\r\n", unit);
  }
  return kOk;
}

STK_ERRCODE STK_GetSDKRouteTrunk(u32 unit, u32* map, u32 size) {
  if (map == nullptr) return kFailed;
  if (unit != kRouteUnit) {
    log::Debug("[ERR]        : Wrong unit: %u\r\n\r\n", unit);
    return kFailed;
  }
  if (size < platform::kRouteTableEntries) {
    log::Debug("[ERR]        : Wrong Map size: %u\r\n\r\n", size);
    return kFailed;
  }
  platform::RouteTable table{};
  if (const i32 rc = FE_XGS_STK_GET_MODPORT_MAP_SW_TABLE(unit, &table); rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to call GET_MODPORT_MAP_SW_TABLE, Unit:%u, Ret:%x\r\n\r\n", unit, rc);
    log::Failure(log::kAdp, rc, "Get mod port map switch table failed. UNIT: %u.", unit);
    table = {};
  }
  for (u32 i = 0; i < platform::kRouteTableEntries; ++i) {
    const platform::RouteTable::Entry& entry = table.Entries[i];
    map[i] = entry.Valid == 1 && entry.IsTrunk == 1 && entry.Number >> platform::kRouteNumberShift == i + 1
                 ? entry.TrunkId + 1
                 : 0;
  }
  return kOk;
}

STK_ERRCODE STK_GetOutHGTrunkIDByDestMODIDInHardware(u32 dest_mod, u32* trunks, u32* count) {
  if (trunks == nullptr || count == nullptr || *count < platform::kMaxTrunksPerRoute) return kNullArgument;
  *count = 0;
  constexpr u32 kUnset = 0xFFFF;
  u32 found[platform::kMaxTrunksPerRoute] = {kUnset, kUnset};
  u32 found_count = 0;
  if (FE_XGS_STK_GetModportMap(kRouteUnit, dest_mod, found, &found_count) != FE_E_NONE) return kFailed;
  for (u32 trunk : FirstOf(found, found_count)) trunks[(*count)++] = trunk;
  return kOk;
}

}  // namespace swarm
