#include "vstk/parent/topology/events.h"

#include "lcm/topology/table.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/user_log.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/front/topology_front.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/link/table/update.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/single_homed_report.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/dump.h"
#include "vstk/parent/topology/leaf_forwarding.h"
#include "vstk/parent/topology/leaf_links.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/queries.h"
#include "vstk/parent/topology/stack_port_block.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_send.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

bool IsConstructed() { return VSTK_PRTOPO_CheckIfConstructionIsOver() == 1; }

bool IsLinkedThroughOtherParent(u32 branch, u32 slot, const Mac& parent_mac) {
  const u32 unit = VSTK_PRTOPO_GetPRUnitIndexByMAC(&parent_mac);
  if (unit >= kNoUnit || g_pstPRTopoTotalInfo == nullptr) return false;
  return HasUpLinkOnOtherParent(vstk::FabricPortOf(branch), slot, g_pstPRTopoTotalInfo->PRUnit[unit].StackID);
}

STK_ERRCODE SyncBranch(u32 branch) {
  if (VSTK_PRTOPO_MasterStartRealTimeSync(branch) != kOk) return kFailed;
  if (const STK_ERRCODE rc = VSTK_PRLCM_TopoRealBackupPkt(branch, &kAnyParent, kSendSync); rc != kOk) {
    TopoLog("Master failed to send real time backup synchronization packet. RETCODE: 0x%x.\r\n", rc);
    return kFailed;
  }
  return kOk;
}

bool IsOnlyLinkedTo(u32 stack_id, u32 slot) {
  u32 type = 0;
  u32 stack_ids[vstk::kMaxParents] = {};
  return VSTK_PRTOPO_PUB_GetRMTopoType(slot, &type, stack_ids) == kOk && type == kLeafSingleHomed &&
         stack_ids[0] == stack_id;
}

STK_ERRCODE BeginFabricCalculation() {
  TopoLog("LTF enable change from disable to enable and calculate TOPO between parent units with VSTK algorithm.\r\n")
      .Key();
  VSTK_PRTOPO_PUB_Construct();
  lcm::TopoResult result{};
  VSTK_TOPO_CalculatePro(&result);
  VSTK_PRTOPO_ADP_ClearSTKTopoUnitACKFlag();
  VSTK_PRTOPO_ADP_STKSndTopoSync();

  if (IsSystemMaster()) {
    if (const STK_ERRCODE rc = VSTK_PRTOPO_MasterStartBatchBackupSync(); rc != kOk) {
      TopoLog("Master failed to start batch backup event after LTF enable flag changed. RETCODE: %d.\r\n", rc);
      return kFailed;
    }
    if (const STK_ERRCODE rc = VSTK_PRLCM_TopoBatchBackupPkt(&kAnyParent, kSendSync); rc != kOk) {
      TopoLog("Master failed to send batch backup packet after LTF enable flag changed. RETCODE: %d.\r\n", rc);
      return kFailed;
    }
    TopoLog("Master succeeded to send batch backup packet after LTF enable flag changed.\r\n");
  }
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

void ReturnToStackCalculation() {
  TopoLog("LTF enable change from enable to disable and calculate TOPO between parent units with STK algorithm.\r\n")
      .Key();
  if (STK_LCM_TOPO_TABLE_S* table = VSTK_PRTOPO_ADP_GetPRRouteTable()) table->TopoType = lcm::kTopoLink;
  VSTK_PRTOPO_ADP_STKTopoAndTableProc();
  VSTK_PRTOPO_ADP_ClearSTKTopoUnitACKFlag();
  VSTK_PRTOPO_ADP_STKSndTopoSync();
}

void CopyRoutes(const STK_LCM_TOPO_TABLE_S& table, VSTK_PRTOPO_TOTAL_INFO_S& store) {
  u32 count = 0;
  for (const u32 stack_id : MemberIds()) {
    const u32 port = table.OutStackport[stack_id];
    if (IsStackPortId(port) && count < CountOf(store.RouteTable)) store.RouteTable[count++] = {stack_id, port};
  }
}

void MoveFlooding(const VSTK_PRTOPO_TOTAL_INFO_S& store, u32 from_index, u32 to_index) {
  for (auto [branch, leaf] : Branches(store)) {
    const u32 forwarder = leaf.Links.ForwPRIndex;
    if (!IsUnitIndex(forwarder)) continue;
    TopoLog("Try to refresh forwarding link. PRBranchID: %u, ForwParIndex: %u.\r\n", branch, forwarder);
    if (forwarder != from_index) continue;
    VSTK_PRTOPO_ClearRMForwLink(branch);
    VSTK_PRTOPO_SetBranchNewForwPRLink(branch, to_index);
  }
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_PUB_Construct() {
  TopoLog("VSTK-TOPO begin to construct.\r\n");
  if (const STK_ERRCODE rc = VSTK_PRTOPO_InitGlobalVar(); rc == kOk) {
    TopoLog("VSTK-TOPO succeeded to initialize the global variable.\r\n");
  } else if (rc != kStoreExists) {
    TopoLog("VSTK-TOPO failed to initialize the global variable. ulRet: 0x%x\r\n", rc);
    return kFailed;
  }
  TopoLog("VSTK-TOPO finish to construct.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_Destruct() {
  TopoLog("VSTK-TOPO begin to destruct.\r\n");
  return VSTK_PRTOPO_ClearChipRegister() == kOk && VSTK_PRTOPO_FreeGlobalVar() == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRTOPO_PUB_AddOrRefreshPRUnit(const Mac* mac, u32 stack_id, const STK_LCM_NBR_INFO_S* neighbours) {
  if (!IsConstructed()) {
    TopoLog("VSTK-PRTOPO has not been constructed and do not add or refresh new parent unit.\r\n");
    return kOk;
  }
  TopoLog("VSTK-TOPO begin to add or refresh new parent unit.\r\n").Key();
  if (VSTK_PRTOPO_AddOrRefreshPRUnit(mac, stack_id, neighbours) != kOk) return kFailed;
  TopoLog("VSTK-TOPO finish to add or refresh new parent unit.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_DelPRUnit(const Mac* mac) {
  if (!IsConstructed()) {
    TopoLog("VSTK-PRTOPO has not been constructed and do not delete parent unit.\r\n");
    return kOk;
  }
  TopoLog("VSTK-TOPO begin to delete parent unit.\r\n").Key();
  u32 alone_count = 0;
  u32 alone_slots[vstk::kMaxLeaves] = {};
  if (VSTK_PRTOPO_DelPRUnit(mac, &alone_count, alone_slots) != kOk) return kFailed;
  if (alone_count != 0) {
    TopoLog("Get %u alone remote unit(s) to notify PRPRO when deleting PR unit.\r\n", alone_count);
    ReportAloneLeaves(alone_count, alone_slots);
  }
  TopoLog("VSTK-TOPO finish to delete parent unit.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_FindNbr(const Mac* parent_mac, u32 branch, const Mac* leaf_mac, u32 slot, u32 uplink) {
  if (parent_mac == nullptr || leaf_mac == nullptr) return kNullArgument;
  if (!IsConstructed()) {
    TopoLog("VSTK-PRTOPO has not been constructed and do not process find-remote-neighbor event.\r\n");
    return kOk;
  }
  if (!IsSystemMaster()) return kOk;
  TopoLog(
      "Master begin to process find-remote-neighbor event.\r\nParentMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, ParentBranchID: %u\r\n"
      "RemoteMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, RemoteSlotID: %u, RemoteBranchID: %u.\r\n",
      *parent_mac, branch, *leaf_mac, slot, uplink)
      .Key();

  u32 mod_count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(slot, &mod_count, mods); rc != kOk) {
    log::Debug("[ERR]        : Nbr find get dest mod return %#x, destslot: %u.\r\n", rc, slot);
    return rc;
  }
  TopoLog("Vstack TOPO success to get rm ModId: %d, %d, %d, (StackId %d).\r\n", mods[0], mods[1], mods[2], slot);

  const STK_ERRCODE rc =
      VSTK_PRTOPO_AddOrRefreshRMAndPRNbrInfo(parent_mac, branch, leaf_mac, slot, uplink, mod_count, mods, kNoUnit);
  if (rc != kOk) {
    TopoLog("Master failed to refresh remote neighbor information. RETCODE: 0x%x.\r\n", rc);
    return kFailed;
  }
  TopoLog("Master succeeded to refresh remote neighbor information. RETCODE: 0x%x.\r\n", rc);
  ReleaseAloneLeaf(slot);
  VSTK_PRLCM_NbrFindFabPortProAlarmResume(slot);

  if (SyncBranch(branch) != kOk) return kFailed;
  TopoLog("Master succeeded to send real time backup synchronization packet.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_LoseNbr(const Mac* parent_mac, u32 branch) {
  if (parent_mac == nullptr) return kFailed;
  if (!IsConstructed()) {
    TopoLog("VSTK-PRTOPO has not been constructed and do not process lose-remote-neighbor event.\r\n");
    return kOk;
  }
  TopoLog(
      "Parent begin to process lose-remote-neighbor event.\r\nParentMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, ParentBranchID: %u\r\n",
      *parent_mac, branch)
      .Key();

  u32 alone = kTopoNo;
  u32 slot = 0;
  if (const STK_ERRCODE rc = VSTK_PRTOPO_DeleteRMAndPRNbrInfo(branch, parent_mac, &alone, &slot, kNoUnit); rc != kOk) {
    TopoLog("Failed to delete remote neighbor information. RETCODE: 0x%x.\r\n", rc);
    return kFailed;
  }
  if (alone == kTopoYes && IsLinkedThroughOtherParent(branch, slot, *parent_mac)) {
    // The other parent's link is up but not yet reported here: deleting the leaf now would strand it on that link.
    TopoLog("The remote unit is still linked to another parent and is not deleted. RMSlotID: %u.\r\n", slot).Key();
    HoldAloneLeaf(slot);
  } else if (alone == kTopoYes) {
    ReleaseAloneLeaf(slot);
    TopoLog("PRTOPO get one alone remote unit to notify PRPRO. RMslotID: %u.\r\n", slot).Key();
    if (const STK_ERRCODE rc = VSTK_PRTOPO_ADP_NotifyAloneUnit(1, &slot); rc != kOk) {
      TopoLog("Failed to notify PRPRO the alone remote unit. RETCODE: 0x%x, RemoteSlot: %u.\r\n", rc, slot);
    }
  }
  return IsSystemMaster() ? SyncBranch(branch) : kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_LoseNbrSingleHomed(u32 slot) {
  const u32 stack_id = STK_PRO_GetLocalStackID();
  const VSTK_PRPRO_LC_INFO_HEAD_S* list = VSTK_PRPRO_GetSwitchInfo();
  if (!pub::IsLegalStackId(stack_id) || list == nullptr || list->First == nullptr) return kFailed;
  if (VSTK_PRLCM_GetValarmEnable() != 1) return kOk;
  VSTK_PRPRO_LC_INFO_S* record = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (record == nullptr || !IsOnlyLinkedTo(stack_id, slot)) return kOk;

  log::Debug("[INFO]       : Write alarm log, the logid is %x, the alarm type is %d\r\n\r\n",
             pub::kAlarmLeafSingleHomed, pub::kAlarmRaise);
  record->IsLeafSingleLink = 1;
  record->Spine = stack_id;
  if (!ReportSingleHomed(kModuleOther, stack_id, slot)) {
    TopoLog("Malloc memory for PRTOPO failed.\r\n");
    return kNoMemory;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_CalculatePro(lcm::TopoResult* result) { return VSTK_PRTOPO_TopoCalculate(result); }

STK_ERRCODE VSTK_PRTOPO_PUB_InitPRCalcState(u32 was_enabled) {
  u32 enabled = 0;
  VSTK_ADP_GetEnableFlag(&enabled);
  if (was_enabled == 0 && enabled == 1) return BeginFabricCalculation();
  if (was_enabled == 1 && enabled == 0) ReturnToStackCalculation();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_HorTopoRingLinkChangePro(const STK_LCM_TOPO_TABLE_S* table, const i32* stp_states,
                                                     const i32* source_blocks, const u32* source_slots) {
  if (!IsConstructed()) {
    TopoLog("VSTK-PRTOPO has not been constructed and do not process stack topo ring/link change.\r\n");
    return kOk;
  }
  if (table == nullptr || stp_states == nullptr || source_blocks == nullptr || source_slots == nullptr)
    return kNullArgument;
  VSTK_PRTOPO_TOTAL_INFO_S& store = *g_pstPRTopoTotalInfo;
  const auto new_type = static_cast<i32>(table->TopoType);
  const i32 old_type = std::exchange(store.PRTopoType, new_type);
  if (old_type == new_type || (old_type != lcm::kTopoLink && old_type != lcm::kTopoRing)) {
    for (u32 k = 0; k < kStackPortCount; ++k) store.StkportBlock[k].STPBlock = stp_states[k];
    return kOk;
  }

  TopoLog(
      "Stack topo type changed. OldType: %d, NewType: %d. STPState: (%d, %d), SrcMODState: (%d, %d), SrcSlot: (%u, %u).\r\n",
      old_type, new_type, stp_states[0], stp_states[1], source_blocks[0], source_blocks[1], source_slots[0],
      source_slots[1])
      .Key();
  CopyRoutes(*table, store);
  if (new_type == lcm::kTopoRing) VSTK_PRTOPO_HorLink2RingBlockPro(stp_states, source_slots);
  if (new_type == lcm::kTopoLink) VSTK_PRTOPO_HorRing2LinkBlockPro(stp_states, source_slots);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_SetMemberportBlockStateToRM(STK_PANEL_PORT panel_port, u32 stack_port) {
  return IsConstructed() ? VSTK_PRTOPO_SetMemberportBlockStateToRM(panel_port, stack_port, vstk::kBlock) : kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_RefreshForwLinkWhenPreReset(u32 stack_id) {
  if (!vstk::IsFabricEnabled()) return kOk;
  TopoLog("Refresh forwarding link when pre resetting device. PreResetStackID: %u.\r\n", stack_id).Key();
  if (!vstk::IsParentSlot(stack_id)) return kBadParameter;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;

  const u32 leaving = VSTK_PRTOPO_GetPRUnitIndexByStackID(stack_id);
  if (!IsUnitIndex(leaving)) {
    TopoLog("Failed to get down parent unit index when refreshing forwarding link. DownPRUnitIndex: %u.\r\n", leaving);
    return kOk;
  }
  TopoLog("Get down parent unit index when refreshing forwarding link. DownPRUnitIndex: %u.\r\n", leaving);
  const u32 staying = OtherUnit(leaving);
  if (!InUse(store->PRUnit[staying])) {
    TopoLog("Failed to get new parent unit index when refreshing forwarding link. DownPRUnitIndex: %u.\r\n", kNoUnit);
    return kOk;
  }
  TopoLog("Get new parent unit index when refreshing forwarding link. DownPRUnitIndex: %u.\r\n", staying);
  MoveFlooding(*store, leaving, staying);
  return kOk;
}

}  // namespace swarm
