#include "vstk/common/chip/route_trunk.h"

#include "adp/chip/chips.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/ranges.h"
#include "cfg/image.h"
#include "platform/chip.h"
#include "platform/chip_trunks.h"
#include "pub/board/limits.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/routes.h"

namespace swarm {
namespace {

bool IsRoutable(u32 mod) { return mod != leaf::kUnroutedMod && mod < vstk::kModIdCount; }

bool IsUsed(u32 mod) {
  u32 owner = vstk::kModFree;
  return VSTK_PRO_RequireSlotIDByMODID(mod, &owner) == kOk && VSTK_PRO_CheckIfSlotIsPresent(owner) == 1 &&
         (vstk::IsParentSlot(owner) || vstk::IsLeafSlot(owner));
}

bool CheckUnit(u32 unit) {
  if (unit < vstk::kMaxChipUnits) return true;
  log::Debug("[ERR]        : Unit NO(%u) is invalid when add inter route\r\n\r\n", unit);
  return false;
}

bool CheckUnit(u32 unit, u32 src_slot) {
  if (unit < vstk::kMaxChipUnits) return true;
  log::Debug("[ERR]        : Unit NO(%u) is invalid when add inter route, SrcSlotId: %u\r\n\r\n", unit, src_slot);
  return false;
}

// False when the chip refused for another reason than that the route is there.
bool AddInnerRoute(u32 unit, u32 mod) {
  const i32 rc = FE_XGS_STK_AddRouteTrunk(unit, vstk::kInnerTrunk, mod);
  if (rc == FE_E_EXISTS) {
    log::Debug("[INFO]       : Warning: Add exist inter route table, Unit: %u, DestMod: %u\r\n\r\n", unit, mod);
    log::Failure(log::kAdp, rc, "Add exist inter route table. UNIT: %u, DESTMOD: %u.", unit, mod);
  } else if (rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to add inter route table; Ret: %x, Unit: %u, DestMod: %u\r\n\r\n", rc, unit, mod);
    log::Failure(log::kAdp, rc, "Add route failed. UNIT: %u, DESTMOD: %u.", unit, mod);
  }
  return adp::AddOk(rc);
}

void LogDeleteFailure(i32 rc, u32 unit, u32 mod) {
  log::Failure(log::kAdp, rc, "Delete route trunk failed. UNIT: %u, DESTMOD: %u.", unit, mod);
}

void DeleteInnerRoute(u32 unit, u32 mod) {
  const i32 rc = FE_XGS_STK_DelRouteTrunk(unit, vstk::kInnerTrunk, mod);
  if (rc == FE_E_NONE) {
    log::Debug("[INFO]       : Succeeded to delete route trunk; Unit: %u, DestMod: %u\r\n\r\n", unit, mod);
  } else if (rc == FE_E_NOT_FOUND) {
    log::Debug("[INFO]       : Warning: Delete not exist inner route, Unit: %u, DestMod: %u.\r\n", unit, mod);
    log::Failure(log::kAdp, rc, "Delete not exist inner route. UNIT: %u, DESTMOD: %u.", unit, mod);
  } else {
    log::Debug("[ERR]        : Failed to delete route trunk; uiRet: %x, Unit: %u, DestMod: %u\r\n\r\n", rc, unit, mod);
    LogDeleteFailure(rc, unit, mod);
  }
}

void MoveRoute(u32 unit, u32 mod, u32 from, u32 to) {
  if (const i32 rc = FE_XGS_STK_DelRouteTrunk(unit, from, mod); !adp::DeleteOk(rc)) LogDeleteFailure(rc, unit, mod);
  if (const i32 rc = FE_XGS_STK_AddRouteTrunk(unit, to, mod); !adp::AddOk(rc)) {
    log::Failure(log::kAdp, rc, "Add  route table failed. UNIT: %u, DESTMOD: %u.", unit, mod);
  }
}

}  // namespace

STK_ERRCODE VSTK_ADP_GetRemSelfStackID(u32* member_id) {
  if (member_id == nullptr) return kAdpNullArgument;
  *member_id = 0;
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) return kAdpNullArgument;
  *member_id = image->StackID;
  return kOk;
}

STK_ERRCODE VSTK_ADP_AddUnitRouteTrunk(u32 unit, u32 trunk, u32 dest_mod) {
  if (!CheckUnit(unit)) return kBadParameter;
  if (!IsRoutable(dest_mod)) {
    log::Debug("[ERR]        : DestMod(%u) is invalid when add routetable\r\n\r\n", dest_mod);
    return kBadParameter;
  }
  const i32 rc = FE_XGS_STK_AddRouteTrunk(unit, trunk, dest_mod);
  if (rc == FE_E_EXISTS) {
    log::Debug("[INFO]       : Warning: Add exist outer route table, Unit: %u, Trunk: %u, DestMod: %u\r\n\r\n", unit,
               trunk, dest_mod);
    log::Notice(log::kAdp, "Add exist outer route table. UNIT: %u, TRUNK: %u, DESTMOD: %u.", unit, trunk, dest_mod);
  } else if (rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to add outer route table. Ret: %x, Unit: %u, Trunk: %u, DestMod: %u\r\n\r\n", rc,
               unit, trunk, dest_mod);
    log::Failure(log::kAdp, rc, "Add outer route table failed. UNIT: %u, TRUNK: %u, DESTMOD: %u.", unit, trunk,
                 dest_mod);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_DelUnitRouteTrunk(u32 unit, u32 trunk, u32 dest_mod) {
  if (!CheckUnit(unit)) return kBadParameter;
  if (!IsRoutable(dest_mod)) {
    log::Debug("[ERR]        : DestMod(%u) is invalid when delete routetable\r\n\r\n", dest_mod);
    return kBadParameter;
  }
  const i32 rc = FE_XGS_STK_DelRouteTrunk(unit, trunk, dest_mod);
  if (rc == FE_E_NOT_FOUND) {
    log::Debug("[INFO]       : Warning: Delete not exist route, Unit: %u, Trunk: %u, DestMod: %u.\r\n", unit, trunk,
               dest_mod);
    log::Notice(log::kAdp, "Delete not exist route. UNIT: %u, TRUNK: %u, DESTMOD: %u.", unit, trunk, dest_mod);
  } else if (rc != FE_E_NONE) {
    log::Debug("[ERR]        : Failed to delete outer route trunk. uiRet: %x, Unit: %u, Trunk: %u, DestMod: %u\r\n\r\n",
               rc, unit, trunk, dest_mod);
    log::Failure(log::kAdp, rc, "Delete outer route trunk failed. UNIT: %u, TRUNK: %u, DESTMOD: %u.", unit, trunk,
                 dest_mod);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_AddInnerRouteTrunk(u32 src_slot, u32 unit) {
  if (!CheckUnit(unit, src_slot)) return kBadParameter;
  if (STK_GetChipCount() == 1) {
    log::Debug("[INFO][VADP] : Single unit board no need to add inner route table, SrcSlotId: %u.\r\n", src_slot);
    return kOk;
  }
  log::Debug("[INFO]       : Add to route trunk. ChipCnt: %u, SrcSlotId: %u\r\n", unit, src_slot);
  bool all_added = true;
  for (u32 mod = 0; mod < STK_GetMaxModNum(); ++mod) {
    if (leaf::IsForeignMod(mod) && !AddInnerRoute(unit, mod)) all_added = false;
  }
  if (all_added)
    log::Debug("[INFO][VADP] : Succeeded to add all mod route trunk; Unit: %u, ModCnt: %u.\r\n", unit,
               STK_GetMaxModNum());
  return kOk;
}

STK_ERRCODE VSTK_ADP_DelInnerRouteTrunk(u32 src_slot, u32 unit) {
  if (unit >= vstk::kMaxChipUnits) {
    log::Debug("[ERR]        : Unit NO(%u) is invalid when delete route, SrcSlotId: %u\r\n\r\n", unit, src_slot);
    return kBadParameter;
  }
  if (STK_GetChipCount() == 1) {
    log::Debug("[INFO]       : Single unit board no need to delete inner route table, SrcSlotId: %u\r\n\r\n", src_slot);
    return kOk;
  }
  log::Debug("[INFO]       : Delete to route trunk. ChipCnt: %u, SrcSlotId: %u\r\n", unit, src_slot);
  for (u32 mod = 0; mod < STK_GetMaxModNum(); ++mod) {
    if (leaf::IsForeignMod(mod)) DeleteInnerRoute(unit, mod);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_ChangeInnerAndOuterRouteTrunk(u32 src_slot, u8 unit, u32 move) {
  u32 mods[vstk::kModTableSize];
  VSTK_ADP_ArrangeUsedMODIDList(mods);
  return VSTK_ADP_ChangeInnerAndOuterRouteTrunkPart(src_slot, unit, move, mods, CountOf(mods));
}

STK_ERRCODE VSTK_ADP_ChangeInnerAndOuterRouteTrunkPart(u32 src_slot, u8 unit, u32 move, const u32* mods, u32 count) {
  if (mods == nullptr) return kNullArgument;
  if (!CheckUnit(unit, src_slot)) return kBadParameter;
  u32 own_count = 0;
  u32 own[vstk::kMaxModsPerSlot] = {};
  if (const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(src_slot, &own_count, own); rc != kOk) {
    log::Debug("[ERR]        : Failed to get dest mod when delete outer route table. ulRet: 0x%x.\r\n\r\n", rc);
    return kFailed;
  }
  if (move != vstk::kToOuterTrunk && move != vstk::kToInnerTrunk) {
    log::Debug("[ERR]        : Wrong IN OUT flag when changing remote's route table.: %d.\r\n\r\n", move);
    return kFailed;
  }
  log::Debug(
      "[INFO]       : Change outer route trunk and inner route trunk. unit: %u, SrcSlotId: %u, InOutFlag: %d.\r\n",
      unit, src_slot, move);
  const bool outward = move == vstk::kToOuterTrunk;
  for (u32 mod : Entries<const u32>{mods, count}) {
    if (mod == own[0] || mod == own[1] || mod == leaf::kUnroutedMod || mod >= STK_GetMaxModNum()) continue;
    MoveRoute(unit, mod, outward ? vstk::kInnerTrunk : vstk::kOuterTrunk,
              outward ? vstk::kOuterTrunk : vstk::kInnerTrunk);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_ArrangeUsedMODIDList(u32* mods) {
  u32 unused[vstk::kModTableSize];
  u32 used_count = 0;
  u32 unused_count = 0;
  if (const STK_ERRCODE rc = VSTK_ADP_ArrangeUsedMODIDListPart(mods, &used_count, unused, &unused_count); rc != kOk)
    return rc;
  for (u32 i = 0; i < unused_count; ++i) mods[vstk::kModTableSize - 1 - i] = unused[i];
  return kOk;
}

STK_ERRCODE VSTK_ADP_ArrangeUsedMODIDListPart(u32* used, u32* used_count, u32* unused, u32* unused_count) {
  if (used == nullptr || used_count == nullptr || unused == nullptr || unused_count == nullptr) return kNullArgument;
  *used_count = *unused_count = 0;
  for (u32 mod = 0; mod < vstk::kModTableSize; ++mod) {
    if (mod == 0 || IsUsed(mod)) {
      used[(*used_count)++] = mod;
    } else {
      unused[(*unused_count)++] = mod;
    }
  }
  return kOk;
}

}  // namespace swarm
