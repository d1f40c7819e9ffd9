#include "vstk/parent/topology/leaf_links.h"

#include <algorithm>
#include <bitset>

#include "vstk/common/adaptation/virtual_chassis.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/link/alarm/single_homed.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/dump.h"
#include "vstk/parent/topology/events.h"
#include "vstk/parent/topology/leaf_forwarding.h"
#include "vstk/parent/topology/leaf_queries.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_packet.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

constexpr Numbers kModCounts{1, kMaxLeafMods};
constexpr Numbers kUplinks{1, vstk::kLeafLogicPortCount};

// The leaves whose module IDs the protocol's thread was not handed when the leaf's record took them, so that the next
// sync with the same IDs hands them over again. The link manager's thread's alone.
std::bitset<vstk::kSlotCount> unrecorded;

// A leaf's module IDs, padded with zeros.
struct Mods {
  Mods(u32 count, const u32* ids) { std::copy_n(ids, count, Id); }
  u32 Id[kMaxLeafMods] = {};
};

void StartLeaf(VSTK_PRTOPO_RM_UNIT_S& leaf, u32 branch, const Mac& mac, u32 slot, u32 mod_count, const Mods& mods) {
  TopoLog(
      "Add new remote unit. PRBranchID: %u, RMSlotID: %u, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LocalMODID: %u(%u, %u, %u, %u), PktMODID: %u(%u, %u, %u, %u).\r\n",
      branch, slot, mac, leaf.MODIDNum, leaf.MODID[0], leaf.MODID[1], leaf.MODID[2], leaf.MODID[3], mod_count,
      mods.Id[0], mods.Id[1], mods.Id[2], mods.Id[3])
      .Key();
  leaf.PRBranchID = branch;
  leaf.RMMAC = mac;
  const STK_ERRCODE rc = STK_SetRemPresentState(slot, 1);
  TopoLog("Set remote slot present when adding TOPO unit. RMSlotID: %u, RetCode: 0x%x.\r\n", slot, rc).Key();
}

void CheckBlockResult(STK_ERRCODE rc, u32 branch) {
  if (rc != kOk) TopoLog("Failed to refresh source MOD block state. RETCODE: 0x%x, PRBranchID: %u.\r\n", rc, branch);
}

void ForwardOverNewLink(u32 branch, u32 forwarder) {
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshRMForwLink(branch, forwarder); rc != kOk) {
    TopoLog("Failed to refresh remote unit's forwarding link. RETCODE: 0x%x, PRBranchID: %u.\r\n", rc, branch);
  }
  CheckBlockResult(VSTK_PRTOPO_RefreshBlockState(branch), branch);
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshToRMForwTable(branch); rc != kOk) {
    TopoLog("Failed to refresh remote unit's forwarding table. RETCODE: 0x%x, PRBranchID: %u.\r\n", rc, branch);
  }
}

void RerouteAfterLoss(u32 branch) {
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshToRMForwTable(branch); rc != kOk) {
    TopoLog("Failed to refresh remote unit's forwarding table. RETCODE: 0x%x.\r\n", rc);
  }
}

void ForwardOverRemainingLink(u32 branch, bool lost_forwarder, u32 forwarder) {
  CheckBlockResult(VSTK_PRTOPO_RefreshBlockState(branch), branch);
  if (lost_forwarder) VSTK_PRTOPO_ClearRMForwLink(branch);
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshRMForwLink(branch, forwarder); rc != kOk) {
    TopoLog("Failed to refresh remote unit's forwarding link. RETCODE: 0x%x.\r\n", rc);
  }
  RerouteAfterLoss(branch);
}

// The slot and the module IDs go on to index the module-ID table and the chip's routes.
STK_ERRCODE AddSyncedLink(const VSTK_PRTOPO_SYNC_RM_INFO_S& entry, u32 link, const Mac& parent_mac) {
  if (!vstk::IsLeafSlot(entry.RMSlotID)) return kFailed;
  for (const u32 mod : FirstOf(entry.MODID, entry.MODIDNum)) {
    if (mod >= vstk::kModTableSize) return kFailed;
  }
  u32 mods[kMaxLeafMods] = {};
  std::copy_n(entry.MODID, kMaxLeafMods, mods);
  return VSTK_PRTOPO_AddOrRefreshRMAndPRNbrInfo(&parent_mac, entry.PRBranchID, &entry.RMMAC, entry.RMSlotID, link + 1,
                                                entry.MODIDNum, mods, entry.Links.ForwPRIndex);
}

void ApplyLink(VSTK_PRTOPO_TOTAL_INFO_S& store, const VSTK_PRTOPO_SYNC_RM_INFO_S& entry, u32 link, u32* alone_flag,
               u32* alone_slot) {
  const u32 branch = entry.PRBranchID;
  const VSTK_PRTOPO_RM_UNIT_S& leaf = LeafOn(store, branch);
  const u32 wanted = entry.Links.LinkedPRIndex[link];
  const u32 held = leaf.Links.LinkedPRIndex[link];
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();

  if (wanted == kNoUnit && IsUnitIndex(held)) {
    const STK_ERRCODE rc = VSTK_PRTOPO_DeleteRMAndPRNbrInfo(leaf.PRBranchID, &store.PRUnit[held].MAC, alone_flag,
                                                            alone_slot, entry.Links.ForwPRIndex);
    if (rc != kOk)
      TopoLog("Failed to delete remote and parent neighbor information. RETCODE: 0x%x, RMNbrIndex: %u.\r\n", rc, link);
  }
  if (!IsUnitIndex(wanted)) return;

  if (wanted == own && held == kNoUnit && VSTK_PRLCM_CheckIfFabricportHasNbr(vstk::FabricPortOf(branch)) != 1) {
    TopoLog(
        "Local has no remote nbr but sync packet from master claim local have, do not refresh this remote nbr. PRBranchID: %u, PktPRNbrIndex: %u, LocalPRNbrIndex: %u, LocalPRUnitIndex: %u, LocalLinkedParNum: %u.\r\n",
        branch, wanted, held, own, leaf.Links.LinkedPRNum);
  } else if (const STK_ERRCODE rc = AddSyncedLink(entry, link, store.PRUnit[wanted].MAC); rc != kOk) {
    TopoLog("Failed to add or refresh remote and parent neighbor information. RETCODE: 0x%x, RMNbrIndex: %u.\r\n", rc,
            link);
  }
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_RefreshMODIDInfo(u32 mod_count, const u32* mod_ids, VSTK_PRTOPO_RM_UNIT_S* leaf) {
  if (!kModCounts.Contains(mod_count)) return kFailed;
  if (mod_ids == nullptr || leaf == nullptr) return kNullArgument;
  const u32 slot = leaf->RMSlotID;
  const bool handed_over = slot >= unrecorded.size() || !unrecorded.test(slot);
  if (leaf->MODIDNum != 0 && std::equal(mod_ids, mod_ids + mod_count, leaf->MODID) && handed_over) return kOk;

  const Mods mods(mod_count, mod_ids);
  TopoLog(
      "PRTOPO refresh remote's MODID info. RMSlotID: %u, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, MODID: %u(%u, %u, %u, %u).\r\n",
      slot, leaf->RMMAC, mod_count, mods.Id[0], mods.Id[1], mods.Id[2], mods.Id[3])
      .Key();
  leaf->MODIDNum = mod_count;
  std::copy_n(mod_ids, mod_count, leaf->MODID);
  if (slot < unrecorded.size()) unrecorded.reset(slot);
  if (IsSystemMaster()) return kOk;

  if (const STK_ERRCODE rc = VSTK_PRTOPO_ADP_RecordModIdbySlot(slot, mod_count, mods.Id); rc != kOk) {
    if (slot < unrecorded.size()) unrecorded.set(slot);
    TopoLog(
        "Slave PRTOPO failed to notify the MODID info of remote slot to PRPRO. RetCode: 0x%x, RMSlotID: %u, RMMODIDNum: %u.\r\n",
        rc, slot, mod_count);
    log::Key(
        ": Slave PRTOPO failed to notify the MODID info of remote slot to PRPRO. RetCode: 0x%x, RMSlotID: %u, RMMODID: %u.\r\n\r\n",
        rc, slot, mod_count);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_AddOrRefreshRMAndPRNbrInfo(const Mac* parent_mac, u32 branch, const Mac* leaf_mac, u32 slot,
                                                   u32 uplink, u32 mod_count, const u32* mod_ids, u32 forwarder) {
  if (parent_mac == nullptr) return kNullArgument;
  if (!vstk::IsFabricLogicPort(branch)) return kFailed;
  if (leaf_mac == nullptr) return kNullArgument;
  if (!kUplinks.Contains(uplink)) return kFailed;
  if (!kModCounts.Contains(mod_count)) {
    TopoLog("MODID number is invalid and can not add/refresh PRTOPO nbr info. RMModNum: %u, RMSlotID: %u.\r\n",
            mod_count, slot);
    return kFailed;
  }
  if (mod_ids == nullptr) return kNullArgument;
  TopoLog(
      "Add or refresh new remote unit. PRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PRBranchID: %u, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, RMSlotID: %u, RMBranchID: %u.\r\n",
      *parent_mac, branch, *leaf_mac, slot, uplink);
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  const u32 index = VSTK_PRTOPO_GetPRUnitIndexByMAC(parent_mac);
  if (leaf == nullptr || !IsUnitIndex(index)) return kFailed;

  if (leaf->Links.LinkedPRNum == 0) StartLeaf(*leaf, branch, *leaf_mac, slot, mod_count, Mods(mod_count, mod_ids));
  leaf->RMSlotID = slot;
  VSTK_PRTOPO_RefreshMODIDInfo(mod_count, mod_ids, leaf);

  be32& linked = leaf->Links.LinkedPRIndex[uplink - 1];
  if (!IsUnitIndex(linked)) {
    ++leaf->Links.LinkedPRNum;
    TopoLog("Remote unit add new parent neighbor. LinkedParNum: %u.\r\n", leaf->Links.LinkedPRNum);
  } else if (linked != index && IsSystemMaster()) {
    TopoLog("Do not overwrite master's nbr. BranchID: %u, CurrLinkedParIndex: %u, NewLinkedParIndex: %u.\r\n", uplink,
            linked, index)
        .Key();
    return kOk;
  }
  linked = index;
  TopoLog("Remote unit add new parent neighbor. PRUnitIndex: %u.\r\n", index);
  ForwardOverNewLink(branch, forwarder);
  VSTK_PRLCM_SendSingleHomedAlarm(slot, kClearSingleHomed);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_DeleteRMAndPRNbrInfo(u32 branch, const Mac* parent_mac, u32* alone_flag, u32* alone_slot,
                                             u32 forwarder) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (parent_mac == nullptr || alone_flag == nullptr || alone_slot == nullptr || leaf == nullptr) return kFailed;
  if (!InUse(*leaf)) return kOk;
  TopoLog("Delete remote and parent neighbor information. PRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PRBranchID: %u.\r\n",
          *parent_mac, branch);
  *alone_flag = kTopoNo;

  VSTK_PRTOPO_RM_LINKS_S& links = leaf->Links;
  const u32 index = VSTK_PRTOPO_GetPRUnitIndexByMAC(parent_mac);
  const u32 link = VSTK_PRTOPO_FindRMNbrIndexByPRUnitIndex(&links, index);
  if (link >= vstk::kLeafLogicPortCount) {
    TopoLog("Can not find the remote unit's neighbor parent unit.\r\n");
    return kFailed;
  }
  if (links.LinkedPRIndex[link] == kNoUnit) {
    TopoLog("The remote unit's neighbor parent unit is already invalid.\r\n");
    return kOk;
  }
  links.LinkedPRIndex[link] = kNoUnit;
  if (links.LinkedPRNum == 0) {
    TopoLog("There is already no neighbor parent unit of the remote unit.\r\n");
    return kOk;
  }
  --links.LinkedPRNum;
  TopoLog("Minus the number of the remote unit's neighbor parent unit as %u.\r\n", links.LinkedPRNum);
  VSTK_PRTOPO_PUB_LoseNbrSingleHomed(leaf->RMSlotID);

  if (links.LinkedPRNum == 0) {
    VSTK_PRTOPO_DeleteRemoteInfo(branch, alone_slot);
    *alone_flag = kTopoYes;
  } else {
    ForwardOverRemainingLink(branch, index == links.ForwPRIndex, forwarder);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_DeletePRNbrInfo(const Mac* parent_mac, u32* alone_count, u32* alone_slots) {
  if (parent_mac == nullptr || alone_count == nullptr || alone_slots == nullptr) return kNullArgument;
  if (g_pstPRTopoTotalInfo == nullptr) return kFailed;

  u32 count = 0;
  for (const u32 branch : Numbers(vstk::kFirstFabricLogicPort, vstk::kLastFabricLogicPort)) {
    u32 alone = kTopoNo;
    u32 slot = 0;
    if (VSTK_PRTOPO_DeleteRMAndPRNbrInfo(branch, parent_mac, &alone, &slot, kNoUnit) != kOk || alone != kTopoYes)
      continue;
    alone_slots[count++] = slot;
    TopoLog("Prepare to delete alone remote unit. Index:%u, Slot:%u.\r\n", count, slot);
  }
  *alone_count = count;
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_DeleteRemoteInfo(u32 branch, u32* slot) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr) return kFailed;
  if (slot == nullptr) return kNullArgument;
  TopoLog("Delete remote unit. PRBranchID: %u.\r\n", branch);

  *slot = leaf->RMSlotID;
  leaf->RMMAC = Mac::Broadcast();
  leaf->MODIDNum = 0;
  std::fill_n(leaf->MODID, kMaxLeafMods, 0U);
  std::fill_n(leaf->Links.LinkedPRIndex, vstk::kLeafLogicPortCount, kNoUnit);

  CheckBlockResult(VSTK_PRTOPO_ClearBlockState(branch), branch);
  VSTK_PRTOPO_ClearRMForwLink(branch);
  RerouteAfterLoss(branch);
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshRMInfo(const VSTK_PRTOPO_SYNC_RM_INFO_S* entry, u32* alone_flag, u32* alone_slot) {
  if (entry == nullptr || alone_flag == nullptr || alone_slot == nullptr) return kNullArgument;
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(entry->PRBranchID);
  if (leaf == nullptr) return kFailed;

  const Mac mac_before = leaf->RMMAC;
  for (u32 link = 0; link < vstk::kLeafLogicPortCount; ++link)
    ApplyLink(*g_pstPRTopoTotalInfo, *entry, link, alone_flag, alone_slot);
  // A leaf that has only moved to its other uplink is still there.
  if (*alone_flag == kTopoYes && InUse(*leaf) && leaf->RMMAC == mac_before && leaf->RMSlotID == *alone_slot)
    *alone_flag = kTopoNo;
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshAllRMUnit(const VSTK_PRTOPO_SYNC_RM_PART_S* leaves, u32* alone_count, u32* alone_slots) {
  if (leaves == nullptr || alone_count == nullptr || alone_slots == nullptr) return kFailed;
  u32 count = 0;
  for (u32 k = 0; k < EntryCount(*leaves); ++k) {
    u32 alone = kTopoNo;
    u32 slot = 0;
    if (VSTK_PRTOPO_RefreshRMInfo(&leaves->RemoteUnitInfo[k], &alone, &slot) == kOk && alone == kTopoYes)
      alone_slots[count++] = slot;
  }
  *alone_count = count;
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

}  // namespace swarm
