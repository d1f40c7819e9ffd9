#include "vstk/parent/topology/sync_resend.h"

#include <optional>
#include <utility>

#include "pro/election/state_machine.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_receive.h"
#include "vstk/parent/topology/sync_send.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

// A batch still not acknowledged after its last counted resend goes on as the link manager resends its topology to a
// member that has not acknowledged it: every 4 s, without a limit, each time filled anew under the next index. A
// parent that missed every resend would otherwise never have it, for a settled fabric starts none, and it takes no
// real-time sync before it has had one: a parent of the release before asks for none. The index climbs past that of
// an old master that refuses the batch as old while its answers, which would tell its own, are lost.
constexpr u32 kChecksBetweenLateResends = 4;

// Checks since the last resend of a batch that is still not acknowledged.
u32 g_checks_after_resends = 0;
// Whether the local parent was the system master at the last check; none before the first, so that a parent that is
// master when its store is built counts as one that always was.
std::optional<bool> g_was_master;

// A parent that takes the master's role over breaks the ring where the last batch that reached it said, or where its
// own calculation did. The old master, now the other parent, breaks it where it last did itself, which a batch that
// never reached this one may have moved: a flood then circles, and a settled fabric starts no batch to end it. So the
// new master starts one at once, unless it has started one already.
void StartBatchAsNewMaster(const VSTK_PRTOPO_TOTAL_INFO_S& store) {
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (!IsUnitIndex(own) || VSTK_PRTOPO_CheckIfParIsValid(OtherUnit(own)) != 1 ||
      store.SyncACKFlag[OtherUnit(own)] == kSyncWaiting)
    return;
  TopoLog("Local parent unit has become the system master and start batch backup synchronization. RetCode: 0x%x.\r\n",
          StartAndSendBatch())
      .Key();
}

void ResendRealTime(u32 branch, const VSTK_PRTOPO_RM_UNIT_S& leaf, u32 index, const Mac& parent_mac) {
  TopoLog(
      "Find VSTK-TOPO real time synchronization not ACK. ParentUnitIndex: %u, ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PRBranchID :%u.\r\n",
      index, parent_mac, branch);
  if (leaf.SyncCnt >= kSyncCounterLast) {
    log::Key(
        ": VSTK-TOPO real time synchronization is not ACK. ParentUnitIndex: %u, ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PRBranchID :%u.\r\n\r\n",
        index, parent_mac, branch);
  }
  if (const STK_ERRCODE rc = VSTK_PRLCM_TopoRealBackupPkt(branch, &parent_mac, kSendSync); rc != kOk) {
    const VSTK_PRTOPO_RM_LINKS_S& links = leaf.Links;
    TopoLog(
        "PRTOPO resend real backup packet failed. RetCode: 0x%x, PRBranchID: %u, PktIndex: %u, RMSlotID: %u, RMMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LinkedPRNum: %u, LinkedParIndex: %u, %u, ForwParIndex: %u.\r\n",
        rc, branch, leaf.SyncIndex, leaf.RMSlotID, leaf.RMMAC, links.LinkedPRNum, links.LinkedPRIndex[0],
        links.LinkedPRIndex[1], links.ForwPRIndex)
        .Key();
  }
}

// A real-time sync whose last resend has gone unacknowledged leaves the other parent without that leaf's links, and a
// settled fabric starts no batch that would bring them: its list would age the leaf out. The master starts a batch,
// which carries every leaf and whose resends and restarts see it through, unless one is under way already.
void StartBatchForUnacknowledgedRealTime(const VSTK_PRTOPO_TOTAL_INFO_S& store, u32 other) {
  if (store.SyncACKFlag[other] == kSyncWaiting) return;
  TopoLog(
      "VSTK-TOPO real time synchronization is still not ACK after its last resend and start batch backup "
      "synchronization. RetCode: 0x%x.\r\n",
      StartAndSendBatch())
      .Key();
}

// A parent takes no real-time sync before it has had a batch, and one that missed every resend of the master's would
// wait for the master to start the batch again. It asks instead, once a second, for as long as it could take one. It
// need not hold the master's record: a parent may learn of its master from the master's first batch.
void AskForMissingBatch(const VSTK_PRTOPO_TOTAL_INFO_S& store) {
  if (store.LocalBatchBackupFlag == kTopoYes || STK_PRO_GetStkMemberNum() <= 1 || !TakesBatches()) return;
  if (const STK_ERRCODE rc = AskForBatch(); rc != kOk) {
    TopoLog("Slave failed to ask for the VSTK-TOPO batch backup synchronization. RETCODE: 0x%x.\r\n", rc);
  }
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_PUB_TimerCheckSyncACK() {
  if (VSTK_PRTOPO_CheckIfConstructionIsOver() != 1) return kOk;
  CountRingWait();
  const bool master = IsSystemMaster();
  const std::optional<bool> was_master = std::exchange(g_was_master, master);
  if (!master) {
    if (g_pstPRTopoTotalInfo != nullptr) AskForMissingBatch(*g_pstPRTopoTotalInfo);
    return kOk;
  }
  if (was_master == false && g_pstPRTopoTotalInfo != nullptr) StartBatchAsNewMaster(*g_pstPRTopoTotalInfo);
  return VSTK_PRTOPO_TimerCheckSyncACK();
}

STK_ERRCODE VSTK_PRTOPO_TimerCheckSyncACK() {
  VSTK_PRTOPO_TimerCheckBatchSyncACK();
  VSTK_PRTOPO_TimerCheckRealTimeSyncACK();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_TimerCheckBatchSyncACK() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (store == nullptr || !IsUnitIndex(own)) return kFailed;
  const u32 other = OtherUnit(own);
  const VSTK_PRTOPO_PR_UNIT_S& unit = store->PRUnit[other];
  const bool resends_over = store->SyncStartCnt > kSyncCounterLast;
  if (VSTK_PRTOPO_StartCounterCheck(&store->SyncStartCnt) != kOk && !resends_over) return kOk;
  if (!InUse(unit) || store->SyncACKFlag[other] != kSyncWaiting) return kOk;
  // The last of the counted resends has told the key log; the late ones, which the counter no longer steps, go out
  // at the link manager's pace.
  if (resends_over) {
    if (++g_checks_after_resends < kChecksBetweenLateResends) return kOk;
    g_checks_after_resends = 0;
    if (const STK_ERRCODE rc = SendBatchAnew(unit.MAC); rc != kOk) {
      TopoLog("PRTOPO resend batch backup packet failed. RetCode: 0x%x. PktIndex: %u.\r\n", rc, store->CurrSyncPktIndex)
          .Key();
    }
    return kOk;
  }
  g_checks_after_resends = 0;

  TopoLog(
      "Find VSTK-TOPO batch synchronization not ACK. ParentUnitIndex: %u, ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
      other, unit.MAC);
  if (store->SyncStartCnt > kSyncCounterLast) {
    log::Key(
        ": VSTK-TOPO batch synchronization is not ACK. ParentUnitIndex: %u, ParentUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        other, unit.MAC);
  }
  if (const STK_ERRCODE rc = VSTK_PRLCM_TopoBatchBackupPkt(&unit.MAC, kSendSync); rc != kOk) {
    TopoLog("PRTOPO resend batch backup packet failed. RetCode: 0x%x. PktIndex: %u.\r\n", rc, store->CurrSyncPktIndex)
        .Key();
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_TimerCheckRealTimeSyncACK() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (store == nullptr || !IsUnitIndex(own)) return kFailed;
  const u32 other = OtherUnit(own);
  const VSTK_PRTOPO_PR_UNIT_S& unit = store->PRUnit[other];

  bool resends_ran_out = false;
  for (auto [branch, leaf] : Branches(*store)) {
    if (!vstk::IsFabricLogicPort(leaf.PRBranchID) || VSTK_PRTOPO_StartCounterCheck(&leaf.SyncCnt) != kOk) continue;
    if (InUse(unit) && unit.BatchBackupFlag != kTopoNo && leaf.SyncACKFlag[other] == kSyncWaiting) {
      ResendRealTime(branch, leaf, other, unit.MAC);
      resends_ran_out = resends_ran_out || leaf.SyncCnt > kSyncCounterLast;
    }
  }
  if (resends_ran_out) StartBatchForUnacknowledgedRealTime(*store, other);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_StartCounterCheck(u32* counter) {
  if (counter == nullptr || *counter < kSyncCounterStart || *counter > kSyncCounterLast) return kFailed;
  return ++*counter >= kSyncCounterResend ? kOk : kFailed;
}

}  // namespace swarm
