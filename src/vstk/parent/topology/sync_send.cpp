/*
 * Builds the syncs that carry topology from the master to the other parent unit, along with the
 * slave's acknowledgements and its ask for a batch, and sends them out on the stack ports. A sync
 * is first started, which marks the other parent as waiting, steps an index in the shared store
 * and starts the resend counter. The send functions then choose a fill function and pass it to one
 * common sender, which checks the role, fills the packet and transmits it. The fill functions read
 * the index from the store, so the start must come before the send. Sending again without a start
 * repeats the same index.
 */
#include "vstk/parent/topology/sync_send.h"

#include "lcm/local_info.h"
#include "lcm/topology/table.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/dump.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_packet.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

// Whether this parent stepped the current batch index itself as master. It is cleared once a
// received batch has been applied, so that the receiver can tell an equal index it only counted
// from one it has taken.
bool g_batch_index_counted = false;
// Whether a late resend, not a start, made the last step of the batch index. While it is set, an
// acknowledgement of equal index does not prove that the batch was taken.
bool g_batch_index_raised = false;

constexpr u32 kDataOffset = offsetof(VSTK_PRTOPO_SYNC_PKT_S, Data);
// A batch acknowledgement and an ask for a batch end here, without even the entry count.
constexpr u32 kLengthWithoutLeaves = offsetof(VSTK_PRTOPO_SYNC_PKT_S, Data.Remote);
constexpr u32 kEntrySize = sizeof(VSTK_PRTOPO_SYNC_RM_INFO_S);

// Gives the length of the body.
u32 SetEntryCount(VSTK_PRTOPO_SYNC_RM_PART_S& part, u32 count) {
  // With three leaves the info length is 3 * kEntrySize, and the body ends that far past the
  // offset of the first entry. With none it ends where the first entry would begin.
  part.RemoteNumber = count;
  part.RemoteInfoLen = count * kEntrySize;
  return offsetof(VSTK_PRTOPO_SYNC_PKT_S, Data.Remote.RemoteUnitInfo) + count * kEntrySize;
}

// Completes a filled body. `length` comes in as the capacity and leaves as the bytes used, counted
// from the start of the body, while PacketLength counts only from Data on. The dump comes before
// the conversion to wire order, so it reads the fields as they were filled.
STK_ERRCODE Finish(VSTK_PRTOPO_SYNC_PKT_S* body, u32 type, u32 filled, u32* length) {
  body->PacketType = type;
  body->PacketLength = filled - kDataOffset;
  *length = filled;
  VSTK_PRTOPO_DumpSyncPkt(body);
  VSTK_PRTOPO_TopoSyncPktHostToNet(body);
  return kOk;
}

// Folds every error into kFailed, so a kNullArgument from the real-time fill does not reach the
// callers of the PUB functions.
STK_ERRCODE Plain(STK_ERRCODE rc) { return rc == kOk ? kOk : kFailed; }

// What the senders of the two kinds of sync say.
struct SendTexts {
  log::Format<> Sync;
  log::Format<> Ack;
  log::Format<STK_ERRCODE> SyncNotFilled;
  log::Format<STK_ERRCODE> AckNotFilled;
  log::Format<u32, STK_ERRCODE, u32> NotSent;
};

constexpr SendTexts kBatchTexts{
    "[INFO][LCM]  : Master send topo backup backup sync packet\r\n\r\n",
    "[INFO][LCM]  : Slave send topo batch backup sync request packet\r\n\r\n",
    "[INFO][LCM]  : Failed to fill topo batch backup packet, Ret: %x\r\n",
    "[INFO][LCM]  : Failed to fill topo batch backup request packet, Ret: %x\r\n",
    "[ERR][LCM]   : Send topo batch sync packet(IsAckMsg: %u) failed. RetCode: 0x%x, Stackport: %u.\r\n\r\n",
};

constexpr SendTexts kRealTimeTexts{
    "[INFO][LCM]  : Master send topo real sync packet\r\n\r\n",
    "[INFO][LCM]  : Slave send topo real backup sync packet\r\n\r\n",
    "[INFO][LCM]  : Failed to fill topo real backup packet, Ret: %x\r\n",
    "[INFO][LCM]  : Failed to fill topo real backup ack packet, Ret: %x\r\n",
    "[ERR][LCM]   : Send topo real sync packet(IsAckMsg: %u) failed. RetCode: 0x%x, Stackport: %u.\r\n\r\n",
};

// Sends one sync or acknowledgement on every stack port that has a member port up. `fill` gets the
// capacity in `length` and must replace it with the length it filled; its error ends the send
// before anything goes out.
template <typename Fill>
STK_ERRCODE Send(const SendTexts& texts, u32 is_ack, Fill fill) {
  const bool ack = is_ack == kSendAck;
  // Only the master sends syncs and only a parent that is not master acknowledges, so the call is
  // refused when both sides are true or both are false. An ask for a batch goes as an
  // acknowledgement and falls under the same rule.
  if (ack == IsSystemMaster()) return kFailed;
  log::Debug(ack ? texts.Ack : texts.Sync);
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kFailed;
  auto packet = NewLinkPacket<VSTK_PRLCM_TOPO_SYNC_PKT_S>(kVstkPktTopoSync);
  if (!packet) return kLcmNoMemory;

  u32 length = kSyncCapacity;
  if (const STK_ERRCODE rc = fill(&packet->Body, &length); rc != kOk) {
    log::Debug(ack ? texts.AckNotFilled : texts.SyncNotFilled, rc);
    return rc;
  }
  packet->MessageType = kVstkPktTopoSync;
  packet->DataLength = length;

  // One port that takes the packet is enough for kOk, even if another fails. If no port has a
  // member up, the result stays kSendFailed.
  STK_ERRCODE result = kSendFailed;
  for (auto [number, port] : lcm::StackPorts(*stack)) {
    if (port.ProUpMemberPortNum == 0) {
      log::Debug("[INFO][LCM]  : There is no pro up member port of stackport %u.\r\n\r\n", number);
      continue;
    }
    packet->Ctrl.NetId = lcm::kLocalNet;
    if (const STK_ERRCODE rc = SendOnStackPort(*packet, number); rc == kOk) {
      result = kOk;
    } else {
      log::Debug(texts.NotSent, is_ack, rc, number);
    }
  }
  return result;
}

}  // namespace

// Break points count only in a ring. In any other topology the points still held in the store are
// not reported.
u32 parent::RingBreakWord(const VSTK_PRTOPO_TOTAL_INFO_S& store) {
  if (store.PRTopoType != lcm::kTopoRing) return kNoBreakPoints;
  return PackBreakPoints({store.GlobalLeftBlockPoint, store.GlobalRightBlockPoint});
}

// If only the send fails, the batch stays started and marked as waiting, so the timer check still
// resends it.
STK_ERRCODE parent::StartAndSendBatch() {
  return VSTK_PRTOPO_MasterStartBatchBackupSync() == kOk ? SendStartedBatch() : kFailed;
}

// The ask travels as a batch acknowledgement to any parent, since the asker may not know its
// master yet. Its index of 0 does no harm: the master looks at AsksForBatch before it compares
// indexes.
STK_ERRCODE parent::AskForBatch() {
  return Send(kBatchTexts, kSendAck, [](VSTK_PRTOPO_SYNC_PKT_S* body, u32* length) {
    const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
    if (store == nullptr || *length < kSyncCapacity) return kFailed;
    VSTK_PRTOPO_FillSyncPktComInfo(&body->Data, &kAnyParent, 0, store->CurrtRingState);
    // Tells the master to try to break the ring by the rule first. If that moves the break, it
    // starts a new batch instead of repeating the one under way.
    body->Data.AsksForBatch = IsRingWaiting() ? kAsksForBatchWhileRingWaits : kAsksForBatch;
    return Finish(body, kPrTopoBatchAck, kLengthWithoutLeaves, length);
  });
}

// Sends whatever index the store holds, so the batch must have been started just before.
STK_ERRCODE parent::SendStartedBatch() {
  if (const STK_ERRCODE rc = VSTK_PRLCM_TopoBatchBackupPkt(&kAnyParent, kSendSync); rc != kOk) {
    TopoLog("Master failed to send batch backup packet. RETCODE: %d.\r\n", rc);
    return kFailed;
  }
  TopoLog("Master succeeded to send batch backup packet.\r\n");
  VSTK_PRTOPO_DumpTotalInfo();
  return kOk;
}

// Repeats a waiting batch to one parent under the next index. The counter and the waiting mark
// stay as they are, so the timer goes on with its late resends. If the index goes from 7 to 8, a
// late answer with 7 is then dropped as old.
STK_ERRCODE parent::SendBatchAnew(const Mac& parent) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  ++store->CurrSyncPktIndex;
  g_batch_index_counted = true;
  g_batch_index_raised = true;
  TopoLog("Master send the batch backup synchronization again under a new index. CurrSyncPktIndex: %u.\r\n",
          store->CurrSyncPktIndex);
  return VSTK_PRLCM_TopoBatchBackupPkt(&parent, kSendSync);
}

bool parent::IsBatchIndexRaisedByResends() { return g_batch_index_raised; }

bool parent::IsCountedBatchIndex() { return g_batch_index_counted; }

void parent::ForgetCountedBatchIndex() { g_batch_index_counted = false; }

// Every check comes before the first change to the store, so a refused start leaves the index and
// the waiting mark untouched.
STK_ERRCODE VSTK_PRTOPO_MasterStartBatchBackupSync() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (store == nullptr || !IsSystemMaster() || !IsUnitIndex(own)) return kFailed;
  TopoLog("Master try to start batch backup synchronization.\r\n");
  if (VSTK_PRTOPO_CheckIfParIsValid(OtherUnit(own)) != 1) {
    TopoLog("No other parent units than master and do not need to process the batch backup synchronization.\r\n");
    return kFailed;
  }
  store->SyncACKFlag[OtherUnit(own)] = kSyncWaiting;
  ++store->CurrSyncPktIndex;
  g_batch_index_counted = true;
  // A started index is met only by an answer to this batch or by a parent's own count that is just
  // as high. If resends raised the index to 8 and the answer says 8, the batch is started again as
  // 9, and an answer of 9 completes it.
  g_batch_index_raised = false;
  // Puts the counter back in the range that the timer steps, which also ends the late resends of
  // an earlier batch.
  store->SyncStartCnt = kSyncCounterStart;
  TopoLog("Master start batch backup synchronization. CurrSyncPktIndex: %u, SyncStartCounter: %u.\r\n",
          store->CurrSyncPktIndex, store->SyncStartCnt);
  return kOk;
}

// Starts the sync of one branch; the caller sends it afterwards. A record from LeafRecord is taken
// here as proof that there is a store.
STK_ERRCODE VSTK_PRTOPO_MasterStartRealTimeSync(u32 branch) {
  VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (leaf == nullptr || !IsUnitIndex(own) || !IsSystemMaster()) return kFailed;
  TopoLog("Master try to start real time backup synchronization.\r\n");

  const u32 other = OtherUnit(own);
  const VSTK_PRTOPO_PR_UNIT_S& unit = g_pstPRTopoTotalInfo->PRUnit[other];
  // The other parent refuses real-time syncs until it has had a batch. Nothing is lost by not
  // starting one, since a batch carries every leaf in use.
  if (!InUse(unit) || unit.BatchBackupFlag != kTopoYes) {
    if (InUse(unit))
      TopoLog("Parent unit has not finished batch backup yet. ParentUnitIndex: %u, BatchBackupFlag: %d.\r\n", other,
              unit.BatchBackupFlag);
    TopoLog("No other parent units than master and do not need to process the real time synchronization.\r\n");
    return kFailed;
  }
  leaf->SyncACKFlag[other] = kSyncWaiting;
  // Each branch numbers its own syncs, so an index orders a sync only among those of the same
  // branch.
  ++leaf->SyncIndex;
  leaf->SyncCnt = kSyncCounterStart;
  TopoLog("Master start real time backup synchronization. CurrSyncPktIndex: %u, SyncStartCounter: %u.\r\n",
          leaf->SyncIndex, leaf->SyncCnt);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_TopoBatchBackupPkt(const Mac* destination, u32 is_ack) {
  const auto fill =
      is_ack == kSendAck ? VSTK_PRTOPO_PUB_SlaveFillBatchBackupACKPkt : VSTK_PRTOPO_PUB_MasterFillBatchBackupPkt;
  return Send(kBatchTexts, is_ack,
              [=](VSTK_PRTOPO_SYNC_PKT_S* body, u32* length) { return fill(body, length, destination); });
}

STK_ERRCODE VSTK_PRLCM_TopoRealBackupPkt(u32 branch, const Mac* destination, u32 is_ack) {
  const auto fill =
      is_ack == kSendAck ? VSTK_PRTOPO_PUB_SlaveFillRealTimeBackupACKPkt : VSTK_PRTOPO_PUB_MasterFillRealTimeBackupPkt;
  return Send(kRealTimeTexts, is_ack,
              [=](VSTK_PRTOPO_SYNC_PKT_S* body, u32* length) { return fill(body, length, branch, destination); });
}

STK_ERRCODE VSTK_PRTOPO_PUB_MasterFillBatchBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length,
                                                     const Mac* destination) {
  return IsSystemMaster() ? Plain(VSTK_PRTOPO_MasterFillBatchBackupPkt(body, length, destination)) : kFailed;
}

STK_ERRCODE VSTK_PRTOPO_PUB_MasterFillRealTimeBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                        const Mac* destination) {
  return IsSystemMaster() ? Plain(VSTK_PRTOPO_MasterFillRealTimeBackupPkt(body, length, branch, destination)) : kFailed;
}

// Has no role check of its own, unlike the master's fill functions; on the sending path the common
// sender refuses an acknowledgement from a master.
STK_ERRCODE VSTK_PRTOPO_PUB_SlaveFillBatchBackupACKPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length,
                                                       const Mac* destination) {
  return Plain(VSTK_PRTOPO_SlaveFillBatchBackupACKPkt(body, length, destination));
}

STK_ERRCODE VSTK_PRTOPO_PUB_SlaveFillRealTimeBackupACKPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                          const Mac* destination) {
  return Plain(VSTK_PRTOPO_SlaveFillRealTimeBackupACKPktPro(body, length, branch, destination));
}

STK_ERRCODE VSTK_PRTOPO_MasterFillBatchBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, const Mac* destination) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (body == nullptr || length == nullptr || destination == nullptr) return kFailed;
  TopoLog("Master fill batch backup packet. DataLen: %u, MaxDestMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n", *length,
          *destination);
  if (*length < kSyncCapacity || store == nullptr) return kFailed;

  VSTK_PRTOPO_FillSyncPktComInfo(&body->Data, destination, store->CurrSyncPktIndex,
                                 static_cast<i32>(RingBreakWord(*store)));
  u32 count = 0;
  for (auto [branch, leaf] : Branches(*store)) {
    // Entries are packed from the front. With only branches 2 and 5 in use they become entries 0
    // and 1, so the position of an entry does not tell its branch.
    if (InUse(leaf)) body->Data.Remote.RemoteUnitInfo[count++] = leaf;
  }
  return Finish(body, kPrTopoBatch, SetEntryCount(body->Data.Remote, count), length);
}

// Answers with this parent's own index, which equals the batch's once that has been applied. If it
// refused batch 3 as old because it holds 9, the answer of 9 makes the master start again as 10.
STK_ERRCODE VSTK_PRTOPO_SlaveFillBatchBackupACKPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, const Mac* destination) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (body == nullptr || length == nullptr || destination == nullptr || *length < kSyncCapacity || store == nullptr)
    return kFailed;
  VSTK_PRTOPO_FillSyncPktComInfo(&body->Data, destination, store->CurrSyncPktIndex, store->CurrtRingState);
  return Finish(body, kPrTopoBatchAck, kLengthWithoutLeaves, length);
}

STK_ERRCODE VSTK_PRTOPO_MasterFillRealTimeBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                    const Mac* destination) {
  return VSTK_PRTOPO_FillRealTimeBackupPkt(body, length, branch, destination, kPrTopoRealTime);
}

STK_ERRCODE VSTK_PRTOPO_SlaveFillRealTimeBackupACKPktPro(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                         const Mac* destination) {
  return VSTK_PRTOPO_FillRealTimeBackupPkt(body, length, branch, destination, kPrTopoRealTimeAck);
}

// Serves both the sync and its acknowledgement. The acknowledgement returns the leaf's record as
// well, because the master reads the branch from its entry and compares the index with its own for
// that leaf.
STK_ERRCODE VSTK_PRTOPO_FillRealTimeBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                              const Mac* destination, u32 type) {
  if (body == nullptr || length == nullptr || destination == nullptr) return kNullArgument;
  const VSTK_PRTOPO_RM_UNIT_S* leaf = LeafRecord(branch);
  if (*length < kSyncCapacity || leaf == nullptr) return kFailed;
  // A sync reports the store's present break points, while an acknowledgement gives back the state
  // kept with the leaf.
  const i32 ring_state =
      type == kPrTopoRealTime ? static_cast<i32>(RingBreakWord(*g_pstPRTopoTotalInfo)) : leaf->RingState;
  VSTK_PRTOPO_FillSyncPktComInfo(&body->Data, destination, leaf->SyncIndex, ring_state);
  body->Data.Remote.RemoteUnitInfo[0] = *leaf;
  return Finish(body, type, SetEntryCount(body->Data.Remote, 1), length);
}

STK_ERRCODE VSTK_PRTOPO_FillSyncPktComInfo(VSTK_PRTOPO_SYNC_DATA_S* data, const Mac* destination, u32 index,
                                           i32 ring_state) {
  if (data == nullptr || destination == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  data->DestMAC = *destination;
  VSTK_PRTOPO_FillLocalMAC(&data->SrcMAC);
  data->SyncPktIndex = index;
  data->RingState = ring_state;
  // The receiver drops a sync that lists its MAC in neither parent record, so the master must hold
  // the other parent's record before its syncs are heard.
  for (auto [position, unit] : ParentUnits(*store)) data->ParentUnitInfo[position] = unit;
  return kOk;
}

// The body is held in wire order.
void VSTK_PRTOPO_TopoSyncPktHostToNet(VSTK_PRTOPO_SYNC_PKT_S* /*body*/) {}
// The receive path calls this before it reads any field, and its counterpart runs after the last
// field is written. A conversion added to one needs its inverse in the other.
void VSTK_PRTOPO_TopoSyncPktNetToHost(VSTK_PRTOPO_SYNC_PKT_S* /*body*/) {}

}  // namespace swarm
