/*
 * Switches a single-chip leaf between two ways of sending traffic up: each parent's module IDs
 * steered by override, or all of them routed on every protocol-up port. Maximizing clears the
 * overrides and then adds the plain routes; undoing reads both parents' module IDs and sets the
 * overrides again. The override flag of each logic port tells whether there is anything to cancel.
 */
#include "vstk/leaf/lcm/forward/traffic_maximize.h"

#include "adp/chip/chips.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "pub/board/device_type.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/override.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/up_flow.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

STK_ERRCODE VSTK_RMLCM_UpLinkTrafficChange(u32 mode) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || STK_GetDeviceTypeVar() != kDeviceZE3910DO || STK_GetChipCount() != 1) return kFailed;

  for (auto [number, port] : leaf::LogicPorts(*local)) {
    // One logic port that is not up is enough to leave everything as it is, since both modes share
    // traffic between two reachable parents.
    if (port.ProState == leaf::kPortUp) continue;
    log::Debug("[INFO][LCM]  : The logic port state is not up, need not process uplink traffic mode change.\r\n");
    return kOk;
  }
  // Any other mode value counts as undo. The results of both calls are dropped.
  if (mode == leaf::kUpFlowMaximized) {
    VSTK_RMLCM_UpLinkTrafficMaximize();
  } else {
    VSTK_RMLCM_UndoUpLinkTrafficMaximize();
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_UpLinkTrafficMaximize() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  VSTK_RMLCM_PARENTMODE_INFO parents[vstk::kLeafLogicPortCount] = {};
  for (auto [number, port] : leaf::LogicPorts(*local)) {
    if (VSTK_RMLCM_GetOverrideFlag(number) != leaf::kSteeringSet) {
      log::Debug("[INFO][LCM]  : Logicport has not set override, no need  to cannel override.\r\n");
      return kOk;
    }
    if (!leaf::ReadParentModsOrLog(number, parents)) return kFailed;
    const auto& [count, mods] = parents[number - 1];
    log::Debug("[INFO][LCM]  : Success get logicport parent mod, Logicport: %d, Modnum:%d, Mod: %d, %d, %d, %d\r\n",
               number, count, mods[0], mods[1], mods[2], mods[3]);
    for (const leaf::Member& member : leaf::ProUpMembers(port)) {
      // Each member only had its own parent's module IDs overridden, so only that record is
      // cleared on it.
      leaf::ClearOverrides(member.PanelPort, parents[number - 1]);
    }
    VSTK_RMLCM_SetOverrideFlag(number, leaf::kSteeringUndone);
  }

  // A second walk, because it needs both records filled. With 4 behind logic port 1 and 5 behind
  // logic port 2, each protocol-up member gets routes to 4 and 5.
  for (auto [number, member] : leaf::AllMembers(*local)) {
    if (!leaf::IsProUp(member)) continue;
    for (u32 mod : leaf::BothParentsMods(parents)) {
      const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(member.PanelPort, mod, leaf::kRouteAdd);
      if (rc == kOk) continue;
      log::Debug("[ERR][LCM]   : Failed to add linked parent modport; Ret: %x, Port: %x, DestMod: %u.\r\n\r\n", rc,
                 member.PanelPort, mod);
      // The first failure ends the walk, and routes added before it stay.
      return kFailed;
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_UndoUpLinkTrafficMaximize() {
  VSTK_RMLCM_PARENTMODE_INFO parents[vstk::kLeafLogicPortCount] = {};
  // Both records are read before any override is set, since each call below is given the pair. A
  // failed read therefore changes nothing.
  for (u32 number : leaf::LogicPortIds()) {
    if (!leaf::ReadParentModsOrLog(static_cast<u8>(number), parents)) return kFailed;
    const auto& [count, mods] = parents[number - 1];
    log::Debug(
        "[INFO][LCM]  : Success get the logicport link parent mod, Logicport: %d. Modnum:%d, Mod: %d, %d, %d, %d\r\n",
        number, count, mods[0], mods[1], mods[2], mods[3]);
  }

  for (u32 number : leaf::LogicPortIds()) {
    const STK_ERRCODE rc = VSTK_RMLCM_AddOverrideByLogicPort(static_cast<u8>(number), parents);
    if (rc == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to set override by logicport; Ret: %x, LogicPort: %d.\r\n\r\n", rc, number);
    return kFailed;
  }
  return kOk;
}

}  // namespace swarm
