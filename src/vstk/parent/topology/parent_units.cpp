/*
 * Keeps the records of the parents' stack members: finds a unit by stack ID or MAC, adds,
 * refreshes and deletes units, or takes over a full set. Leaves refer to parents by unit index, so
 * a unit's links have to go before its record is freed. Adding or deleting a parent changes what
 * the other parent must know and therefore tries to start a batch sync, while a plain refresh
 * doesn't. The MAC of the last deleted parent is kept outside the store, in g_deleted_parent.
 */
#include "vstk/parent/topology/parent_units.h"

#include "pro/member/query.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/dump.h"
#include "vstk/parent/topology/leaf_links.h"
#include "vstk/parent/topology/relations.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_receive.h"
#include "vstk/parent/topology/sync_send.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

// The parent that the store deleted last, until the store holds it again or is built anew.
Mac g_deleted_parent = Mac::Broadcast();

// Returns the first unit in use that matches. A missing store and a missing unit both give
// kNoUnit, so callers need only test the index.
template <typename Matches>
u32 FindUnit(Matches matches) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kNoUnit;
  for (auto [index, unit] : ParentUnits(*store)) {
    if (InUse(unit) && matches(unit)) return index;
  }
  return kNoUnit;
}

// The management process reports the backup once, when the host has brought it to the standby. A standby whose store
// learns of a parent only after that has just cleared the report, and would name the old master to the leaves when it
// takes over: it asks again, as it does when the host says that the backup has reached it.
void AskForBackupAgain() {
  // Any other role returns without a query, so callers needn't check the role first.
  if (STK_PRO_IsStandbyMaster() != 1) return;
  TopoLog("Standby asks the management process for the batch backup state again.\r\n");
  STK_PRO_NotifyMngBatchBackupState(pro::kNoticeQueryBatchBackup);
}

}  // namespace

// Broadcast stands for no deleted parent, so it must not match even though it equals the initial
// value.
bool parent::WasDeleted(const Mac& mac) { return !mac.IsBroadcast() && mac == g_deleted_parent; }

void parent::ForgetDeletedParent() { g_deleted_parent = Mac::Broadcast(); }

u32 VSTK_PRTOPO_CheckIfParIsValid(u32 index) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  return store != nullptr && IsUnitIndex(index) && InUse(store->PRUnit[index]);
}

u32 VSTK_PRTOPO_GetPRUnitIndexByStackID(u32 stack_id) {
  if (!vstk::IsParentSlot(stack_id)) return kNoUnit;
  return FindUnit([stack_id](const VSTK_PRTOPO_PR_UNIT_S& unit) { return unit.StackID == stack_id; });
}

u32 VSTK_PRTOPO_GetPRUnitIndexByMAC(const Mac* mac) {
  if (mac == nullptr) return kNoUnit;
  return FindUnit([mac](const VSTK_PRTOPO_PR_UNIT_S& unit) { return unit.MAC == *mac; });
}

// Goes by the local MAC, so the result is kNoUnit until the local parent itself has a record.
u32 VSTK_PRTOPO_GetLocalPRUnitIndex() {
  Mac mac{};
  return VSTK_PRTOPO_FillLocalMAC(&mac) == kOk ? VSTK_PRTOPO_GetPRUnitIndexByMAC(&mac) : kNoUnit;
}

// A free unit isn't an error: the call succeeds and gives the broadcast MAC.
STK_ERRCODE VSTK_PRTOPO_GetMACByPRUnitIndex(u32 index, Mac* mac) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (mac == nullptr || !IsUnitIndex(index) || store == nullptr) return kFailed;
  *mac = store->PRUnit[index].MAC;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_IsNbrExist(u32 stack_id, u32* exist) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 index = VSTK_PRTOPO_GetPRUnitIndexByStackID(stack_id);
  if (exist == nullptr || store == nullptr || !IsUnitIndex(index)) return kFailed;
  *exist = HasNeighbour(store->PRUnit[index], lcm::kStackPort1) || HasNeighbour(store->PRUnit[index], lcm::kStackPort2);
  return kOk;
}

// Writes only the identity and the neighbour fields. The role, BatchBackupFlag and AloneFlag keep
// their values, so refreshing a known parent doesn't lose its backup state.
STK_ERRCODE VSTK_PRTOPO_CreateOrSetPRUnit(VSTK_PRTOPO_PR_UNIT_S* unit, const Mac* mac, u32 stack_id,
                                          const STK_LCM_NBR_INFO_S* neighbours) {
  if (unit == nullptr || mac == nullptr || neighbours == nullptr) return kNullArgument;
  unit->MAC = *mac;
  unit->StackID = stack_id;
  for (u32 k = 0; k < kStackPortCount; ++k) {
    unit->NbrExistFlag[k] = neighbours->ExistFlag[k];
    unit->NbrMAC[k].Address = neighbours->NbrMac[k];
    // The neighbour's stack port serves directly as a branch number, since branches 1 and 2 are
    // the stack ports.
    unit->NbrBranchID[k] = neighbours->NetPort[k].NbrStackport;
    unit->NbrStackID[k] = neighbours->NbrStackId[k];
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_AddOrRefreshPRUnit(const Mac* mac, u32 stack_id, const STK_LCM_NBR_INFO_S* neighbours) {
  if (mac == nullptr || neighbours == nullptr) return kNullArgument;
  TopoLog("Add or refresh parent unit. ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x. NbrStkId: %u, %u.\r\n", *mac,
          neighbours->NbrStackId[0], neighbours->NbrStackId[1]);
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;

  u32 vacant = kNoUnit;
  // The search goes on after a free unit is found, because the parent may be in a later one. With
  // unit 0 free and the parent in unit 1, unit 1 is refreshed; stopping early would store the
  // parent twice.
  for (auto [index, unit] : ParentUnits(*store)) {
    if (vacant == kNoUnit && !InUse(unit)) {
      vacant = index;
    } else if (unit.MAC == *mac) {
      TopoLog("The parent unit already exists and refresh it. ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
              *mac);
      return VSTK_PRTOPO_CreateOrSetPRUnit(&unit, mac, stack_id, neighbours);
    }
  }
  if (vacant == kNoUnit) {
    TopoLog("Not enough space to add new parent unit.MAC:0x%02x:%02x:%02x:%02x:%02x:%02x\r\n", *mac);
    return kFailed;
  }

  TopoLog("Add new parent unit at index %u. NewPRUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n", vacant, *mac);
  VSTK_PRTOPO_CreateOrSetPRUnit(&store->PRUnit[vacant], mac, stack_id, neighbours);
  // The parent is back, so WasDeleted must no longer answer yes for it.
  if (*mac == g_deleted_parent) ForgetDeletedParent();
  ClearRelations();
  // The finish flag is cleared before the standby asks again, so that the clearing can't wipe out
  // a report brought by that query.
  STK_PRO_SetBatchBackupFinish(0);
  TopoLog("Clear the Remote topo relation and batchup flag when add new parent unit.\r\n");
  AskForBackupAgain();
  // The system master marks its own backup as done, unless it already is, before the batch below
  // is started.
  if (VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK() != 1 && IsSystemMaster()) VSTK_PRTOPO_SetLocalBatchBackupOK();
  return VSTK_PRTOPO_MasterStartBatchBackupSync() == kOk ? parent::SendStartedBatch() : kFailed;
}

STK_ERRCODE VSTK_PRTOPO_DelPRUnit(const Mac* mac, u32* alone_count, u32* alone_slots) {
  if (mac == nullptr) return kNullArgument;
  TopoLog("Delete parent unit. ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n", *mac);
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;

  const u32 index = VSTK_PRTOPO_GetPRUnitIndexByMAC(mac);
  if (!IsUnitIndex(index)) {
    TopoLog(
        "Can not find the parent unit while trying to delete it. ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        *mac);
    return kFailed;
  }
  // Links go first, while the MAC still leads to its unit index. Freeing the unit first would
  // leave leaves pointing at an empty record. If this step fails, the unit stays in the store.
  if (VSTK_PRTOPO_DeletePRNbrInfo(mac, alone_count, alone_slots) != kOk) {
    TopoLog(
        "Failed to delete the neighbor information between the parent unit and the remote units. ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        *mac);
    return kFailed;
  }
  VSTK_PRTOPO_PR_UNIT_S vacant{};
  // Zeroing isn't enough to free a unit, since an all-zero MAC counts as in use.
  vacant.MAC = Mac::Broadcast();
  vacant.BatchBackupFlag = kTopoNo;
  store->PRUnit[index] = vacant;
  // A deleted parent can't acknowledge any more, so its index must not stay marked as waiting.
  store->SyncACKFlag[index] = kSyncAcked;
  // Remembers one parent only: deleting A and then B makes WasDeleted answer no for A.
  g_deleted_parent = *mac;
  parent::ForgetIndexesOfSyncsTaken();
  // Unlike adding, deleting succeeds where no batch can start. Once one has started, a failure to
  // send it is returned.
  return VSTK_PRTOPO_MasterStartBatchBackupSync() == kOk ? parent::SendStartedBatch() : kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshAllPRUnit(const VSTK_PRTOPO_PR_UNIT_S* units) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (units == nullptr || store == nullptr) return kFailed;
  // Copies whole records, index by index, because the leaves' links refer to units by position.
  // `units` must have kMaxParents entries, free ones included.
  for (auto [index, unit] : ParentUnits(*store)) unit = units[index];
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

}  // namespace swarm
