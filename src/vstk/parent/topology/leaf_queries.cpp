/*
 * Answers questions about which parents the leaves are linked to, from the records in
 * g_pstPRTopoTotalInfo. A leaf holds parent unit indexes, so callers' stack IDs are first turned
 * into an index, and indexes are turned back into a MAC or stack ID on the way out. The one
 * function that writes to the store keeps three link counts, taken while a deleted parent was
 * still present, for a later reader.
 */
#include "vstk/parent/topology/leaf_queries.h"

#include <algorithm>

#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

STK_ERRCODE VSTK_PRTOPO_GetSmallestPRMAC(u32 branch, Mac* mac) {
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (mac == nullptr || leaf == nullptr) return kFailed;
  *mac = Mac::Broadcast();  // the largest there is, and what a free unit holds
  // An unused link holds kNoUnit, for which the MAC lookup fails, so it drops out here. A link to
  // a free unit yields the broadcast MAC, which is never smaller.
  for (const u32 index : leaf->Links.LinkedPRIndex) {
    Mac candidate{};
    if (VSTK_PRTOPO_GetMACByPRUnitIndex(index, &candidate) == kOk && candidate < *mac) *mac = candidate;
  }
  return mac->IsBroadcast() ? kFailed : kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetRMLinkedPRNum(u32 slot, u32* count, u32* stack_ids) {
  if (count == nullptr || stack_ids == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;

  // Cleared before the lookup, so a slot without a leaf gives a count of 0 and zeroed IDs, with
  // kOk.
  std::fill_n(stack_ids, vstk::kMaxParents, 0);
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafInSlot(slot);
  *count = leaf != nullptr ? leaf->Links.LinkedPRNum.Get() : 0;
  // Also keeps the loop below from using a null leaf.
  if (*count == 0) return kOk;
  // Packs the IDs to the front: links {kNoUnit, 1} put the stack ID of unit 1 in the first entry
  // and leave the second 0.
  for (const u32 index : leaf->Links.LinkedPRIndex) {
    if (IsUnitIndex(index)) *stack_ids++ = store->PRUnit[index].StackID;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetSingleArmedRMNumByPRSlotID(u32 stack_id, u32* count, u32* slots) {
  if (count == nullptr || slots == nullptr) return kNullArgument;
  std::fill_n(slots, vstk::kMaxLeaves, 0);
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 index = VSTK_PRTOPO_GetPRUnitIndexByStackID(stack_id);
  if (store == nullptr || !IsUnitIndex(index)) return kFailed;

  *count = 0;
  for (auto [branch, leaf] : Branches(*store)) {
    if (InUse(leaf) && leaf.Links.LinkedPRNum == 1 && IsLinkedTo(leaf, index)) slots[(*count)++] = leaf.RMSlotID;
  }
  return kOk;
}

u32 VSTK_PRTOPO_FindRMNbrIndexByPRUnitIndex(const VSTK_PRTOPO_RM_LINKS_S* links, u32 unit_index) {
  if (links == nullptr) return kFailed;
  // For links {1, 0} and unit 0 the result is 1, the leaf's second uplink. Searching for kNoUnit
  // gives the first unused uplink.
  u32 link = 0;
  while (link < vstk::kLeafLogicPortCount && links->LinkedPRIndex[link] != unit_index) ++link;
  return link;
}

STK_ERRCODE VSTK_PRTOPO_GetLinkedRMNumBeforeDelPRUnit(u32* master_only, u32* standby_only, u32* both) {
  if (master_only == nullptr || standby_only == nullptr || both == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  // The master's unit must still be in the store, otherwise its index is unknown and nothing is
  // counted.
  const u32 master = VSTK_PRTOPO_GetPRUnitIndexByStackID(VSTK_PRTOPO_ADP_GetSystemMasterStkID());
  if (store == nullptr || !IsUnitIndex(master)) return kFailed;

  *master_only = *standby_only = *both = 0;
  for (auto [branch, leaf] : Branches(*store)) {
    if (!InUse(leaf)) continue;
    const auto& linked = leaf.Links.LinkedPRIndex;
    // A single link may be on either uplink: {kNoUnit, 1} gives 1. With no link the result is no
    // valid index, and the leaf is counted nowhere.
    const u32 index = IsUnitIndex(linked[0]) ? linked[0] : linked[1];
    if (leaf.Links.LinkedPRNum >= vstk::kMaxParents) {
      ++*both;
    } else if (IsUnitIndex(index)) {
      // With the master at unit 0, leaves linked {0, kNoUnit}, {kNoUnit, 1} and {0, 1} add one to
      // each of the three counts.
      ++*(index == master ? master_only : standby_only);
    }
  }
  return kOk;
}

// Returns the counts last stored by VSTK_PRTOPO_SetLinkedRMNum and doesn't look at the leaves, so
// the result can differ from the present links.
STK_ERRCODE VSTK_PRTOPO_GetLinkedRMNum(u32* master_only, u32* standby_only, u32* both) {
  if (master_only == nullptr || standby_only == nullptr || both == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  *master_only = store->SingleLinkedToMasterRMNum;
  *standby_only = store->SingleLinkedToStandbyRMNum;
  *both = store->MultiLinkedRMNum;
  TopoLog(
      "Get linked RM number. SingleLinkedToMasterRMNum: %u, SingleLinkedToStandbyRMNum: %u, MultiLinkedRMNum: %u.\r\n",
      *master_only, *standby_only, *both);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetLinkedRMNum(u32 master_only, u32 standby_only, u32 both) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  store->SingleLinkedToMasterRMNum = master_only;
  store->SingleLinkedToStandbyRMNum = standby_only;
  store->MultiLinkedRMNum = both;
  TopoLog(
      "Set linked RM number. SingleLinkedToMasterRMNum: %u, SingleLinkedToStandbyRMNum: %u, MultiLinkedRMNum: %u.\r\n",
      master_only, standby_only, both);
  return kOk;
}

}  // namespace swarm
