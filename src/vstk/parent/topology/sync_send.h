#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

struct VSTK_PRTOPO_SYNC_DATA_S;
struct VSTK_PRTOPO_SYNC_PKT_S;
struct VSTK_PRTOPO_TOTAL_INFO_S;

// Take a new index and start waiting for the acknowledgement; the caller sends. They fail with nobody to send to.
STK_API STK_ERRCODE VSTK_PRTOPO_MasterStartBatchBackupSync();
STK_API STK_ERRCODE VSTK_PRTOPO_MasterStartRealTimeSync(u32 branch);

// Send out of both stack ports, and succeed when either did. Only the master sends syncs, only the other acknowledges.
STK_API STK_ERRCODE VSTK_PRLCM_TopoBatchBackupPkt(const Mac* destination, u32 is_ack);
STK_API STK_ERRCODE VSTK_PRLCM_TopoRealBackupPkt(u32 branch, const Mac* destination, u32 is_ack);

// `length` is the capacity going in and the filled bytes coming out.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_MasterFillBatchBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length,
                                                             const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_MasterFillRealTimeBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                                const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_SlaveFillBatchBackupACKPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length,
                                                               const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_SlaveFillRealTimeBackupACKPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                                  const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_MasterFillBatchBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length,
                                                         const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_MasterFillRealTimeBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                            const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_SlaveFillBatchBackupACKPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length,
                                                           const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_SlaveFillRealTimeBackupACKPktPro(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                                 const Mac* destination);
STK_API STK_ERRCODE VSTK_PRTOPO_FillRealTimeBackupPkt(VSTK_PRTOPO_SYNC_PKT_S* body, u32* length, u32 branch,
                                                      const Mac* destination, u32 type);
// Fills everything ahead of the leaves.
STK_API STK_ERRCODE VSTK_PRTOPO_FillSyncPktComInfo(VSTK_PRTOPO_SYNC_DATA_S* data, const Mac* destination, u32 index,
                                                   i32 ring_state);

STK_API void VSTK_PRTOPO_TopoSyncPktHostToNet(VSTK_PRTOPO_SYNC_PKT_S* body);
STK_API void VSTK_PRTOPO_TopoSyncPktNetToHost(VSTK_PRTOPO_SYNC_PKT_S* body);

namespace parent {

inline constexpr Mac kAnyParent = Mac::Broadcast();

// The `is_ack` of the two senders.
enum SyncDirection : u32 { kSendSync = 0, kSendAck = 1 };

// The word that the master's syncs carry as `RingState`: its break points while the parents form a ring.
u32 RingBreakWord(const VSTK_PRTOPO_TOTAL_INFO_S& store);
// On the master: a new batch sync, sent at once to the other parent. Fails with nobody to send to.
STK_ERRCODE StartAndSendBatch();
// Sends the batch that the master has just started.
STK_ERRCODE SendStartedBatch();
// The batch that the other parent has still not acknowledged after its counted resends, sent to it again under the next
// index, as the link manager numbers each resend of its topology anew. Its counter stays where the resends left it.
STK_ERRCODE SendBatchAnew(const Mac& parent);
// Whether SendBatchAnew has raised the batch's index since the batch was started.
bool IsBatchIndexRaisedByResends();
// On a parent that is not master: the acknowledgement that asks the master for its batch.
STK_ERRCODE AskForBatch();
// Whether the store's batch index is this board's own count from its batches as master, not yet replaced by the index
// of a batch that it took from another master since.
bool IsCountedBatchIndex();
// For a batch taken, and for a new store.
void ForgetCountedBatchIndex();

}  // namespace parent

}  // namespace swarm
