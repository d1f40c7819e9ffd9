/*
 * Gives the rest of the library its view of the parent topology. Some calls pass straight to the
 * internal queries, a few of them reducing every error to kFailed; others search the branch
 * records directly. Branch records outlive their leaf, so a search has to tell a live entry from a
 * leftover one, by its MAC or its programmed route.
 */
#include "vstk/parent/topology/queries.h"

#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/dump.h"
#include "vstk/parent/topology/leaf_forwarding.h"
#include "vstk/parent/topology/leaf_queries.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

// A failed lookup counts as not owning the module, so the caller moves on to the next slot.
bool OwnsMod(u32 slot, u32 mod_id) {
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (VSTK_PRTOPO_ADP_GetModIDBySlotID(slot, &count, mods) != kOk) return false;
  for (const u32 mod : FirstOf(mods, count)) {
    if (mod == mod_id) return true;
  }
  return false;
}

}  // namespace

u32 VSTK_PRTOPO_PUB_CheckIfMODIDHasBeenSetBlock(u32 stack_port, u32 mod_id) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (!IsStackPortId(stack_port) || mod_id == 0 || mod_id >= vstk::kModTableSize) return 0;
  // Until construction is over the block lists aren't consulted, and the answer is 0.
  if (store == nullptr || VSTK_PRTOPO_CheckIfConstructionIsOver() != 1) return 0;
  const VSTK_PRTOPO_STKPORT_BLOCK_S& block = store->StkportBlock[stack_port - 1];
  if (block.Block2RM != 1) return 0;

  // Position 0 holds the stack's own source slot and is skipped, though BlockMemNum counts it:
  // with BlockMemNum 3, positions 1 and 2 are searched. The second bound keeps the index inside
  // the array.
  for (u32 position = 1; position < block.BlockMemNum && position < kBlockListSize; ++position) {
    const u32 slot = block.BlockMemberIDList[position];
    if (!OwnsMod(slot, mod_id)) continue;
    TopoLog("MODID match in the PRTOPO block list. Stkport: %u, RMSlotID: %u, BlockedRMIndex: %u, MODID: %u.\r\n",
            stack_port, slot, position, mod_id);
    return 1;
  }
  return 0;
}

u32 VSTK_PRTOPO_PUB_GetOutPRBranchID(u32 branch) { return VSTK_PRTOPO_GetOutPRBranchID(branch); }

u32 VSTK_PRTOPO_PUB_GetOutBranchIDByDestSlotID(u32 slot) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr || !vstk::IsLeafSlot(slot)) return kNoBranch;
  // A leaf that has moved to another fabric port leaves its slot behind in the old record, without a route.
  for (auto [branch, leaf] : Branches(*store)) {
    // If the old record has the slot with route 0 and a later one has it with route 2, the answer
    // is 2. Taking the first slot match would report no route.
    if (leaf.RMSlotID == slot && leaf.OutPRBranchID != kNoBranch) return leaf.OutPRBranchID;
  }
  return kNoBranch;
}

STK_ERRCODE VSTK_PRTOPO_PUB_GetTotalInfoByString(char* buffer, u32 length) {
  return VSTK_PRTOPO_GetTotalInfoByString(buffer, length) == kOk ? kOk : kFailed;
}

// A slot without a leaf is no error: it has 0 parents, so the type is kLeafUnlinked and both stack
// IDs are 0. `stack_ids` is filled by the query called here.
STK_ERRCODE VSTK_PRTOPO_PUB_GetRMTopoType(u32 slot, u32* type, u32* stack_ids) {
  if (type == nullptr || stack_ids == nullptr) return kNullArgument;
  u32 parents = 0;
  if (VSTK_PRTOPO_GetRMLinkedPRNum(slot, &parents, stack_ids) != kOk) return kFailed;
  *type = parents == 0 ? kLeafUnlinked : parents == 1 ? kLeafSingleHomed : kLeafDualHomed;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PUB_GetSingleArmedRMNumByPRSlotID(u32 stack_id, u32* count, u32* slots) {
  return VSTK_PRTOPO_GetSingleArmedRMNumByPRSlotID(stack_id, count, slots) == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRTOPO_PUB_GetLinkedRMNum(u32* master_only, u32* standby_only, u32* both) {
  return VSTK_PRTOPO_GetLinkedRMNum(master_only, standby_only, both);
}

u32 VSTK_PRTOPO_PUB_CheckIfRMExist(u32 branch) {
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  // The record exists for the branch even when no leaf does, so the MAC decides.
  return leaf != nullptr && InUse(*leaf);
}

u32 VSTK_PRTOPO_PUB_IsRemoteExist(u32 slot) { return LeafInSlot(slot) != nullptr; }

u32 VSTK_PRTOPO_PUB_IsLeafInSystem(const Mac* mac) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (mac == nullptr || store == nullptr) return 0;
  for (auto [branch, leaf] : Branches(*store)) {
    // Free records hold the broadcast MAC, so without the InUse test a query for that address
    // would find a leaf on an empty branch.
    if (InUse(leaf) && leaf.RMMAC == *mac) return 1;
  }
  return 0;
}

}  // namespace swarm
