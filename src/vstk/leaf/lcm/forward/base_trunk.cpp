#include "vstk/leaf/lcm/forward/base_trunk.h"

#include "base/log.h"
#include "pub/board/limits.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/up_flow.h"

namespace swarm {
namespace {

constexpr u32 kBaseTrunkFilled = 1;

bool IsFilled(u32 unit) { return VSTK_RMLCM_GetRemoteRouteFlag(unit) == kBaseTrunkFilled; }

bool CheckOuterUnit(u32 unit, u32 source_slot) {
  if (unit < vstk::kMaxChipUnits) return true;
  log::Debug("[ERR][LCM]   : Unit NO(%u) is invalid when add inter route, SrcSlotId: %u\r\n\r\n", unit, source_slot);
  return false;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_SetRemoteRoute(STK_PANEL_PORT panel_port, u32 change, const u32* parent_mods, u32 count) {
  const u32 unit = leaf::UnitOf(panel_port);
  if (!leaf::CheckUnit(unit)) return kFailed;
  if (IsFilled(unit)) return kOk;

  for (u32 mod = 0; mod < vstk::kModIdCount; ++mod) {
    if (!leaf::IsForeignMod(mod) || VSTK_RMLCM_IsParentMode(mod, parent_mods, count) == 1) continue;
    STK_ERRCODE rc = kOk;
    if (change == leaf::kRouteAdd) rc = VSTK_ADP_AddUnitRouteTrunk(unit, vstk::kOuterTrunk, mod);
    if (change == leaf::kRouteDelete) rc = VSTK_ADP_DelUnitRouteTrunk(unit, vstk::kOuterTrunk, mod);
    if (rc == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to Set outer route table. ulRet: 0x%x, Unit: %u, Trunk: %u, DestMod: %u.\r\n\r\n",
               rc, unit, vstk::kOuterTrunk, mod);
    return kFailed;
  }
  VSTK_RMLCM_SetRemoteRouteFlag(unit, kBaseTrunkFilled);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_AddOuterRouteTrunk(const VSTK_RMLCM_MEMBER_PORT_S* /*member*/, u32 source_slot, u32 unit) {
  if (IsFilled(unit)) return kOk;
  if (!CheckOuterUnit(unit, source_slot)) return kBadParameter;
  log::Debug("[INFO]       : Add outer route trunk. unit: %u, SrcSlotId: %u.\r\n", unit, source_slot);

  for (u32 mod = 0; mod < STK_GetMaxModNum(); ++mod) {
    if (!leaf::IsForeignMod(mod)) continue;
    const STK_ERRCODE rc = VSTK_ADP_AddUnitRouteTrunk(unit, vstk::kOuterTrunk, mod);
    if (rc == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to Add outer route table. ulRet: 0x%x. Unit:%d, Trunk:%d, Mod:%d.\r\n\r\n", rc,
               unit, vstk::kOuterTrunk, mod);
    return kFailed;
  }
  VSTK_RMLCM_SetRemoteRouteFlag(unit, kBaseTrunkFilled);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DelOuterRouteTrunk(const VSTK_RMLCM_MEMBER_PORT_S* /*member*/, u32 source_slot, u32 unit) {
  if (!CheckOuterUnit(unit, source_slot)) return kBadParameter;
  log::Debug("[INFO]       : Delete outer route trunk. unit: %u, SrcSlotId: %u.\r\n\r\n", unit, source_slot);

  for (u32 mod = 0; mod < STK_GetMaxModNum(); ++mod) {
    if (!leaf::IsForeignMod(mod)) continue;
    const STK_ERRCODE rc = VSTK_ADP_DelUnitRouteTrunk(unit, vstk::kOuterTrunk, mod);
    if (rc == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to delete outer route table. ulRet: 0x%x. Unit:%d, Trunk:%d, Mod:%d.\r\n\r\n", rc,
               unit, vstk::kOuterTrunk, mod);
    return kFailed;
  }
  return kOk;
}

}  // namespace swarm
