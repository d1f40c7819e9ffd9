#include "vstk/parent/topology/sync_receive.h"

#include <algorithm>
#include <limits>

#include "pro/election/lost_merge.h"
#include "pub/board/stack_role.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/dump.h"
#include "vstk/parent/topology/leaf_links.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_packet.h"
#include "vstk/parent/topology/sync_send.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

bool TakesNoSyncs() { return HasConfigConflict() || STK_GetCompeteFailFlag() == 1 || IsSystemMaster(); }

// The entry of a real-time packet. One that the packet does not vouch for reads as zeros, and so names no branch.
VSTK_PRTOPO_SYNC_RM_INFO_S OnlyEntry(const VSTK_PRTOPO_SYNC_DATA_S& data) {
  return EntryCount(data.Remote) != 0 ? data.Remote.RemoteUnitInfo[0] : VSTK_PRTOPO_SYNC_RM_INFO_S{};
}

bool NamesThisParent(const VSTK_PRTOPO_SYNC_DATA_S* data) {
  if (VSTK_PRTOPO_CheckIfLocalIsInTheSyncPkt(data) == 1) return true;
  TopoLog("Local parent unit is not in the batch backup synchronization packet and do not process it.\r\n");
  return false;
}

// A packet of a parent that the store has deleted, such as one sent by a master just before the slave deleted it,
// would bring that parent's record back with its batch backup done, and the slave, once master, would then never send a
// batch to it when it returns: only real-time packets, which it refuses until it has had one. A parent that the store
// has not held yet is heard: a slave may well learn of its master from the master's first batch.
bool FromDeletedParent(const VSTK_PRTOPO_SYNC_DATA_S* data) {
  if (IsUnitIndex(VSTK_PRTOPO_GetPRUnitIndexByMAC(&data->SrcMAC)) || !WasDeleted(data->SrcMAC)) return false;
  TopoLog(
      "The sender of the synchronization packet is a parent unit that the local store has deleted and do not process it. SrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
      data->SrcMAC);
  return true;
}

// A board that has handed the master's role over takes the new master's first real-time sync of each branch whatever
// its index: the new master numbers them on from its own record of the branch, which may be behind this board's, as
// after an upgrade. Once it has taken one, later syncs of the branch are its own, and a late or repeated copy of one of
// them is old as ever.
//
// That holds only for a sync newer than the last one this board took of the branch: the other parent's record of the
// branch has been at least that far since it sent that one, so it numbers its next syncs past it, and a sync of no
// greater index is a copy held back since, as across two hand-overs. Until the other parent is deleted: it may come
// back with a new store, which numbers from the start.
struct SyncTaken {
  u32 hand_overs = 0;  // how often this board had handed over when it took it
  u32 index = 0;       // its index; 0 for none since the other parent was last deleted
};
SyncTaken g_last_sync_taken[vstk::kLastFabricLogicPort];  // by branch - 1

bool IsFirstSinceHandOver(u32 branch, u32 index) {
  const SyncTaken& last = g_last_sync_taken[branch - 1];
  // The count first: the protocol sets the flag before it counts, so a new count comes with the flag set.
  return last.hand_overs != STK_GetRoleChgCount() && STK_GetRoleChgInfo() != 0 && index > last.index;
}

bool IsOldRealTimeSync(u32 branch, u32 index) {
  u32 own_index = 0;
  if (VSTK_PRTOPO_GetRTCurrSyncPktIndex(branch, &own_index) != kOk || index > own_index) return false;
  if (IsFirstSinceHandOver(branch, index)) {
    TopoLog("Issu upgrade and not check packet index, PktSyncIndex: %u, LocalSyncIndex: %u.\r\n", index, own_index);
    return false;
  }
  TopoLog("Slave do not process old real time backup synchronization packet. PktSyncIndex: %u, LocalSyncIndex: %u.\r\n",
          index, own_index);
  return true;
}

// A board that has handed the master's role over answers the new master's batches with its own index, and the new
// master, whose index may be behind, starts its batch again past that index. But a batch whose index the new master's
// restarts have brought up to exactly this board's own count is one that this board has not taken, though its index is
// no newer: it is taken, or the master, which reads the equal index of the answer as the batch's, would count it done
// for good. Once taken, a copy of it is old as ever.
bool IsOldBatch(const VSTK_PRTOPO_SYNC_DATA_S& data, u32 own_index) {
  const u32 index = data.SyncPktIndex;
  if (index > own_index) return false;
  Mac own{};
  if (index == own_index && IsCountedBatchIndex() && VSTK_PRTOPO_FillLocalMAC(&own) == kOk && data.SrcMAC != own) {
    TopoLog(
        "Slave has not processed the batch backup synchronization packet of the index that it counted as master and process it. PktSyncIndex: %u, LocalSyncIndex: %u.\r\n",
        index, own_index)
        .Key();
    return false;
  }
  TopoLog("Slave do not process old batch backup synchronization packet. PktSyncIndex: %u, LocalSyncIndex: %u.\r\n",
          index, own_index);
  return true;
}

void TakeBatch(const VSTK_PRTOPO_SYNC_DATA_S& data, u32* alone_count, u32* alone_slots) {
  if (const STK_ERRCODE rc = VSTK_PRTOPO_SlaveRecvBatchBackupPkt(&data, alone_count, alone_slots); rc != kOk) {
    TopoLog("Slave failed to process the VSTK-TOPO batch backup synchronization packet. RETCODE: 0x%x.\r\n", rc);
    return;
  }
  TopoLog("Slave succeeded to process the VSTK-TOPO batch backup synchronization packet.\r\n");
  if (const STK_ERRCODE rc = VSTK_PRLCM_TopoBatchBackupPkt(&data.SrcMAC, kSendAck); rc == kOk) {
    TopoLog("Slave succeeded to send the VSTK-TOPO batch backup synchronization ACK packet.\r\n");
  } else {
    TopoLog("Slave failed to send the VSTK-TOPO batch backup synchronization ACK packet. RETCODE: 0x%x.\r\n", rc);
  }
}

void TakeRealTime(const VSTK_PRTOPO_SYNC_DATA_S& data, u32* alone_count, u32* alone_slots) {
  u32 branch = kNoBranch;
  u32 alone = kTopoNo;
  u32 slot = 0;
  if (const STK_ERRCODE rc = VSTK_PRTOPO_SlaveRecvRealTimeBackupPkt(&data, &branch, &alone, &slot); rc != kOk) {
    TopoLog("Slave failed to process the VSTK-TOPO real time backup synchronization packet. RETCODE: 0x%x.\r\n", rc);
    return;
  }
  TopoLog("Slave succeeded to process the VSTK-TOPO real time backup synchronization packet.\r\n");
  if (alone == kTopoYes) {
    *alone_count = 1;
    alone_slots[0] = slot;
  }
  if (const STK_ERRCODE rc = VSTK_PRLCM_TopoRealBackupPkt(branch, &data.SrcMAC, kSendAck); rc == kOk) {
    TopoLog("Slave succeeded to send the VSTK-TOPO real time backup synchronization ACK packet.\r\n");
  } else {
    TopoLog("Slave failed to send the VSTK-TOPO real time backup synchronization ACK packet. RETCODE: 0x%x.\r\n", rc);
  }
}

// The other parent has had no batch and could take one: the one under way goes to it again now, or a new one starts.
STK_ERRCODE AnswerAskForBatch(const VSTK_PRTOPO_TOTAL_INFO_S& store, const Mac& sender_mac) {
  const u32 sender = VSTK_PRTOPO_GetPRUnitIndexByMAC(&sender_mac);
  if (!IsUnitIndex(sender) || sender == VSTK_PRTOPO_GetLocalPRUnitIndex()) return kFailed;
  TopoLog("Master receive batch backup ask of the other parent. PRUnitIndex: %u, SyncACKFlag: %d.\r\n", sender,
          store.SyncACKFlag[sender]);
  if (store.SyncACKFlag[sender] != kSyncWaiting) return StartAndSendBatch();
  return VSTK_PRLCM_TopoBatchBackupPkt(&store.PRUnit[sender].MAC, kSendSync);
}

}  // namespace

bool parent::TakesBatches() { return !TakesNoSyncs() && ElectionState() >= STK_STATE_RUNNING; }

STK_ERRCODE VSTK_PRTOPO_PUB_RecvTopoSyncPkt(VSTK_PRTOPO_SYNC_PKT_S* body) {
  VSTK_PRTOPO_TopoSyncPktNetToHost(body);
  u32 alone_count = 0;
  u32 alone_slots[vstk::kMaxLeaves] = {};
  if (VSTK_PRTOPO_RecvTopoSyncPkt(body, &alone_count, alone_slots) != kOk) return kFailed;
  if (alone_count != 0) {
    TopoLog("Get %u alone remote unit(s) to notify PRPRO.\r\n", alone_count);
    ReportAloneLeaves(alone_count, alone_slots);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RecvTopoSyncPkt(const VSTK_PRTOPO_SYNC_PKT_S* body, u32* alone_count, u32* alone_slots) {
  if (body == nullptr || alone_count == nullptr || alone_slots == nullptr) return kFailed;
  VSTK_PRTOPO_DumpSyncPkt(body);
  const VSTK_PRTOPO_SYNC_DATA_S& data = body->Data;
  Mac own{};
  VSTK_PRTOPO_FillLocalMAC(&own);
  if (data.DestMAC != kAnyParent && data.DestMAC != own) {
    TopoLog(
        "Receive wrong VSTK-TOPO synchronization packet. The DestMAC is wrong. DESTMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LOCALMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        data.DestMAC, own);
    return kOk;
  }

  switch (body->PacketType) {
    case kPrTopoBatch:
      TakeBatch(data, alone_count, alone_slots);
      break;
    case kPrTopoBatchAck:
      TopoLog("Master processed the VSTK-TOPO batch backup synchronization ACK packet. RETCODE: 0x%x.\r\n",
              VSTK_PRTOPO_MasterRecvBatchBackupACKPkt(&data));
      break;
    case kPrTopoRealTime:
      TakeRealTime(data, alone_count, alone_slots);
      break;
    case kPrTopoRealTimeAck:
      TopoLog("Master processed the VSTK-TOPO real time backup synchronization ACK packet. RETCODE: 0x%x.\r\n",
              VSTK_PRTOPO_MasterRecvRealTimeBackupACKPkt(&data));
      break;
    default:
      TopoLog("Wrong topo synchronization packet type. TYPE: %d.\r\n", body->PacketType);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SlaveRecvBatchBackupPkt(const VSTK_PRTOPO_SYNC_DATA_S* data, u32* alone_count,
                                                u32* alone_slots) {
  if (data == nullptr || alone_count == nullptr || alone_slots == nullptr) return kNullArgument;
  if (!TakesBatches()) return kOk;
  const u32 index = data->SyncPktIndex;
  TopoLog("Slave receive batch backup packet. PktIndex: %u.\r\n", index).Key();

  u32 own_index = 0;
  if (VSTK_PRTOPO_GetBTCurrSyncPktIndex(&own_index) != kOk || !NamesThisParent(data) || FromDeletedParent(data))
    return kFailed;
  if (IsOldBatch(*data, own_index)) return kOk;
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshAllPRUnit(data->ParentUnitInfo); rc != kOk) {
    TopoLog("Slave failed to refresh all the parent units. RETCODE: 0x%x.\r\n", rc);
    return kFailed;
  }
  TopoLog("Slave succeed to refresh all the parent units.\r\n");
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshAllRMUnit(&data->Remote, alone_count, alone_slots); rc != kOk) {
    TopoLog("Slave failed to refresh all the remote units. RETCODE: 0x%x.\r\n", rc);
    return kFailed;
  }
  TopoLog("Slave succeed to refresh all the remote units.\r\n");

  VSTK_PRTOPO_SetLocalBatchBackupOK();
  VSTK_PRTOPO_FollowMasterGlobalBlockPoint(&data->SrcMAC, static_cast<u32>(data->RingState.Get()));
  TopoLog("Slave refresh local batch backup synchronizing packet index as %u.\r\n", index);
  VSTK_PRTOPO_SetBTCurrSyncPktIndex(index);
  ForgetCountedBatchIndex();
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SlaveRecvRealTimeBackupPkt(const VSTK_PRTOPO_SYNC_DATA_S* data, u32* branch, u32* alone_flag,
                                                   u32* alone_slot) {
  if (data == nullptr || branch == nullptr || alone_flag == nullptr || alone_slot == nullptr) return kNullArgument;
  if (TakesNoSyncs()) return kOk;
  const VSTK_PRTOPO_SYNC_RM_INFO_S entry = OnlyEntry(*data);
  const u32 index = data->SyncPktIndex;
  TopoLog("Slave receive real time backup packet. PktIndex: %u, PRBranchID: %u.\r\n", index, entry.PRBranchID).Key();
  *branch = kNoBranch;

  if (VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK() != 1) {
    TopoLog("Slave has not batch backed up yet and do not process the receiving real time backup packet.\r\n");
    return kFailed;
  }
  if (!NamesThisParent(data) || FromDeletedParent(data)) return kFailed;
  if (IsOldRealTimeSync(entry.PRBranchID, index)) {
    *branch = entry.PRBranchID;
    return kOk;
  }
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshAllPRUnit(data->ParentUnitInfo); rc != kOk) {
    TopoLog("Slave failed to refresh the all parent units. RETCODE: 0x%x.\r\n", rc);
    return kFailed;
  }
  TopoLog("Slave succeed to refresh all the parent units.\r\n");
  if (const STK_ERRCODE rc = VSTK_PRTOPO_RefreshRMInfo(&entry, alone_flag, alone_slot); rc != kOk) {
    TopoLog("Slave failed to refresh the all remote units. RETCODE: 0x%x.\r\n", rc);
    return kFailed;
  }
  TopoLog("Slave succeed to refresh all the remote units.\r\n");
  // Its `RingState` is not followed: its index orders it only among the syncs of its own branch, so one that came late
  // would bring back break points that the master has moved since. The master sends a batch whenever they move.

  TopoLog("Slave refresh local real time synchronizing packet index as %u. BranchID: %u.\r\n", index, entry.PRBranchID);
  if (VSTK_PRTOPO_SetRTCurrSyncPktIndex(entry.PRBranchID, index) == kOk)
    g_last_sync_taken[entry.PRBranchID - 1] = {STK_GetRoleChgCount(), index};
  *branch = entry.PRBranchID;
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

void parent::ForgetSyncsSinceHandOver() { std::ranges::fill(g_last_sync_taken, SyncTaken{}); }

void parent::ForgetIndexesOfSyncsTaken() {
  for (SyncTaken& last : g_last_sync_taken) last.index = 0;
}

u32 VSTK_PRTOPO_CheckIfLocalIsInTheSyncPkt(const VSTK_PRTOPO_SYNC_DATA_S* data) {
  Mac own{};
  if (data == nullptr || VSTK_PRTOPO_FillLocalMAC(&own) != kOk) return 0;
  const auto& units = data->ParentUnitInfo;
  if (units[0].MAC == own || units[1].MAC == own) return 1;
  TopoLog(
      "List the parent unit in the synchronization packet. LocalMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n"
      " PRMAC:0x%02x:%02x:%02x:%02x:%02x:%02x "
      " PRMAC:0x%02x:%02x:%02x:%02x:%02x:%02x ",
      own, units[0].MAC, units[1].MAC);
  return 0;
}

STK_ERRCODE VSTK_PRTOPO_MasterRecvBatchBackupACKPkt(const VSTK_PRTOPO_SYNC_DATA_S* data) {
  if (data == nullptr) return kFailed;
  if (!IsSystemMaster()) return kOk;
  TopoLog("Master receive batch backup ACK packet.\r\n");
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  if (IsAskForBatch(data->AsksForBatch)) {
    const bool moved = data->AsksForBatch == kAsksForBatchWhileRingWaits && BreakRingByTheRule();
    return moved ? StartAndSendBatch() : AnswerAskForBatch(*store, data->SrcMAC);
  }
  if (data->SyncPktIndex < store->CurrSyncPktIndex) {
    TopoLog(
        "Master do not process old batch backup synchronization ACK packet. PktSyncIndex: %u, LocalSyncIndex: %u.\r\n",
        data->SyncPktIndex, store->CurrSyncPktIndex);
    return kOk;
  }
  const u32 sender = VSTK_PRTOPO_GetPRUnitIndexByMAC(&data->SrcMAC);
  if (!IsUnitIndex(sender)) return kFailed;
  if (data->SyncPktIndex > store->CurrSyncPktIndex && data->SyncPktIndex < std::numeric_limits<u32>::max()) {
    // The other parent answers with its own index, newer than this batch's when it took the batches of an earlier
    // master, and so it has not applied this one: start it again past that index.
    TopoLog(
        "Master's batch backup synchronization index is behind the other parent's and start it again. PktSyncIndex: %u, LocalSyncIndex: %u.\r\n",
        data->SyncPktIndex, store->CurrSyncPktIndex)
        .Key();
    store->CurrSyncPktIndex = data->SyncPktIndex;
    TopoLog("PRTOPO start batch backup synchronization again. RetCode: 0x%x.\r\n", StartAndSendBatch());
    return kOk;
  }
  if (data->SyncPktIndex == store->CurrSyncPktIndex && IsBatchIndexRaisedByResends()) {
    // The late resends have brought the index up to this answer's, which may be the other parent's own count: an old
    // master of the release before answers a batch that it refuses as old with that count, and takes none of equal
    // index. So an answer that the raised index alone meets does not say that the batch was taken: it is started again
    // past it, which either parent takes as new.
    TopoLog(
        "Master's batch backup synchronization index was raised by its resends to the other parent's and start it again. PktSyncIndex: %u.\r\n",
        data->SyncPktIndex)
        .Key();
    TopoLog("PRTOPO start batch backup synchronization again. RetCode: 0x%x.\r\n", StartAndSendBatch());
    return kOk;
  }

  store->PRUnit[sender].BatchBackupFlag = kTopoYes;
  TopoLog("Master set batch backup flag as OK. PRUnitIndex: %u.\r\n", sender);
  store->SyncACKFlag[sender] = kSyncAcked;
  TopoLog("Master set batch backup flag ACK flag. PRUnitIndex: %u.\r\n", sender);
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_MasterRecvRealTimeBackupACKPkt(const VSTK_PRTOPO_SYNC_DATA_S* data) {
  if (data == nullptr) return kFailed;
  if (!IsSystemMaster()) return kOk;
  TopoLog("Master receive real time backup ACK packet.\r\n");
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 branch = OnlyEntry(*data).PRBranchID;
  if (store == nullptr || branch == kNoBranch || branch > vstk::kLastFabricLogicPort) return kFailed;

  VSTK_PRTOPO_RM_UNIT_S& leaf = LeafOn(*store, branch);
  if (vstk::IsFabricLogicPort(branch) && data->SyncPktIndex < leaf.SyncIndex) {
    TopoLog(
        "Master do not process old real time backup synchronization ACK packet. PktSyncIndex: %u, LocalSyncIndex: %u.\r\n",
        data->SyncPktIndex, leaf.SyncIndex);
    return kFailed;
  }
  const u32 sender = VSTK_PRTOPO_GetPRUnitIndexByMAC(&data->SrcMAC);
  if (!IsUnitIndex(sender)) return kFailed;

  leaf.SyncACKFlag[sender] = kSyncAcked;
  TopoLog("Master set real time backup ACK flag. PRBRANCHID: %u, PARENTUNITINDEX: %u.\r\n", branch, sender);
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

}  // namespace swarm
