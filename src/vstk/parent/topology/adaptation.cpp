/*
 * Turns topology decisions into route, block and isolation settings, and hands lost units to the
 * protocol thread. Many functions forward a single call; the longer ones keep two places in step,
 * such as a port's record and its chip state, or add a route and then sweep away those beside it.
 * Removing a lost parent joins several of these paths: the protocol records are made first, the
 * alone notice follows, and the topology node is freed last. The branch setters and the notices
 * leave failures in the log rather than in the return code.
 */
#include "vstk/parent/topology/adaptation.h"

#include "adp/board/system_mac.h"
#include "adp/chip/routes.h"
#include "lcm/notifications.h"
#include "lcm/topology/blocking.h"
#include "lcm/topology/processing.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/routes.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/table.h"
#include "lcm/topology/unit_list.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/fabric/ability_role.h"
#include "pub/stack/alone_list.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/port/block.h"
#include "vstk/parent/link/port/isolation.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/topology/events.h"
#include "vstk/parent/topology/leaf_queries.h"
#include "vstk/parent/topology/relations.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

constexpr u32 kNoTrunk = 0xFFFF;

void DeleteRoutesBeside(u32 slot, u32 mod, u32 kept_trunk) {
  // Room for two trunks. The count goes in as the capacity and is afterwards taken as the number
  // found.
  u32 trunks[] = {kNoTrunk, kNoTrunk};
  u32 count = CountOf(trunks);
  // If the chip's routes cannot be read, nothing is deleted, because a stale route could not be
  // told from the one to keep.
  if (STK_GetOutHGTrunkIDByDestMODIDInHardware(mod, trunks, &count) != kOk) return;
  for (const u32 trunk : FirstOf(trunks, count)) {
    if (trunk == kept_trunk) continue;
    TopoLog("Find redundant route table. DestSlotID: %u, DestMODID: %u, OutHGTrunkID: %u.\r\n", slot, mod, trunk);
    STK_DelRouteTrunkByHGTrunkID(mod, trunk);
  }
}

// Without a leaf on both parents there is nothing to negotiate: each parent keeps its own leaves, and those of the
// other go absent with it. The count of them in slots.
u32 OtherParentsLeaves(u32* slots) {
  u32 master_only = 0;
  u32 standby_only = 0;
  u32 both = 0;
  VSTK_PRTOPO_GetLinkedRMNum(&master_only, &standby_only, &both);
  // A single leaf linked to both parents is enough to give 0, and slots is then left as the caller
  // filled it.
  if (both != 0) return 0;

  u32 count = 0;
  VSTK_PRTOPO_PUB_GetDadNotifyProRemote(&count, slots);
  log::Debug("[INFO]       : Notify PRO del the dad lc-info when refresh parent topo.\r\n");
  return count;
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_ADP_ConstructVar() { return kOk; }

STK_ERRCODE VSTK_PRTOPO_ADP_DestructVar() { return kOk; }

u32 VSTK_PRTOPO_ADP_CheckIfLocalIsSysMaster() { return STK_PRO_IsActiveMaster(); }

u32 VSTK_PRTOPO_ADP_GetSystemMasterStkID() { return STK_PRO_GetMasterStackId(); }

STK_ERRCODE VSTK_PRTOPO_ADP_GetLocalMACAddr(Mac* mac) {
  if (mac == nullptr) return kNullArgument;
  // Every failure to read the address becomes kFailed, so the caller does not see the underlying
  // code.
  return STK_GetStackMAC(Mac::kSize, mac) == kOk ? kOk : kFailed;
}

// The module-ID table is the protocol's thread's, and the topology runs on the link manager's: the IDs are posted to
// the protocol's thread, which records them in the order posted, and until then every reader of the table sees them.
STK_ERRCODE VSTK_PRTOPO_ADP_RecordModIdbySlot(u32 slot, u32 count, const u32* mod_ids) {
  lcm::ProtocolRecords records;
  records.ModIds(slot, count, mod_ids);
  return records.Post();
}

STK_ERRCODE VSTK_PRTOPO_ADP_GetModIDBySlotID(u32 slot, u32* count, u32* mod_ids) {
  return VSTK_PRO_RequireModIdbySlot(slot, count, mod_ids);
}

STK_ERRCODE VSTK_PRTOPO_ADP_GetStkTopoType(u32* type) { return STK_LCM_GetTopoType(type); }

STK_ERRCODE VSTK_PRTOPO_ADP_SetStkportSTPBlockState(u32 net, u32 stack_port, u32 block) {
  return STK_SetSTPBlockState(net, stack_port, block);
}

STK_ERRCODE VSTK_PRTOPO_ADP_ClearStkportAllSrcMODBlock(u32 net, u32 stack_port) {
  return STK_ClearAllSrcBlockPoint(net, stack_port);
}

STK_ERRCODE VSTK_PRTOPO_ADP_SetStkportAllSrcMODBlock(u32 net, u32 stack_port) {
  return STK_SetAllSrcBlockPoint(net, stack_port);
}

STK_ERRCODE VSTK_PRTOPO_ADP_SetPRRouteTable(const u32* wanted, u32* current) {
  return STK_SetRouteTable(wanted, current);
}

STK_LCM_TOPO_TABLE_S* VSTK_PRTOPO_ADP_GetPRRouteTable() { return STK_LCM_GetRouteTableInfo(); }

STK_ERRCODE VSTK_PRTOPO_ADP_STKTopoAndTableProc() { return STK_LCM_TopoAndTableProc(); }

STK_ERRCODE VSTK_PRTOPO_ADP_STKSndTopoSync() { return STK_LCM_SndTopoSync(); }

STK_ERRCODE VSTK_PRTOPO_ADP_ClearSTKTopoUnitACKFlag() {
  STK_LCM_SetAllTopoSyncAckFlag(0);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ADP_SetBranchIsolateState(u32 branch, i32 state) {
  // Any state but kIsolated counts as not isolated. The chip step below runs even when the record
  // step fails, since the first code is only logged.
  const u32 isolate = state == kIsolated ? 1 : 0;
  STK_ERRCODE rc = VSTK_PRLCM_SetFloodIsolateState(branch, isolate);
  TopoLog("Set port isolate flag to PRLCM. RETCODE: 0x%x, PRBranchID: %u, IsolateFlag: %d.\r\n", rc, branch, isolate);
  rc = VSTK_PRLCM_SetLogPortFloodIsolate(branch, isolate);
  TopoLog("Set port isolate state to chip. RETCODE: 0x%x, PRBranchID: %u, IsolateFlag: %d.\r\n", rc, branch, isolate);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ADP_SetBranchBlockState(u32 branch, i32 state, u32 source_slot) {
  // The chip comes first: what has to change there follows from the record's old state.
  STK_ERRCODE rc = VSTK_PRLCM_SetLogPortBlockState(branch, static_cast<u32>(state), source_slot);
  TopoLog("Set port block state to chip. RETCODE: 0x%x, PRBranchID: %u, BlockState: %d, SrcMODBlockSlot: %u.\r\n", rc,
          branch, state, source_slot);
  rc = VSTK_PRLCM_SetPortBlockState(branch, static_cast<u32>(state), source_slot);
  TopoLog("Set port block state to PRLCM. RETCODE: 0x%x, PRBranchID: %u, BlockState: %d, SrcMODBlockSlot: %u.\r\n", rc,
          branch, state, source_slot);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ADP_SetSlotPortTable(u32 slot, u32 new_branch, u32 old_branch) {
  // With an unchanged branch, neither the route nor the redundant ones beside it are touched.
  if (new_branch == old_branch) return kOk;
  // The old route goes before the new one comes, and a failed deletion does not stop the addition.
  // Moving slot 4 from branch 3 to branch 5 deletes the route over 3, adds the one over 5 and then
  // sweeps the rest; a move to kNoBranch ends after the deletion.
  if (old_branch != kNoBranch) {
    if (const STK_ERRCODE rc = STK_DelRouteTrunk(static_cast<u8>(slot), static_cast<u8>(old_branch)); rc == kOk) {
      TopoLog("Succeeded to delete route trunk. DestSlotID: %u, OutBranchID: %u.\r\n", slot, old_branch);
    } else {
      TopoLog("Failed to delete route trunk. RETCODE: 0x%x, DestSlotID: %u, OutBranchID: %u.\r\n", rc, slot,
              old_branch);
    }
  }
  if (new_branch != kNoBranch) {
    const STK_ERRCODE rc = STK_AddRouteTrunk(static_cast<u8>(slot), static_cast<u8>(new_branch));
    TopoLog("PRTOPO add route trunk. RetCode: 0x%x, DestSlotID: %u, OutBranchID: %u.\r\n", rc, slot, new_branch);
    TopoLog("Clear other route table after add. DestSlotID: %u, OutBranchID: %u.\r\n", slot, new_branch);
    VSTK_PRTOPO_ADP_DeleteRedundantRouteTable(slot, new_branch);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ADP_DeleteRedundantRouteTable(u32 slot, u32 out_branch) {
  // A device without the parent ability role is left as it is, and that counts as success.
  if (VSTK_ADP_IsParentAbilityRole(STK_GetDeviceTypeVar()) == 0) return kOk;
  if (out_branch == kNoBranch || out_branch > vstk::kLastFabricLogicPort) {
    TopoLog("Wrong set out branch ID when deleting redundant route table. DestSlotID: %u, SettedOutBranchID: %u.\r\n",
            slot, out_branch);
    return kFailed;
  }
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  if (const STK_ERRCODE rc = VSTK_PRO_RequireModIdbySlot(slot, &count, mods); rc != kOk) {
    TopoLog("Failed to get MODID. RetCode: 0x%x, DestSlotID: %u.\r\n", rc, slot);
    return kFailed;
  }
  // Branches count from 1 and trunks from 0: out branch 5 keeps trunk 4, and a route to one of the
  // slot's modules over another trunk is deleted.
  const u32 trunk = out_branch - 1;
  for (const u32 mod : FirstOf(mods, count)) DeleteRoutesBeside(slot, mod, trunk);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ADP_NotifyAloneUnit(u32 count, const u32* unit_ids) {
  // A null list fails even with a count of 0, while a count of 0 with a valid pointer succeeds
  // without sending a message.
  if (unit_ids == nullptr) return kFailed;
  if (count == 0) return kOk;

  lcm::AloneList alone{};
  alone.AloneNum = count;
  for (u32 k = 0; k < count && k < vstk::kMaxLeaves; ++k) {
    alone.StackId[k] = unit_ids[k];
    // This call is made before the message goes out, so it does not depend on whether the send
    // works.
    VSTK_PRLCM_FabPortProAlarm(unit_ids[k]);
  }
  if (const STK_ERRCODE rc = STK_LCM_NotifyProDelAlone(&alone); rc == kOk) {
    TopoLog("Thread LCM succeeded to send message to thread PRO.\r\n");
  } else {
    TopoLog("Thread LCM failed to send message to thread PRO. RETCODE: 0x%x.\r\n", rc);
  }
  // A failed send shows only in the log line above, so ReportAloneLeaves gets an error back just
  // for a null list.
  return kOk;
}

void parent::ReportAloneLeaves(u32 count, const u32* slots) {
  for (u32 k = 0; k < count && k < vstk::kMaxLeaves; ++k) TopoLog(" AloneUnit[%u]: %u ", k, slots[k]);
  TopoLog("\r\n");
  if (const STK_ERRCODE rc = VSTK_PRTOPO_ADP_NotifyAloneUnit(count, slots); rc == kOk) {
    TopoLog("Succeeded to notify PRPRO the alone remote unit.\r\n");
  } else {
    TopoLog("Failed to notify PRPRO the alone remote unit. RETCODE: 0x%x.\r\n", rc);
  }
}

STK_ERRCODE VSTK_PRTOPO_ADP_DeleteAlonePRUnit(u32 stack_id) {
  // The local unit heads the list, and the lost parent is looked for only directly behind it. If
  // another unit or nothing stands there, the answer is kOk, so asking again after the removal
  // does no harm.
  lcm::TopoNode* own = STK_LCM_GetTopoUnitInfo();
  if (own == nullptr) return kFailed;
  lcm::TopoNode* lost = own->Next;
  if (lost == nullptr || lost->StackId != stack_id) return kOk;

  VSTK_PRTOPO_PUB_SetRemoteTopoRelation();
  {
    // The protocol's records, which its thread writes ahead of the alone notice below.
    u32 slots[vstk::kMaxLeaves] = {};
    const u32 count = OtherParentsLeaves(slots);
    // The role is read before the parent is taken out further down; master and standby both pass
    // as true.
    const u32 role = STK_PRO_GetBoardStkRole(stack_id);
    lcm::ProtocolRecords records;
    records.ParentDeletedAlone(stack_id, role == STK_ROLE_MASTER || role == STK_ROLE_STANDBY, count, slots);
  }
  log::Debug("[INFO]       : Success to set parent(%u) not present to PRO.\r\n", stack_id);
  log::Notice(log::kAdp, "Delete alone. STACKID: %u.", stack_id);

  // The address is passed as a pointer into the lost node, so the node has to outlive this call.
  VSTK_PRTOPO_PUB_DelPRUnit(&lost->Mac);
  VSTK_PRTOPO_ADP_NotifyAloneUnit(1, &stack_id);

  // The node leaves the chain before the loop below runs over the remaining units; whatever
  // followed it now follows the local unit.
  own->Next = std::exchange(lost->Next, nullptr);
  for (lcm::TopoNode& unit : lcm::Units(own)) {
    for (lcm::TopoNode*& link : unit.Link) {
      // A link still pointing at the lost node would dangle once the node is freed.
      if (link == lost) link = nullptr;
    }
  }
  lcm::FreeTopoNode(lost);
  return kOk;
}

}  // namespace swarm
