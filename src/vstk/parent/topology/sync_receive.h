#pragma once

#include "base/codes.h"

namespace swarm {

struct VSTK_PRTOPO_SYNC_DATA_S;
struct VSTK_PRTOPO_SYNC_PKT_S;

// Applies and acknowledges a sync, or takes an acknowledgement. A refused packet is kOk too.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_RecvTopoSyncPkt(VSTK_PRTOPO_SYNC_PKT_S* body);
// `alone_slots` has vstk::kMaxLeaves entries.
STK_API STK_ERRCODE VSTK_PRTOPO_RecvTopoSyncPkt(const VSTK_PRTOPO_SYNC_PKT_S* body, u32* alone_count, u32* alone_slots);

// kOk asks for an acknowledgement, also of a packet that was ignored or old.
STK_API STK_ERRCODE VSTK_PRTOPO_SlaveRecvBatchBackupPkt(const VSTK_PRTOPO_SYNC_DATA_S* data, u32* alone_count,
                                                        u32* alone_slots);
STK_API STK_ERRCODE VSTK_PRTOPO_SlaveRecvRealTimeBackupPkt(const VSTK_PRTOPO_SYNC_DATA_S* data, u32* branch,
                                                           u32* alone_flag, u32* alone_slot);
STK_API u32 VSTK_PRTOPO_CheckIfLocalIsInTheSyncPkt(const VSTK_PRTOPO_SYNC_DATA_S* data);

STK_API STK_ERRCODE VSTK_PRTOPO_MasterRecvBatchBackupACKPkt(const VSTK_PRTOPO_SYNC_DATA_S* data);
STK_API STK_ERRCODE VSTK_PRTOPO_MasterRecvRealTimeBackupACKPkt(const VSTK_PRTOPO_SYNC_DATA_S* data);

namespace parent {

// Whether this parent applies a batch that names it, as far as its own state goes.
bool TakesBatches();
// For a new store: no branch has taken a sync since a hand-over.
void ForgetSyncsSinceHandOver();
// For a parent unit deleted: the other parent's next syncs may be numbered from the start.
void ForgetIndexesOfSyncsTaken();

}  // namespace parent

}  // namespace swarm
