#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_PRPRO_SPLIT_NOTIFY_PKT_S;

// The parents have lost each other.
STK_API STK_ERRCODE VSTK_RMPRO_RecvSplitNotifyPkt(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_RecvChangeMasterPktFromOldStandby(const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify);
STK_API STK_ERRCODE VSTK_RMPRO_RecvLostStandbyPktFromOldMaster(const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify);
// Follows the new master and blocks the logic port toward the parent that is dropped.
STK_API STK_ERRCODE VSTK_RMPRO_RefreshMasterInfo(const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify);
// A logic port other than 1 and 2 means both.
STK_API STK_ERRCODE VSTK_RMPRO_SendSplitNotifyACKPkt(u32 ack_type, u32 logic_port,
                                                     const VSTK_PRPRO_SPLIT_NOTIFY_PKT_S* notify);

}  // namespace swarm
