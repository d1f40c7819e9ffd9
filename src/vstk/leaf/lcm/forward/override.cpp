#include "vstk/leaf/lcm/forward/override.h"

#include "adp/other_devices.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/leaf/lcm/forward/arm_type.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/route_table.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/up_flow.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

using ParentMods = VSTK_RMLCM_PARENTMODE_INFO;
using leaf::kRouteAdd;
using leaf::kRouteDelete;
using leaf::ModsOf;

constexpr u32 kOverrideOff = 0;
constexpr u32 kOverrideOn = 1;

// An uplink under both its names.
struct Uplink {
  explicit Uplink(STK_PANEL_PORT panel_port) : panel(panel_port), chip(adp::ChipPortOf(panel_port)) {}
  STK_PANEL_PORT panel;
  adp::ChipPort chip;
};

Uplink PartnerOf(STK_PANEL_PORT panel_port) {
  STK_PANEL_PORT partner = 0;
  VSTK_RMLCM_GetOtherPanelPort(panel_port, &partner);
  return Uplink(partner);
}

bool AreRecordsOf(const ParentMods* parents, u8 logic_port) {
  return parents != nullptr && leaf::IsLogicPortId(logic_port);
}

bool ChangeRoute(const Uplink& port, u32 mod, leaf::RouteChange change) {
  const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(port.panel, mod, change);
  if (rc == kOk) return true;
  log::Debug("[ERR][LCM]   : Failed to add linked parent modport; Ret: %x, Unit: %u, Port: %u, DestMod: %u.\r\n\r\n",
             rc, port.chip.Unit, port.chip.Port, mod);
  return false;
}

void SetOverride(const Uplink& port, u32 mod, u32 enable) {
  if (STK_SetOverrideUnitPort(port.chip.Unit, mod, vstk::kOuterTrunk, enable) == kOk) return;
  log::Debug("[ERR][LCM]   : Failed to set linked parent override. PanelPort: 0x%x.\r\n \r\n", port.panel);
}

void ExitOverride(const Uplink& port, u32 mod) {
  if (STK_SetOverrideUnitPort(port.chip.Unit, mod, vstk::kOuterTrunk, kOverrideOff) == kOk) return;
  log::Debug("[ERR][LCM]   : Failed to exit linked parent override. PanelPort: 0x%x.\r\n \r\n", port.panel);
}

void StopCarrying(const Uplink& port, const ParentMods& parent) {
  for (u32 mod : ModsOf(parent)) {
    ExitOverride(port, mod);
    ChangeRoute(port, mod, kRouteDelete);
  }
}

// The routes of every up member to both parents. Stops at the first failure.
bool ChangeParentRoutes(const leaf::LogicPort& port, const ParentMods* parents, leaf::RouteChange change) {
  for (const leaf::Member& member : leaf::ProUpMembers(port)) {
    for (u32 mod : leaf::BothParentsMods(parents)) {
      const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(member.PanelPort, mod, change);
      if (rc == kOk) continue;
      log::Debug("[ERR][LCM]   : Failed to delete linked parent modport; Ret: %x, Port: %x, DestMod: %u.\r\n\r\n", rc,
                 member.PanelPort, mod);
      return false;
    }
  }
  return true;
}

STK_ERRCODE HandOverrideOn(u8 logic_port, const ParentMods* parents) {
  log::Debug("[INFO][LCM]  : Pro Up Member Num of Stack port is not 0 and pre ProState is up. (Stack port: %d)\r\n\r\n",
             logic_port);
  if (const STK_ERRCODE rc = VSTK_RMLCM_AddOverrideByLogicPortFur(logic_port, parents); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : Other panelport of this LogicPort failed to set linked parent override; Ret: %x, LogicPort: %u.\r\n\r\n",
        rc, logic_port);
    return kFailed;
  }
  log::Debug(
      "[INFO][LCM]  : Other panelport of this LogicPort success to set linked parent override; LogicPort: %u.\r\n\r\n",
      logic_port);
  return kOk;
}

}  // namespace

void leaf::ClearOverrides(STK_PANEL_PORT panel_port, const ParentMods& parent) {
  const Uplink port(panel_port);
  for (u32 mod : ModsOf(parent)) SetOverride(port, mod, kOverrideOff);
}

STK_ERRCODE VSTK_RMLCM_SetSingleChipOverride(STK_PANEL_PORT panel_port, u32 change, ParentMods* parents) {
  if (parents == nullptr) return kFailed;
  u8 logic_port = 0;
  u32 state = 0;
  VSTK_RMLCM_GetStackportByPhyport(panel_port, &logic_port, &state);
  const u8 other = static_cast<u8>(vstk::kLeafLogicPortCount + 1 - logic_port);
  if (!Numbers(1, vstk::kLeafLogicPortCount).Contains(other)) {
    log::Debug("[ERR][LCM]   : The logic port is out of range. Logicport: %u\r\n", other);
    return kFailed;
  }

  if (!leaf::ReadParentModsOrLog(other, parents)) return kFailed;
  const auto& [count, mods] = parents[other - 1];
  log::Debug("[INFO][LCM]  : Success get logicport parent mod, Logicport: %d.ModNum:%d, Mod: %d, %d, %d, %d\r\n", other,
             count, mods[0], mods[1], mods[2], mods[3]);

  if (change == kRouteAdd) {
    log::Debug("[INFO][LCM]  : Panelport begins UP, set route table of parent through override. Panelport: %x.\r\n\r\n",
               panel_port);
    VSTK_RMLCM_PortUpOverrideSingle(panel_port, logic_port, parents);
  } else if (change == kRouteDelete) {
    log::Debug(
        "[INFO][LCM]  : Panelport begins DOWN, set route table of parent through override. Panelport: %x.\r\n \r\n",
        panel_port);
    VSTK_RMLCM_PortDownOverrideSingle(panel_port, logic_port, parents);
  }
  VSTK_RMLCM_NotifyRemRouteTable(panel_port, change, parents);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PortUpOverrideSingle(STK_PANEL_PORT panel_port, u8 logic_port, const ParentMods* parents) {
  const Uplink port(panel_port);
  if (!leaf::CheckUnit(port.chip.Unit) || !AreRecordsOf(parents, logic_port)) return kFailed;
  if (VSTK_RMLCM_GetOverrideFlag(logic_port) == leaf::kSteeringSet) {
    log::Debug(
        "[INFO][LCM]  : Logicport has set override, PanelPort is not the first up port.PanelPort: %x, LogPort: %u.\r\n",
        panel_port, logic_port);
    return kOk;
  }

  const u8 other = leaf::OtherLogicPort(logic_port);
  if (const STK_ERRCODE rc = VSTK_RMLCM_AddOverrideByLogicPort(other, parents); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to add other logicport parent modport; Ret: %x, LogicPort: %u.\r\n\r\n", rc,
               other);
    return kFailed;
  }
  for (u32 mod : ModsOf(parents[other - 1])) ChangeRoute(port, mod, kRouteDelete);
  for (u32 mod : ModsOf(parents[logic_port - 1])) ChangeRoute(port, mod, kRouteAdd);
  for (u32 mod : ModsOf(parents[logic_port - 1])) SetOverride(port, mod, kOverrideOn);
  VSTK_RMLCM_SetOverrideFlag(logic_port, leaf::kSteeringSet);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PortDownOverrideSingle(STK_PANEL_PORT panel_port, u8 logic_port, const ParentMods* parents) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const Uplink port(panel_port);
  if (!leaf::CheckUnit(port.chip.Unit) || !AreRecordsOf(parents, logic_port)) return kFailed;

  StopCarrying(port, parents[logic_port - 1]);
  const leaf::LogicPort& own = leaf::LogicPortAt(*local, logic_port);
  if (own.ProUpMemberNum != 0 && own.ProState == leaf::kPortUp) return HandOverrideOn(logic_port, parents);

  VSTK_RMLCM_SetOverrideFlag(logic_port, leaf::kSteeringUndone);
  if (const STK_ERRCODE rc = VSTK_RMLCM_DelOverrideByLogicPort(leaf::OtherLogicPort(logic_port), parents); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to add linked parent modport; Ret: %x, Unit: %u, Port: %u.\r\n\r\n", rc,
               port.chip.Unit, port.chip.Port);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_AddOverrideByLogicPort(u8 logic_port, const ParentMods* parents) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || parents == nullptr) return kFailed;
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;

  if (!ChangeParentRoutes(leaf::LogicPortAt(*local, logic_port), parents, kRouteDelete)) return kFailed;
  if (const STK_ERRCODE rc = VSTK_RMLCM_AddOverrideByLogicPortFur(logic_port, parents); rc != kOk) {
    log::Debug("[ERR][LCM]   : LogicPort failed to set linked parent override; Ret: %x, LogicPort: %u.\r\n\r\n", rc,
               logic_port);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_AddOverrideByLogicPortFur(u8 logic_port, const ParentMods* parents) {
  if (parents == nullptr) return kNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || !leaf::IsLogicPortId(logic_port)) return kFailed;

  const leaf::ProUpMembers members(leaf::LogicPortAt(*local, logic_port));
  const auto first = members.begin();
  if (first == members.end()) return kOk;

  const Uplink port((*first).PanelPort);
  for (u32 mod : ModsOf(parents[logic_port - 1])) {
    if (!ChangeRoute(port, mod, kRouteAdd)) return kFailed;
  }
  for (u32 mod : ModsOf(parents[logic_port - 1])) SetOverride(port, mod, kOverrideOn);
  VSTK_RMLCM_SetOverrideFlag(logic_port, leaf::kSteeringSet);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DelOverrideByLogicPort(u8 logic_port, const ParentMods* parents) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || parents == nullptr) return kFailed;
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;

  const leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  for (const leaf::Member& member : leaf::ProUpMembers(port)) {
    if (!leaf::CheckUnit(leaf::UnitOf(member.PanelPort))) return kFailed;
    leaf::ClearOverrides(member.PanelPort, parents[logic_port - 1]);
  }
  VSTK_RMLCM_SetOverrideFlag(logic_port, leaf::kSteeringUndone);
  return ChangeParentRoutes(port, parents, kRouteAdd) ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMLCM_SetDualChipOverride(STK_PANEL_PORT panel_port, u8 logic_port, u32 change,
                                           const ParentMods* parents) {
  if (!leaf::CheckUnit(leaf::UnitOf(panel_port))) return kFailed;
  if (change == kRouteAdd) {
    log::Debug("[INFO]       : the panelport begins up.\r\n \r\n");
    VSTK_RMLCM_SetUpOverrideUnit(panel_port, logic_port, parents);
  } else if (change == kRouteDelete) {
    log::Debug("[INFO]       : the panelport begins DOWN.\r\n \r\n");
    VSTK_RMLCM_SetDownOverrideUnit(panel_port, logic_port, parents);
  }
  VSTK_RMLCM_NotifyRemRouteTable(panel_port, change, parents);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetUpOverrideUnit(STK_PANEL_PORT panel_port, u8 logic_port, const ParentMods* parents) {
  const Uplink port(panel_port);
  if (!leaf::CheckUnit(port.chip.Unit) || !AreRecordsOf(parents, logic_port)) return kFailed;
  const Uplink partner = PartnerOf(panel_port);
  const ModsOf own_mods(parents[logic_port - 1]);
  const ModsOf partner_mods(parents[leaf::OtherLogicPort(logic_port) - 1]);

  for (u32 mod : partner_mods) {
    const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(panel_port, mod, kRouteDelete);
    if (rc == kOk) continue;
    log::Debug("[ERR][LCM]   : Failed to delete linked parent modport; Ret: %x, Unit: %u, Port: %u, DestMod: %u.\r\n",
               rc, port.chip.Unit, port.chip.Port, mod);
    return kFailed;
  }
  for (u32 mod : partner_mods) {
    if (!ChangeRoute(partner, mod, kRouteAdd)) return kFailed;
    SetOverride(partner, mod, kOverrideOn);
  }

  for (u32 mod : own_mods) {
    if (const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(partner.panel, mod, kRouteDelete); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to delete unlinked parent modport; Ret: %x, Unit: %u, Port: %u, DestMod: %u.\r\n\r\n",
          rc, partner.chip.Unit, partner.chip.Port, mod);
    }
  }
  for (u32 mod : own_mods) {
    if (const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(panel_port, mod, kRouteAdd); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to delete linked parent modport; Ret: %x, Unit: %u, Port: %u, DestMod: %u.\r\n\r\n",
          rc, port.chip.Unit, port.chip.Port, mod);
    }
    SetOverride(port, mod, kOverrideOn);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetDownOverrideUnit(STK_PANEL_PORT panel_port, u8 logic_port, const ParentMods* parents) {
  if (parents == nullptr) {
    log::Debug("[ERR][LCM]   : Failed get VSTK_RMLCM_PARENTMODE_INFO, pstParentModInfo is null\r\n");
    return kFailed;
  }
  const Uplink port(panel_port);
  if (port.chip.Unit >= vstk::kMaxChipUnits) {
    log::Debug("[ERR][LCM]   : Failed get unit number, PanelPort: %x\r\n", panel_port);
    return kFailed;
  }
  if (!leaf::IsLogicPortId(logic_port)) return kFailed;

  StopCarrying(port, parents[logic_port - 1]);
  const Uplink partner = PartnerOf(panel_port);
  for (u32 mod : ModsOf(parents[leaf::OtherLogicPort(logic_port) - 1])) ExitOverride(partner, mod);
  for (u32 mod : leaf::BothParentsMods(parents)) ChangeRoute(partner, mod, kRouteAdd);
  return kOk;
}

}  // namespace swarm
