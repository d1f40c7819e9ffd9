/*
 * Brings the routes of a panel port, or of one chip of a two-chip unit, in line with a reported
 * change. Each request either works on the tables in the calling thread or is packed into an
 * update record and posted to the protocol thread; the running status, the direction of the change
 * and the port's arm type decide which. Ports that steer each parent's module IDs go through the
 * override path, which first collects the parents' module IDs; other ports get a plain walk over
 * the foreign module IDs. Table errors are mostly logged rather than returned, so kOk often means
 * that the request was handled, not that each entry was written.
 */
#include "vstk/leaf/lcm/forward/route_table.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "pro/message_types.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/os/queue.h"
#include "pub/stack/member_record.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/leaf/lcm/forward/arm_type.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/override.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/lcm/up_flow.h"
#include "vstk/leaf/lcm/walks.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {
namespace {

using ParentMods = VSTK_RMLCM_PARENTMODE_INFO;

bool RoutesByOverride() { return STK_GetDeviceTypeVar() == kDeviceZE3910DO; }

bool IsRunning() { return VSTK_RMPRO_GetLocalRuningStatus() == STK_STATE_RUNNING; }

// Whether each parent's module IDs keep to one port of the unit.
bool IsSteered(u32 arm_type) {
  // A double arm alone does not make a port steered. Once the up-flow is maximized the port is
  // treated like any other, and its parents' module IDs go through the plain per-module walk.
  return arm_type == VSTK_RMLCM_ARM_DOUBLE && VSTK_RMLCM_GetMaxUpFlowFlag() != leaf::kUpFlowMaximized;
}

// The record starts zeroed, so RemoteTableFlag, ParentModNum and ParentMod stay empty unless the
// caller fills them in afterwards, as VSTK_RMLCM_NotifyRemRouteTable does.
VSTK_RMLCM_ROUTE_UPDATE_S UpdateOfPort(STK_PANEL_PORT panel_port, u32 change) {
  VSTK_RMLCM_ROUTE_UPDATE_S update{};
  update.Kind = leaf::kRoutesOfPort;
  update.PanelPort = panel_port;
  update.AddOrDelFlag = change;
  return update;
}

// A record that cannot be read stays empty.
void ReadLinkedParent(STK_PANEL_PORT panel_port, ParentMods& parent) {
  // The bindings refer into the caller's record, so the lookup writes straight into it. The reset
  // on failure drops anything it may have left there, and a count of 0 makes later walks over the
  // record do nothing.
  auto& [count, mods] = parent;
  if (VSTK_RMLCM_GetLinkParentMod(panel_port, &count, mods) != kOk) {
    log::Debug("[ERR][LCM]   : Failed get panelport linked parent mod, Panelport: 0x%x.\r\n \r\n", panel_port);
    parent = {};
    return;
  }
  log::Debug(
      "[INFO][LCM]  : Success get panelport parent linked mod, Panelport: 0x%x.ModNum: %d, Mod: %d, %d, %d, %d\r\n",
      panel_port, count, mods[0], mods[1], mods[2], mods[3]);
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_UpdateRouteTableByPannelPort(STK_PANEL_PORT panel_port, u32 change) {
  // Checked before `change`, so a model or parent this does not apply to gets kOk even with an
  // invalid change value.
  if (!RoutesByOverride() || leaf::HasChassisParent()) return kOk;
  if (change != leaf::kRouteAdd && change != leaf::kRouteDelete) return kBadParameter;

  // Before the leaf is running nothing is queued: the whole update runs here. Its result goes only
  // to the log.
  if (!IsRunning()) {
    const STK_ERRCODE rc = VSTK_RMLCM_UpdateRouteTablePro(panel_port, change);
    log::Debug(
        "[INFO][LCM]  : Directly update route table by panel port. RetCode: 0x%x, PanelPort: 0x%x, AddOrDelFlag: %d.\r\n\r\n",
        rc, panel_port, change)
        .Traffic(log::kTwoEnds);
    return kOk;
  }

  u32 arm_type = 0;
  if (VSTK_RMLCM_MemPortInSameUnit(panel_port, &arm_type) != kOk) {
    log::Debug("[ERR]        : Failed to panelport topo in the unit. Panelport:0x%x.\r\n\r\n", panel_port);
    return kFailed;
  }
  // Traffic to a parent must leave a dead port at once; all else can wait for the protocol thread.
  if (change == leaf::kRouteDelete && IsSteered(arm_type)) {
    const STK_ERRCODE rc = VSTK_RMLCM_UpdateDoubleRouteTable(panel_port, change);
    log::Debug(
        "[INFO][LCM]  : Update route table by panel port. Only Process parent route table. RetCode: 0x%x, PanelPort: 0x%x, AddOrDelFlag: %d.\r\n\r\n",
        rc, panel_port, change)
        .Traffic(log::kTwoEnds);
    return kOk;
  }

  // Additions come this way even on a steered port, as do deletions on ports that are not steered.
  // The result of the post is not passed on.
  const VSTK_RMLCM_ROUTE_UPDATE_S update = UpdateOfPort(panel_port, change);
  VSTK_RMLCM_NotifyUpdateRouteTable(&update);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_UpdateRouteTablePro(STK_PANEL_PORT panel_port, u32 change) {
  if (!RoutesByOverride()) return kOk;
  log::Debug("[INFO]       : Update panel port's route table. PanelPort: 0x%x, AddDeleteFlag: %d.\r\n\r\n", panel_port,
             change);

  u32 arm_type = 0;
  if (VSTK_RMLCM_MemPortInSameUnit(panel_port, &arm_type) != kOk) return kFailed;
  // The override path replaces the walk below for a steered port. Running both would also give the
  // parents' module IDs plain routes on this port.
  if (IsSteered(arm_type)) {
    VSTK_RMLCM_UpdateDoubleRouteTable(panel_port, change);
    log::Debug("[INFO]       : PanelPort 0x%x topo in chip is %d, Pro do not process.\r\n", panel_port, arm_type);
    return kOk;
  }

  for (u32 mod = 0; mod < STK_GetMaxModNum(); ++mod) {
    if (!leaf::IsForeignMod(mod)) continue;
    // A module ID that fails is logged and the walk goes on, so one bad entry does not keep the
    // remaining ones from being updated.
    if (const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(panel_port, mod, change); rc != kOk) {
      log::Debug("[ERR]        : Failed to call update route ucPort; Ret: %x, Port: %x, DestMod: %u, Update: %u.\r\n",
                 rc, panel_port, mod, change);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_UpdateDoubleRouteTable(STK_PANEL_PORT panel_port, u32 change) {
  u8 logic_port = 0;
  u32 state = 0;
  STK_ERRCODE rc = leaf::FindRoutedLogicPort(panel_port, logic_port, state);
  // Returning here keeps the initial logic port 0 away from the `logic_port - 1` index below.
  // Logic port 2, for example, fills parents[1].
  if (rc != kOk) return rc;
  log::Debug("[INFO][LCM]  : Success to get logicport and State, PanelPort: %x, LogPort: %u, State:%u.\r\n", panel_port,
             logic_port, state);

  ParentMods parents[vstk::kLeafLogicPortCount] = {};
  ReadLinkedParent(panel_port, parents[logic_port - 1]);

  const u32 chips = STK_GetChipCount();
  if (chips == 1) {
    // With one chip only this port's own record has been filled; the other one is passed on empty.
    rc = VSTK_RMLCM_SetSingleChipOverride(panel_port, change, parents);
  } else if (chips == vstk::kMaxChipUnits) {
    const u8 other = leaf::OtherLogicPort(logic_port);
    // Two chips need both parents' module IDs. A failed read ends the update before any override
    // is touched.
    if (!leaf::ReadParentModsOrLog(other, parents)) return kFailed;
    const auto& [count, mods] = parents[other - 1];
    log::Debug(
        "[INFO][LCM]  : Success get other logicport parent mod, Logicport: %d. ModNum: %d, Mod: %d, %d, %d, %d\r\n",
        other, count, mods[0], mods[1], mods[2], mods[3]);
    rc = VSTK_RMLCM_SetDualChipOverride(panel_port, logic_port, change, parents);
  } else {
    log::Debug("[ERR][LCM]   : Error Unit num.uiChipCnt: %d\r\n", chips);
    return kFailed;
  }

  if (rc == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Failed to set panelport override. Panelport: 0x%x. AddOrDelTrunk: %d.\r\n \r\n",
             panel_port, change);
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_NotifyRemRouteTable(STK_PANEL_PORT panel_port, u32 change, const ParentMods* parents) {
  // A non-null pointer must lead to two records, since both are read at once whatever their counts
  // are.
  if (parents == nullptr) return kNullArgument;
  const leaf::BothParentsMods mods(parents);
  // Two full records give 4 + 4 = 8 module IDs, but at most 6 are listed. The same count bounds
  // the copy into the message below.
  const u32 count = mods.ListedCount();
  log::Debug("[INFO][LCM]  : The parent total mod num is %d.\n\r\n", count);

  // Only a deletion on a running leaf is left to the protocol thread. Additions, and everything
  // before the leaf runs, are done here.
  if (!IsRunning() || change != leaf::kRouteDelete) {
    const STK_ERRCODE rc = VSTK_RMLCM_SetRemoteRouteTable(panel_port, change, mods.begin(), count);
    log::Debug(
        "[INFO][LCM]  : Directly update remote route table. RetCode: 0x%x, PanelPort: 0x%x, AddOrDelFlag: %d.\r\n\r\n",
        rc, panel_port, change);
    return kOk;
  }

  VSTK_RMLCM_ROUTE_UPDATE_S update = UpdateOfPort(panel_port, change);
  update.RemoteTableFlag = leaf::kRemoteTableOnly;
  update.ParentModNum = count;
  std::copy_n(mods.begin(), count, update.ParentMod);
  log::Debug("[INFO]       : LCM Notify Pro to update Remote routetable. \r\n");
  VSTK_RMLCM_NotifyUpdateRouteTable(&update);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetRemoteRouteTable(STK_PANEL_PORT panel_port, u32 change, const u32* parent_mods, u32 count) {
  log::Debug("[INFO]       : Pro begin to update Remote routetable. Panelport:%x.\r\r\n", panel_port);
  for (u32 mod = 0; mod < STK_GetMaxModNum(); ++mod) {
    // The parents' module IDs are passed over so that their own routing stays as it is. With 4 and
    // 5 listed, a foreign 6 is updated while 4 and 5 are not.
    if (!leaf::IsForeignMod(mod) || VSTK_RMLCM_IsParentMode(mod, parent_mods, count) == 1) continue;
    if (const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(panel_port, mod, change); rc != kOk) {
      log::Debug("[ERR][LCM]   : Failed to call update route ucPort; Ret: %x, Port: %x, DestMod: %u, Update: %u.\r\n",
                 rc, panel_port, mod, change);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_UpdateRouteTableByChip(u32 unit, u32 move) {
  // A single chip has no inner trunk to move routes to or from, so this is a success and `move` is
  // not even looked at.
  if (STK_GetChipCount() == 1) return kOk;
  if (move != vstk::kToOuterTrunk && move != vstk::kToInnerTrunk) return kBadParameter;

  u32 slot = 0;
  VSTK_ADP_GetRemSelfStackID(&slot);
  if (!IsRunning()) {
    // Before the leaf runs, the call without a module list is enough and no message follows.
    const STK_ERRCODE rc = VSTK_ADP_ChangeInnerAndOuterRouteTrunk(slot, static_cast<u8>(unit), move);
    log::Debug(
        "[INFO][LCM]  : Directly update preset route table by chip. RetCode: %#x, SrcSlotID: %u, ChipIndex: %u, InOrOutFlag: %d.\r\n",
        rc, slot, unit, move);
    return kOk;
  }

  // The module IDs that carry traffic move now, the others in the protocol thread.
  u32 used[vstk::kModTableSize] = {};
  u32 unused[vstk::kModTableSize] = {};
  u32 used_count = 0;
  u32 unused_count = 0;
  // Splits the module IDs into two lists with their counts; the first is moved right below and the
  // second travels in the message.
  VSTK_ADP_ArrangeUsedMODIDListPart(used, &used_count, unused, &unused_count);
  const STK_ERRCODE rc =
      VSTK_ADP_ChangeInnerAndOuterRouteTrunkPart(slot, static_cast<u8>(unit), move, used, used_count);
  log::Debug(
      "[INFO][LCM]  : Directly update not preset device route table by chip. RetCode: %#x, SrcSlotID: %u, ChipIndex: %u, InOrOutFlag: %d.\r\n",
      rc, slot, unit, move);

  VSTK_RMLCM_ROUTE_UPDATE_S update{};
  update.Kind = leaf::kRoutesOfChip;
  update.Unit = unit;
  update.InOrOutFlag = move;
  static_assert(sizeof(update.ModList) == sizeof(unused));
  // The whole table is copied, not just the filled part, and ModNum tells the receiver how many
  // entries count. The assertion above stops the build if the two arrays ever differ in size.
  std::copy_n(unused, vstk::kModTableSize, update.ModList);
  update.ModNum = unused_count;
  VSTK_RMLCM_NotifyUpdateRouteTable(&update);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_NotifyUpdateRouteTable(const VSTK_RMLCM_ROUTE_UPDATE_S* update) {
  if (update == nullptr) return kNullArgument;
  auto message = NewPacket<VSTK_RMLCM_ROUTE_UPDATE_MSG_S>(kModuleLcm, kProSourceLinkManager, kLeafProUpdateRoutes);
  if (!message) return kLcmNoMemory;
  // The update is copied into the packet, so callers may pass a local variable that is gone by the
  // time the protocol thread reads the message.
  message->Body = *update;

  const i32 queue = VSTK_RMPRO_GetInterThreadMsgQueId();
  if (const STK_ERRCODE rc = pub::PostPadded(queue, *message, pub::kWakePro); rc != kOk) {
    log::Debug(
        "[ERR][LCM]   : RMLCM failed to notify RMPRO to update route table. RetCode: 0x%x, MsgQueueID: %u.\r\n\r\n", rc,
        queue);
    // The queue's own error code is only logged; callers get the general failure.
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : RMLCM succeeded to notify RMPRO to update route table, MsgQueueID: %u.\r\n", queue);
  return kOk;
}

}  // namespace swarm
