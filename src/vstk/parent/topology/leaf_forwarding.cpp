#include "vstk/parent/topology/leaf_forwarding.h"

#include "vstk/parent/link/records.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/leaf_queries.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

// The stack port toward a leaf that is linked to the other parent only, or kNoBranch.
u32 StackPortToward(const VSTK_PRTOPO_RM_UNIT_S& leaf, u32 own) {
  VSTK_PRTOPO_CANDIDATE_S candidates[vstk::kLeafLogicPortCount] = {};
  VSTK_PRTOPO_CANDIDATE_S* next = candidates;
  for (const u32 index : leaf.Links.LinkedPRIndex) {
    if (!IsUnitIndex(index)) continue;
    next->PRUnitIndex = index;
    VSTK_PRTOPO_GetHorizontalDistance(own, index, &next->Distance, &next->Stackport);
    ++next;
  }
  return VSTK_PRTOPO_GetOutStackport(candidates);
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_RefreshRMForwLink(u32 branch, u32 forwarder) {
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr) return kFailed;
  if (!IsSystemMaster() && VSTK_PRTOPO_CheckIfParIsValid(forwarder) == 1) {
    TopoLog("Slave force to refresh forwarding link according to sync packet. ForwParIndex: %u.\r\n", forwarder).Key();
    VSTK_PRTOPO_SetBranchNewForwPRLink(branch, forwarder);
    return kOk;
  }
  if (VSTK_PRTOPO_CheckIfParIsValid(leaf->Links.ForwPRIndex) == 1) {
    TopoLog("Current forwarding link is valid and no need to change it. Link: %u, PRBranchID: %u.\r\n",
            leaf->Links.ForwPRIndex, branch);
    return kOk;
  }

  Mac smallest{};
  if (VSTK_PRTOPO_GetSmallestPRMAC(branch, &smallest) != kOk) {
    TopoLog("Failed to get the smallest MAC among the parent units. PRBranchID: %u.\r\n", branch);
    return kFailed;
  }
  const u32 index = VSTK_PRTOPO_GetPRUnitIndexByMAC(&smallest);
  if (!IsUnitIndex(index)) {
    TopoLog("Can not find the parent unit in the array. PRMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n", smallest);
    return kFailed;
  }
  VSTK_PRTOPO_SetBranchNewForwPRLink(branch, index);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetBranchNewForwPRLink(u32 branch, u32 index) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr) return kFailed;
  if (index == leaf->Links.ForwPRIndex) return kOk;
  if (InUse(*leaf)) {
    TopoLog("Refresh the remote unit's forwarding link. PRBranchID: %u, OldForwLink: %u, NewForwLink: %u.\r\n", branch,
            leaf->Links.ForwPRIndex, index);
  }
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (!IsUnitIndex(own)) return kFailed;
  VSTK_PRTOPO_SetBranchIsolateState(branch, index == own ? kFlooding : kIsolated);
  leaf->Links.ForwPRIndex = index;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ClearRMForwLink(u32 branch) {
  VSTK_PRTOPO_SetBranchNewForwPRLink(branch, kNoUnit);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetBranchIsolateState(u32 branch, i32 state) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr || (state != kIsolated && state != kFlooding)) return kFailed;
  if (state == leaf->IsolateState) return kOk;
  if (InUse(*leaf))
    TopoLog("Set local branch broadcast and multicast forwarding state. PRBranchID: %u, IsolateState: %d.\r\n", branch,
            state);

  leaf->IsolateState = state;
  if (const STK_ERRCODE rc = VSTK_PRTOPO_ADP_SetBranchIsolateState(branch, state); rc == kOk) {
    TopoLog("Succeeded to set chip branch isolate state. PRBranchID: %u, IsolateState: %d.\r\n", branch, state);
  } else {
    TopoLog("Failed to set chip branch isolate state. RETCODE: 0x%x, PRBranchID: %u, IsolateState: %d.\r\n", rc, branch,
            state);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetBranchBlockState(u32 branch, i32 state) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr) return kFailed;
  if (InUse(*leaf)) TopoLog("Set local branch block state. PRBranchID: %u, BlockState: %d.\r\n", branch, state);
  if (state == leaf->BlockState) return kOk;

  if (state == kBlockOwnSlot) leaf->SrcMODBlockSlot = leaf->RMSlotID;
  leaf->BlockState = state;
  const u32 slot = leaf->SrcMODBlockSlot;
  if (const STK_ERRCODE rc = VSTK_PRTOPO_ADP_SetBranchBlockState(branch, state, slot); rc == kOk) {
    TopoLog("Succeeded to set chip branch block state. PRBranchID: %u, BlockState: %d, SrcMODBlockSlot: %u.\r\n",
            branch, state, slot);
  } else {
    TopoLog(
        "Failed to set chip branch block state. RETCODE: 0x%x, PRBranchID: %u, BlockState: %d, SrcMODBlockSlot: %u.\r\n",
        rc, branch, state, slot);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshBlockState(u32 branch) {
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (leaf == nullptr || !IsUnitIndex(own)) return kFailed;
  const auto state = static_cast<i32>(IsLinkedTo(*leaf, own) ? kBlockOwnSlot : kBlockAll);
  if (const STK_ERRCODE rc = VSTK_PRTOPO_SetBranchBlockState(branch, state); rc != kOk) {
    TopoLog("Failed to set  block state. RETCODE:0x%x, PRBranchID: %u, BlockState: %d.\r\n", rc, branch, state);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ClearBlockState(u32 branch) {
  VSTK_PRTOPO_SetBranchBlockState(branch, kBlockAll);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshToRMForwTable(u32 branch) {
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr) return kFailed;
  if (leaf->Links.LinkedPRNum == 0) {
    if (leaf->OutPRBranchID != kNoBranch) VSTK_PRTOPO_SetForwTable(branch, kNoBranch);
    return kOk;
  }
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (!IsUnitIndex(own)) return kFailed;

  u32 out = branch;
  if (IsLinkedTo(*leaf, own)) {
    TopoLog(
        "Local parent unit is linked to the remote unit and set out branch ID as linked branch ID. OutPRBranchID: %u.\r\n",
        out);
  } else {
    out = StackPortToward(*leaf, own);
    TopoLog(
        "Local parent unit is not linked to the remote unit and set out branch ID as stack branch ID. OutPRBranchID: %u.\r\n",
        out);
  }
  if (const STK_ERRCODE rc = VSTK_PRTOPO_SetForwTable(branch, out); rc != kOk) {
    TopoLog("Failed to set forward table. RETCODE: 0x%x, PRBranchID: %u, OutPRBranchID: %u.\r\n", rc, branch, out);
    return kFailed;
  }
  TopoLog("Succeeded to set forward table. PRBranchID: %u, OutPRBranchID: %u.\r\n", branch, out);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshToAllRMForwTable() {
  for (const u32 branch : Numbers(vstk::kFirstFabricLogicPort, vstk::kLastFabricLogicPort))
    VSTK_PRTOPO_RefreshToRMForwTable(branch);
  return kOk;
}

u32 VSTK_PRTOPO_GetOutPRBranchID(u32 branch) {
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (leaf == nullptr || !IsUnitIndex(own)) return kNoBranch;
  if (IsLinkedTo(*leaf, own)) {
    TopoLog(
        "Local parent unit is linked to the remote unit and success to get out branch ID as linked branch ID. OutPRBranchID: %u.\r\n",
        branch);
    return branch;
  }
  const u32 out = StackPortToward(*leaf, own);
  TopoLog(
      "Local parent unit is not linked to the remote unit and success to get out branch ID as stack branch ID. OutPRBranchID: %u.\r\n",
      out);
  return out;
}

u32 VSTK_PRTOPO_GetOutStackport(const VSTK_PRTOPO_CANDIDATE_S* candidates) {
  if (candidates == nullptr) return kFailed;
  VSTK_PRTOPO_CANDIDATE_S best{kNoUnit, kUnreachable, kNoBranch};
  for (const VSTK_PRTOPO_CANDIDATE_S& candidate :
       Entries<const VSTK_PRTOPO_CANDIDATE_S>{candidates, vstk::kLeafLogicPortCount}) {
    if (IsUnitIndex(candidate.PRUnitIndex) && candidate.Stackport != kNoBranch && candidate.Distance < best.Distance)
      best = candidate;
  }
  return best.Stackport;
}

STK_ERRCODE VSTK_PRTOPO_SetForwTable(u32 branch, u32 out_branch) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (leaf == nullptr || out_branch > vstk::kLastFabricLogicPort) return kFailed;
  const u32 old_branch = leaf->OutPRBranchID;
  if (out_branch == old_branch) {
    TopoLog("The out PR branch ID does not change and no need to refresh it. PRBranchID: %u, OutPRBranchID: %u.\r\n",
            branch, out_branch);
    return kOk;
  }
  TopoLog("Refresh out PR branch ID. PRBranchID: %u, OldOutPRBranchID: %u, NewOutPRBranchID: %u.\r\n", branch,
          old_branch, out_branch);
  if (const STK_ERRCODE rc = VSTK_PRTOPO_ADP_SetSlotPortTable(leaf->RMSlotID, out_branch, old_branch); rc != kOk) {
    TopoLog(
        "Failed to set slot-port-table. RETCODE: 0x%x, RMSlotID: %u, OldOutPRBranchID: %u, NewOutPRBranchID: %u.\r\n",
        rc, leaf->RMSlotID, old_branch, out_branch);
    return kFailed;
  }
  TopoLog("Succeeded to set slot-port-table. RMSlotID: %u, OldOutPRBranchID: %u, NewOutPRBranchID: %u.\r\n",
          leaf->RMSlotID, old_branch, out_branch);
  leaf->OutPRBranchID = out_branch;
  return kOk;
}

}  // namespace swarm
