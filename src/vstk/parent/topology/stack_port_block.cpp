#include "vstk/parent/topology/stack_port_block.h"

#include <algorithm>

#include "adp/chip/blocks.h"
#include "lcm/topology/table.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/leaf_forwarding.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

using Block = VSTK_PRTOPO_STKPORT_BLOCK_S;

constexpr Numbers kLeafPositions{1, kBlockListSize - 1};

// NULL without the store.
Block* BlockOf(u32 stack_port) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  return store != nullptr ? &store->StkportBlock[stack_port - 1] : nullptr;
}

void EmptyList(Block& block) {
  block.BlockMemNum = 0;
  std::fill_n(block.BlockMemberIDList, kBlockListSize, 0);
}

void ListAllLeaves(Block& block, u32 source_slot) {
  EmptyList(block);
  block.BlockMemberIDList[block.BlockMemNum++] = source_slot;
  for (auto [branch, leaf] : Branches(*g_pstPRTopoTotalInfo)) {
    if (InUse(leaf) && vstk::IsLeafSlot(leaf.RMSlotID)) block.BlockMemberIDList[block.BlockMemNum++] = leaf.RMSlotID;
  }
}
static_assert(vstk::kFabricPortCount < kBlockListSize);

// Every leaf behind the other parent follows the stack port; those on a local fabric port keep their route.
void MoveLeafRoutes(u32 stack_port, i32 forward) {
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  for (auto [branch, leaf] : Branches(*g_pstPRTopoTotalInfo)) {
    if (!InUse(leaf)) continue;
    if (forward == 0 && leaf.OutPRBranchID == stack_port) VSTK_PRTOPO_SetForwTable(branch, kNoBranch);
    if (forward == 1 && leaf.OutPRBranchID != stack_port && !IsLinkedTo(leaf, own))
      VSTK_PRTOPO_SetForwTable(branch, stack_port);
  }
}

void ChangePort(u32 stack_port, i32 block, i32 forward, const i32* stp_states, const u32* source_slots) {
  VSTK_PRTOPO_RefreshToRMBlockState(stack_port, block, source_slots[stack_port - 1]);
  VSTK_PRTOPO_RefreshToRMForwState(stack_port, forward);
  BlockOf(stack_port)->STPBlock = stp_states[stack_port - 1];
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_InitHorTopoBlockAndBlockState() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  u32 type = lcm::kTopoUnknown;
  const STK_ERRCODE rc = VSTK_PRTOPO_ADP_GetStkTopoType(&type);
  store->PRTopoType = static_cast<i32>(rc == kOk ? type : u32{lcm::kTopoUnknown});
  TopoLog("PRTOPO initialize the stack topo type. RetCode: 0x%x, StkTopoType: %d.\r\n", rc, store->PRTopoType).Key();
  const VSTK_PRTOPO_PR_UNIT_S* own = OwnUnit();
  if (own == nullptr) return kFailed;

  TopoLog("PRTOPO initialize the block and forward state on the stackports.\r\n");
  bool way_found = false;
  for (const u32 port : StackPortIds()) {
    Block& block = store->StkportBlock[port - 1];
    const bool linked = HasNeighbour(*own, port);
    block.STPBlock = !linked;
    block.Forw2RM = linked && !way_found;
    block.Block2RM = linked && way_found;
    way_found = way_found || linked;
    TopoLog("  Stkport[%u]: NbrExist: %d, STPState: %d, Forw2RMState: %d, Block2RMState: %d.\r\n", port,
            own->NbrExistFlag[port - 1], block.STPBlock, block.Forw2RM, block.Block2RM);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_DumpHorFabricInfo() {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  TopoLog("Dump horizontal fabric info. PRTopoType: %d.\r\n", store->PRTopoType);
  TopoLog("   Stkport STPBlock SrcMODBlcok Block2RM Forw2RM BlockMemNum BlockMemberIDList\r\n");
  for (const u32 port : StackPortIds()) {
    const Block& block = store->StkportBlock[port - 1];
    TopoLog("   %-7u %-8d %-11d %-8d %-7d %-11u ", port, block.STPBlock, block.SrcMODBlock, block.Block2RM,
            block.Forw2RM, block.BlockMemNum);
    for (const u32 slot : FirstOf(block.BlockMemberIDList, block.BlockMemNum)) TopoLog("%u, ", slot);
    TopoLog("\r\n");
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshToRMForwState(u32 stack_port, i32 forward) {
  if (!IsStackPortId(stack_port)) return kBadParameter;
  Block* state = BlockOf(stack_port);
  if (state == nullptr) return kFailed;
  if (forward == state->Forw2RM) return kOk;
  TopoLog("Stackport's to remote forward state changed. Stackport: %u, OldState: %d, NewState: %d.\r\n", stack_port,
          state->Forw2RM, forward)
      .Key();
  MoveLeafRoutes(stack_port, forward);
  state->Forw2RM = forward;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshToRMBlockState(u32 stack_port, i32 block, u32 source_slot) {
  if (!IsStackPortId(stack_port)) return kBadParameter;
  Block* state = BlockOf(stack_port);
  if (state == nullptr) return kFailed;
  if (block == state->Block2RM) return kOk;
  TopoLog("Stackport's to remote block state changed. Stackport: %u, OldState: %d, NewState: %d.\r\n", stack_port,
          state->Block2RM, block)
      .Key();

  if (state->Block2RM == 1 && block == 0) {
    VSTK_PRTOPO_SetStkportBlockStateToRM(stack_port, adp::kUnblock, state->BlockMemberIDList);
    state->SrcMODBlock = 0;
    EmptyList(*state);
  } else if (state->Block2RM == 0 && block == 1) {
    state->SrcMODBlock = 1;
    ListAllLeaves(*state, source_slot);
    VSTK_PRTOPO_SetStkportBlockStateToRM(stack_port, adp::kBlock, state->BlockMemberIDList);
  }
  TopoLog("After refresh to remote block state:\r\n");
  VSTK_PRTOPO_DumpHorFabricInfo();
  state->Block2RM = block;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetStkportBlockStateToRM(u32 stack_port, u32 block, const u32* slots) {
  if (!IsStackPortId(stack_port) || block > adp::kBlock) return kBadParameter;
  if (slots == nullptr) return kNullArgument;
  if (VSTK_PRTOPO_DumpHorFabricInfo() != kOk) return kFailed;
  for (const u32 position : kLeafPositions) {
    const u32 slot = slots[position];
    if (slot == 0) {
      TopoLog("Find the first invalid slot ID and break. Index: %u.\r\n", position);
      break;
    }
    const STK_ERRCODE rc = STK_SetBlock(stack_port, static_cast<u8>(slot), block);
    TopoLog(
        "PRTOPO source-MOD block remote at the stackport. RetCode: 0x%x, Stackport: %u, RMSlotID: %u, BlockState: %d.\r\n",
        rc, stack_port, slot, block);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetMemberportBlockStateToRM(STK_PANEL_PORT panel_port, u32 stack_port, u32 block) {
  if (!IsStackPortId(stack_port) || block > adp::kBlock) return kBadParameter;
  const Block* state = BlockOf(stack_port);
  if (state == nullptr) return kFailed;
  if (static_cast<u32>(state->Block2RM) != block) return kOk;

  TopoLog("PRTOPO source-MOD block remote at the panelport. Stackport: %u, Panelport: 0x%x, BlockState: %d.\r\n",
          stack_port, panel_port, block)
      .Key();
  for (const u32 position : kLeafPositions) {
    const u32 slot = state->BlockMemberIDList[position];
    if (slot == 0) break;
    const STK_ERRCODE rc = STK_SetPhyPortBlock(panel_port, stack_port, static_cast<u8>(slot), block);
    TopoLog(
        "PRTOPO source-MOD block remote at the panelport. RetCode: 0x%x, Stackport: %u, Panelport: 0x%x, RMSlotID: %u, BlockState: %d.\r\n",
        rc, stack_port, panel_port, slot, block);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_AddOrDelStkportBlockRMSlot(u32 stack_port, u32 slot, u32 change) {
  Block* state = IsStackPortId(stack_port) ? BlockOf(stack_port) : nullptr;
  if (state == nullptr) return kFailed;
  if (state->Block2RM != 1) return kOk;

  const auto list = FirstOf(state->BlockMemberIDList, state->BlockMemNum);
  u32* found = std::find(list.begin(), list.end(), slot);
  if (change == kBlockListAdd) {
    if (found != list.end() || list.count == kBlockListSize) return kOk;
    const STK_ERRCODE rc = STK_SetBlock(stack_port, slot, adp::kBlock);
    // A port that has been blocked since start-up has no source slot yet, whose position stays reserved.
    const u32 position = std::max(list.count, 1U);
    state->BlockMemberIDList[position] = slot;
    state->BlockMemNum = position + 1;
    TopoLog("PRTOPO add new block remote. RetCode: 0x%x, Stkport: %u, RMSlotID: %u, BlockRMNum: %u.\r\n", rc,
            stack_port, slot, state->BlockMemNum)
        .Key();
  } else if (change == kBlockListDelete) {
    if (found == list.end()) return kOk;
    const STK_ERRCODE rc = STK_SetBlock(stack_port, slot, adp::kUnblock);
    state->BlockMemNum = list.count - 1;
    *found = state->BlockMemberIDList[state->BlockMemNum];
    state->BlockMemberIDList[state->BlockMemNum] = 0;
    TopoLog("PRTOPO delete block remote. RetCode: 0x%x, Stkport: %u, RMSlotID: %u, BlockRMNum: %u.\r\n", rc, stack_port,
            slot, state->BlockMemNum)
        .Key();
  } else {
    TopoLog("PRTOPO process wrong block type to remote, BlockType: %u.\r\n", change);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshStkportBlockStateTORM(u32 branch) {
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr) return kFailed;
  if (g_pstPRTopoTotalInfo->PRTopoType == lcm::kTopoLink) {
    TopoLog("Current stack topo is link and no need to set src MOD block to remote on the stackports.\r\n");
    return kOk;
  }
  for (const u32 port : StackPortIds()) {
    if (BlockOf(port)->Block2RM != 1) continue;
    // The list holds the leaves that have a parent.
    if (leaf->RMSlotID != 0)
      VSTK_PRTOPO_AddOrDelStkportBlockRMSlot(port, leaf->RMSlotID,
                                             leaf->Links.LinkedPRNum != 0 ? kBlockListAdd : kBlockListDelete);
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE VSTK_PRTOPO_HorLink2RingBlockPro(const i32* stp_states, const u32* source_slots) {
  if (stp_states == nullptr || source_slots == nullptr) return kNullArgument;
  if (g_pstPRTopoTotalInfo == nullptr) return kFailed;
  TopoLog("Stack topo change from link to ring.\r\n").Key();
  for (const u32 port : StackPortIds()) {
    const bool closes_ring = BlockOf(port)->STPBlock == 1;
    TopoLog("Link2Ring: New stackport state. Stkport: %u, Block2RMState: %d, Forw2RMState: %d.\r\n", port, closes_ring,
            !closes_ring)
        .Key();
    ChangePort(port, closes_ring, !closes_ring, stp_states, source_slots);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_HorRing2LinkBlockPro(const i32* stp_states, const u32* source_slots) {
  if (stp_states == nullptr || source_slots == nullptr) return kNullArgument;
  if (g_pstPRTopoTotalInfo == nullptr) return kFailed;
  TopoLog("Stack topo change from ring to link.\r\n").Key();
  // The routes leave the port that carried them before the other port takes them.
  const u32 first = BlockOf(lcm::kStackPort2)->Forw2RM == 1 ? lcm::kStackPort2 : lcm::kStackPort1;
  for (const u32 port : {first, OtherStackPort(first)}) {
    const bool forwards = stp_states[port - 1] != 1;
    TopoLog("Ring2Link: New stackport state. Stkport: %u, Block2RMState: %d, Forw2RMState: %d.\r\n", port, 0, forwards)
        .Key();
    ChangePort(port, 0, forwards, stp_states, source_slots);
  }
  return kOk;
}

}  // namespace swarm
