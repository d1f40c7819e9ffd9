/*
 * Steers traffic on units that reach both parents by giving each logic port its own sub-trunk and
 * moving the parents' module IDs between those and the outer trunk. A port coming up joins its
 * sub-trunk, and the first one also moves the routes of both parents; when the last one leaves,
 * the routes go back. A steering flag per logic port records whether its routes have been moved
 * and so decides between a full move and a plain join. The order of steps matters: ports join
 * before routes point at their sub-trunk, and routes are taken off a neighbour's sub-trunk before
 * its ports leave. Single route errors are logged and do not stop a move.
 */
#include "vstk/leaf/lcm/forward/sub_trunk.h"

#include "adp/board/identity.h"
#include "base/log.h"
#include "platform/chip_trunks.h"
#include "pub/board/device_type.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/chip/trunk_ports.h"
#include "vstk/leaf/lcm/forward/arm_type.h"
#include "vstk/leaf/lcm/forward/base_trunk.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/member_port.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/up_flow.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

using ParentMods = VSTK_RMLCM_PARENTMODE_INFO;

// Its two chips share the sub-trunk flags, so every change there is made in full.
bool IsDualChip3955() { return VSTK_ADP_IsDeviceDoubleChip3955() == 1; }

// A refusal is logged here, so a caller may ignore the result, as the walk in
// VSTK_RMLCM_AddSubTrunkByLogicPort does to let the remaining members still join.
bool JoinSubTrunk(STK_PANEL_PORT panel_port, u8 logic_port) {
  if (VSTK_ADP_AddSubTrunk(panel_port, logic_port) == kOk) return true;
  log::Debug("[ERR][LCM]   : PanelPort failed to add sub trunk. PanelPort: 0x%x, Sub Trunk: %u.\r\n \r\n", panel_port,
             vstk::SubTrunkOf(logic_port));
  return false;
}

bool LeaveSubTrunk(STK_PANEL_PORT panel_port, u8 logic_port) {
  const STK_ERRCODE rc = VSTK_ADP_DelSubTrunk(panel_port, logic_port);
  if (rc == kOk) return true;
  log::Debug("[ERR][LCM]   : PanelPort failed to del sub trunk. PanelPort: %#x, Sub Trunk: %u, Ret: %#x.\r\n",
             panel_port, vstk::SubTrunkOf(logic_port), rc);
  return false;
}

bool CheckMoved(STK_ERRCODE rc, u8 logic_port) {
  if (rc == kOk) return true;
  log::Debug("[ERR][LCM]   : Failed to change Logic port route table; Ret: %x, LogicPort: %u.\r\n\r\n", rc, logic_port);
  return false;
}

// Fills both records: this port's own from its link, the other from the logic port across. The
// caller must pass a valid logic port, as it is used as an index here. False means at least one
// record is unusable, and no trunk or route has been changed yet.
bool ReadBothParents(STK_PANEL_PORT panel_port, u8 logic_port, ParentMods* parents) {
  ParentMods& own = parents[logic_port - 1];
  if (VSTK_RMLCM_GetLinkParentMod(panel_port, &own.ulModNum, own.aulMod) != kOk) {
    log::Debug("[ERR][LCM]   : Failed get panelport parent mod when set sub trunk, Panelport: 0x%x.\r\n \r\n",
               panel_port);
    return false;
  }
  log::Debug(
      "[INFO][LCM]  : Get panelport %#x parent mod when set sub trunk, ucLogPort: %u. ModNum:%d, Mod: %d, %d, %d, %d\r\n",
      panel_port, logic_port, own.ulModNum, own.aulMod[0], own.aulMod[1], own.aulMod[2], own.aulMod[3]);

  const u8 other = leaf::OtherLogicPort(logic_port);
  if (leaf::ReadParentMods(other, parents) != kOk) {
    log::Debug("[ERR][LCM]   : Failed get logicport parent mod when set sub trunk, Logicport: %d.\r\n \r\n", other);
    return false;
  }
  const u32* mods = parents[other - 1].aulMod;
  log::Debug("[INFO][LCM]  : Get other logicport %u parent mod when set sub trunk. Mod: %d, %d, %d, %d\r\n", other,
             mods[0], mods[1], mods[2], mods[3]);
  return true;
}

// Whether another port of the logic port still carries its sub-trunk on that unit. The pro-up count alone does not
// say: a port that its parent blocks or reports down stays pro-up but has left the trunk, so with two cables to a
// parent both could be counted while the sub-trunk is empty, and the parent's module IDs would stay routed into it.
bool KeepsSubTrunkMember(const leaf::LogicPort& port, STK_PANEL_PORT leaving, u8 unit) {
  // The leaving port is excluded explicitly because it may still be listed as protocol-up. A
  // member on another unit does not count either: if the port leaves unit 0 and the only other
  // member sits on unit 1, the answer is false and unit 0's routes are moved back.
  for (const leaf::Member& member : leaf::ProUpMembers(port)) {
    if (member.PanelPort != leaving && leaf::IsReportedUp(member) && leaf::UnitOf(member.PanelPort) == unit)
      return true;
  }
  return false;
}

bool SetTrunkHash(u32 unit, u32 trunk, u32 hash_mode) {
  // The chip library has its own success code, so the result is compared with FE_E_NONE and only
  // cast to an STK_ERRCODE for the failure record.
  const i32 rc = FE_XGS_STK_SetTrunkHashMode(unit, trunk, hash_mode);
  if (rc != FE_E_NONE) {
    log::Debug("[ERR][LCM]   : Failed to set trunk hash mode, Ret: %lu; CurUnit: %u, TrunkID: %u, HashMode: %u\r\n\r\n",
               rc, unit, trunk, hash_mode);
    log::Failure(log::kAdp, static_cast<STK_ERRCODE>(rc),
                 "Set trunk hash mode failed. UNIT: %u, TRUNKID: %u, HASHMODE: %u.", unit, trunk, hash_mode);
    return false;
  }
  log::Debug("[INFO][LCM]  : set subtrunk to hash mode success. Unit: %u, TrunkID: %u, HashMode: %u.\r\n", unit, trunk,
             hash_mode);
  return true;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_SetSubTrunkAndRouteTable(STK_PANEL_PORT panel_port, u32 change) {
  // A device without sub-trunks hands this code back to the caller, unlike
  // VSTK_RMLCM_DelSubtrunk4PhyDown, which treats the same case as success.
  if (const STK_ERRCODE rc = STK_ADP_IsDeviceSubtrunk(); rc != kOk) return rc;
  if (!vstk::IsLeafMode(vstk::SwitchMode())) {
    log::Debug("[INFO][LCM]  : The device is not run as remote, do not process.\r\n");
    return kFailed;
  }
  u32 arm_type = 0;
  // A failed lookup and a port that is not double-armed end alike: there is nothing to steer, and
  // the caller gets kOk.
  if (VSTK_RMLCM_MemPortInSameUnit(panel_port, &arm_type) != kOk || arm_type != VSTK_RMLCM_ARM_DOUBLE) {
    log::Debug("[INFO][LCM]  : The panelport %#x topo in the unit is not double arm, not support subtrunk.\r\n",
               panel_port);
    return kOk;
  }

  u8 logic_port = 0;
  u32 state = 0;
  if (const STK_ERRCODE rc = leaf::FindRoutedLogicPort(panel_port, logic_port, state); rc != kOk) return rc;
  log::Debug("[INFO][LCM]  : Success to get panelport %#x logic port %u and pro state %u.\r\n", panel_port, logic_port,
             state);
  ParentMods parents[vstk::kLeafLogicPortCount] = {};
  // Both records must be known before anything moves, because a full move takes the module IDs of
  // both parents off one trunk and puts them on another.
  if (!ReadBothParents(panel_port, logic_port, parents)) return kFailed;

  // The results are not looked at, so the routes to the other module IDs are still redone after a
  // failed move. A `change` that is neither value moves nothing but still reaches that step.
  if (change == leaf::kRouteAdd) {
    log::Debug("[INFO][LCM]  : Begin to proc PanelPort %#x add sub trunk.\r\n", panel_port);
    VSTK_RMLCM_AddSubTrunk(panel_port, logic_port, parents);
  } else if (change == leaf::kRouteDelete) {
    log::Debug("[INFO][LCM]  : Del sub trunk based PanelPort %#x.\r\n", panel_port);
    VSTK_RMLCM_DelSubTrunk(panel_port, logic_port, parents);
  }
  if (IsDualChip3955()) return kOk;

  // Gathers both parents' module IDs into one list, logic port 1's first, so that the remote
  // routes can be set without them.
  const leaf::BothParentsMods mods(parents);
  VSTK_RMLCM_SetRemoteRoute(panel_port, change, mods.begin(), mods.ListedCount());
  log::Debug(
      "[KEY]        : Set other route table on basetrunk, PannelPort: %#x, AddOrDelFlag: %u(1: ADD, 2: DEL), ulParentTotalMod: %u.\r\n\r\n",
      panel_port, change, mods.ListedCount())
      .Key();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_AddSubTrunk(STK_PANEL_PORT panel_port, u8 logic_port, const ParentMods* parents) {
  if (parents == nullptr || !leaf::IsLogicPortId(logic_port)) return kFailed;
  const u32 trunk = vstk::SubTrunkOf(logic_port);

  // The flag says that the parents' module IDs already leave by the sub-trunks. A second cable to
  // the same parent therefore only has to join, and the routes stay as they are.
  if (VSTK_RMLCM_GetSubtrunkFlag(logic_port) == leaf::kSteeringSet) {
    if (VSTK_ADP_AddSubTrunk(panel_port, logic_port) != kOk) {
      log::Debug("[ERR][LCM]   : PanelPort failed to add sub trunk. PanelPort: 0x%x, Sub Trunk: %u.\r\n", panel_port,
                 trunk);
      return kFailed;
    }
    log::Debug("[INFO][LCM]  : Logicport has set subtrunk route table. PanelPort: %x, LogPort: %u.\r\n", panel_port,
               logic_port);
    return kOk;
  }

  const u8 unit = leaf::UnitOf(panel_port);
  // Both parents' module IDs leave the outer trunk, not just this port's, so both must be added to
  // a sub-trunk below. With 4 behind logic port 1 and 5 behind logic port 2, this removes 4 and 5.
  for (u32 mod : leaf::BothParentsMods(parents)) {
    if (const STK_ERRCODE rc = VSTK_ADP_DelUnitRouteTrunk(unit, vstk::kOuterTrunk, mod); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to del route table of base trunk; Ret: %x, Unit: %u, Base Trunk: %u, DestMod: %u.\r\n\r\n",
          rc, unit, vstk::kOuterTrunk, mod);
    }
  }
  log::Debug("[INFO][LCM]  : Del mod port map to parent on basetrunk %u success.\r\n", vstk::kOuterTrunk);

  const u8 other = leaf::OtherLogicPort(logic_port);
  // Gives the other parent's module IDs their new routes. Without it they would have none on this
  // unit, as the loop above has just removed them from the outer trunk.
  if (!CheckMoved(VSTK_RMLCM_AddSubTrunkByLogicPort(unit, other, parents), other)) return kFailed;
  // The port joins before its parent's module IDs are routed to the sub-trunk; the other way
  // round, frames could be sent into a trunk with no members.
  if (!JoinSubTrunk(panel_port, logic_port)) return kFailed;
  for (u32 mod : leaf::ModsOf(parents[logic_port - 1])) {
    if (const STK_ERRCODE rc = VSTK_ADP_AddUnitRouteTrunk(unit, trunk, mod); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to add route table of sub trunk; Ret: %x, Unit: %u, Sub Trunk: %u, DestMod: %u.\r\n\r\n",
          rc, unit, trunk, mod);
    }
  }
  log::Debug("[INFO][LCM]  : Add mod port map to parent on subtrunk success.\r\n");
  // Set last, so a return on one of the failures above leaves this logic port unmarked and the
  // next member to come up goes through the whole move again.
  VSTK_RMLCM_SetSubtrunkFlag(logic_port, leaf::kSteeringSet);
  return kOk;
}

// Does one logic port's half of the move on one unit: members first, then routes, then the flag.
// VSTK_RMLCM_AddSubTrunk calls it for the other logic port, after clearing the outer trunk.
STK_ERRCODE VSTK_RMLCM_AddSubTrunkByLogicPort(u8 unit, u8 logic_port, const ParentMods* parents) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || parents == nullptr || !leaf::IsLogicPortId(logic_port)) return kFailed;

  // A port that its parent blocks or reports down stays protocol-up but out of the fabric trunk: it joins the
  // sub-trunk when it is reported up again, and would lose the frames hashed onto it meanwhile.
  for (const leaf::Member& member : leaf::ProUpMembers(leaf::LogicPortAt(*local, logic_port))) {
    // The routes are set per unit, so only members on this unit are joined.
    if (leaf::IsReportedUp(member) && leaf::UnitOf(member.PanelPort) == unit)
      JoinSubTrunk(member.PanelPort, logic_port);
  }
  const u32 trunk = vstk::SubTrunkOf(logic_port);
  for (u32 mod : leaf::ModsOf(parents[logic_port - 1])) {
    if (const STK_ERRCODE rc = VSTK_ADP_AddUnitRouteTrunk(unit, trunk, mod); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to add route table of base trunk; Ret: %x, Unit: 0, Sub Trunk: %u, DestMod: %u.\r\n\r\n",
          rc, trunk, mod);
    }
  }
  // From now on a member of this logic port that comes up only joins the sub-trunk.
  VSTK_RMLCM_SetSubtrunkFlag(logic_port, leaf::kSteeringSet);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DelSubTrunk(STK_PANEL_PORT panel_port, u8 logic_port, const ParentMods* parents) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || parents == nullptr || !leaf::IsLogicPortId(logic_port)) return kFailed;
  // The port leaves in every case, before it is decided whether the routes have to move. If that
  // fails, routes and flags stay untouched.
  if (!LeaveSubTrunk(panel_port, logic_port)) return kFailed;

  const leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  const u8 unit = leaf::UnitOf(panel_port);
  // Routes stay on the sub-trunk only while the logic port is up and another usable member remains
  // on this unit. With two working cables on the unit, losing the first ends here and losing the
  // second goes on to move the routes back. The dual-chip 3955 does not take this shortcut.
  if (port.ProUpMemberNum != 0 && port.ProState == leaf::kPortUp && !IsDualChip3955() &&
      KeepsSubTrunkMember(port, panel_port, unit)) {
    log::Debug(
        "[INFO][LCM]  : Memport pro down, other panelport in the logicport is up.Only need quit sub trunk. (PannelPort: %#x, StackPort: %d)\r\n",
        panel_port, logic_port);
    return kOk;
  }

  const u32 trunk = vstk::SubTrunkOf(logic_port);
  for (u32 mod : leaf::ModsOf(parents[logic_port - 1])) {
    if (const STK_ERRCODE rc = VSTK_ADP_DelUnitRouteTrunk(unit, trunk, mod); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to del route table of sub trunk; Ret: %x, Unit: %u, Sub Trunk: %u, DestMod: %u.\r\n\r\n",
          rc, unit, trunk, mod);
    }
  }
  // Cleared so that the next member to come up does the full move instead of only joining.
  VSTK_RMLCM_SetSubtrunkFlag(logic_port, leaf::kSteeringUndone);
  const u8 other = leaf::OtherLogicPort(logic_port);
  // This call also puts this logic port's own module IDs back on the outer trunk. Without it the
  // IDs removed above would have no route on the unit.
  return CheckMoved(VSTK_RMLCM_DelSubTrunkByLogicPort(unit, other, parents), other) ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMLCM_DelSubTrunkByLogicPort(u8 unit, u8 logic_port, const ParentMods* parents) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || parents == nullptr || !leaf::IsLogicPortId(logic_port)) return kFailed;

  const u32 trunk = vstk::SubTrunkOf(logic_port);
  for (u32 mod : leaf::ModsOf(parents[logic_port - 1])) {
    if (const STK_ERRCODE rc = VSTK_ADP_DelUnitRouteTrunk(unit, trunk, mod); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to del route table of sub trunk; Ret: %x, Unit: 0, Sub Trunk: %u, DestMod: %u.\r\n\r\n",
          rc, trunk, mod);
    }
  }
  // Restores both parents' module IDs, because the caller has only taken its own ones off the
  // sub-trunk. This undoes the removal in VSTK_RMLCM_AddSubTrunk.
  for (u32 mod : leaf::BothParentsMods(parents)) {
    if (const STK_ERRCODE rc = VSTK_ADP_AddUnitRouteTrunk(unit, vstk::kOuterTrunk, mod); rc != kOk) {
      log::Debug(
          "[ERR][LCM]   : Failed to add route table of base trunk; Ret: %x, Unit: 0, Base Trunk: %u, DestMod: %u.\r\n\r\n",
          rc, vstk::kOuterTrunk, mod);
    }
  }
  // Members leave after the routes have moved, so the sub-trunk is not emptied while module IDs
  // still point at it. Unlike the join, this does not ask whether a member is reported up: one
  // that was reported down after joining is taken out too.
  for (const leaf::Member& member : leaf::ProUpMembers(leaf::LogicPortAt(*local, logic_port))) {
    if (leaf::UnitOf(member.PanelPort) != unit) continue;
    if (const STK_ERRCODE rc = VSTK_ADP_DelSubTrunk(member.PanelPort, logic_port); rc != kOk) {
      log::Debug("[ERR][LCM]   : PanelPort failed to quit sub trunk. Ret: %x, PanelPort: 0x%x, Sub Trunk: %u.\r\n \r\n",
                 rc, member.PanelPort, trunk);
    }
  }
  VSTK_RMLCM_SetSubtrunkFlag(logic_port, leaf::kSteeringUndone);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DelSubtrunk4PhyDown(STK_PANEL_PORT panel_port) {
  u32 device_type = 0;
  if (const STK_ERRCODE rc = STK_GetSelfDeviceType(&device_type); rc != kOk) return rc;
  if (STK_ADP_IsDeviceSubtrunk() != kOk) return kOk;
  if (!vstk::IsLeafMode(vstk::SwitchMode())) {
    log::Debug("[INFO][LCM]  : The device is not run as remote, do not process.\r\n\r\n");
    return kFailed;
  }

  u32 arm_type = 0;
  // Here a failed lookup is an error, while a port that is simply not double-armed is a success
  // with nothing to do.
  if (VSTK_RMLCM_MemPortInSameUnit(panel_port, &arm_type) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to panelport topo in the unit. Panelport:0x%x.\r\n\r\n", panel_port);
    return kFailed;
  }
  if (arm_type != VSTK_RMLCM_ARM_DOUBLE) {
    log::Debug("[INFO][LCM]  : The panelport topo in the unit is not double arm. Panelport:0x%x.\r\n", panel_port);
    return kOk;
  }

  u8 logic_port = 0;
  u32 state = 0;
  if (const STK_ERRCODE rc = VSTK_RMLCM_GetStackportByPhyport(panel_port, &logic_port, &state); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get logic port and State, PanelPort: %x, LogPort: %u, State:%u.\r\n",
               panel_port, logic_port, state);
    return rc;
  }
  // The ID selects the sub-trunk to leave, so one outside the valid range is turned away even
  // though the lookup succeeded.
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;
  // Only the membership changes. The steering flag and the parents' routes are left for
  // VSTK_RMLCM_DelSubTrunk.
  if (!LeaveSubTrunk(panel_port, logic_port)) return kFailed;
  log::Debug("[KEY]        : The panelport has phy down, have quit sub trunk. Panelport: %#x.\r\n\r\n", panel_port)
      .Key();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetSubTrunkHash(u8 logic_port, u8 unit, u32 hash_mode) {
  if (STK_ADP_IsDeviceSubtrunk() != kOk) return kFailed;

  u32 state = 0;
  STK_ERRCODE rc = VSTK_RMLCM_GetStackportState(logic_port, &state);
  // A logic port that is down or cannot be read is not an error. The caller gets kOk although no
  // hash mode was set, and the same holds for the other logic port below.
  if (rc != kOk || state != leaf::kPortUp) {
    log::Debug(
        "[INFO][LCM]  : Failed to set hash mode, logport pro-state is not up.Ret: %x, HashMode: %u, Stackport: %u.\r\n\r\n",
        rc, hash_mode, logic_port);
    return kOk;
  }
  const u8 other = leaf::OtherLogicPort(logic_port);
  rc = VSTK_RMLCM_GetStackportState(other, &state);
  if (rc != kOk || state != leaf::kPortUp) {
    log::Debug(
        "[INFO][LCM]  : Failed to set hash mode, Other LogicPort is down. Ret: %x, HashMode: %u, Stackport: %u.\r\n\r\n",
        rc, hash_mode, other);
    return kOk;
  }

  // The two trunks are set one after the other with no rollback: if the first fails the second is
  // not tried, and if the second fails the first keeps the new mode.
  if (!SetTrunkHash(unit, vstk::SubTrunkOf(logic_port), hash_mode)) return kFailed;
  return SetTrunkHash(unit, vstk::SubTrunkOf(other), hash_mode) ? kOk : kFailed;
}

}  // namespace swarm
