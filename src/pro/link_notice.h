#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

namespace lcm {
struct DelAlonePayload;
}

// Posts {type, payload length, payload} to the link manager. A full queue loses it silently.
STK_API STK_ERRCODE STK_PRO_SendTreadMsg(const void* data, u32 length, u32 module);

// The notices: none overtakes the work on the link manager's records below that waits for room in its queue; while
// some waits, a notice is lost as one that the full queue refused (kProSendFailed).
// Sends the record of the member that an information report names.
STK_API STK_ERRCODE STK_PRO_StkInfoNotifyMsg(const STK_CTRL_WORD_S* report);
STK_API STK_ERRCODE STK_PRO_StateChangeNotifyMsg(u32 new_state, u32 old_state);
STK_API STK_ERRCODE STK_PRO_NotifySlaveToMaster();
STK_API STK_ERRCODE STK_PRO_NoticeNbrLostToLCM(const lcm::DelAlonePayload* member);

namespace pro {

// STK_PRO_StkInfoNotifyMsg for a caller that has no report.
STK_ERRCODE NotifyLinkManagerOf(u32 stack_id);

// Work on the link manager's records, which the link thread does in the order posted, after what the protocol posted
// before: STK_LCM_SetPortProStateDown, STK_LCM_SetAllTopoSyncAckFlag(flag), STK_LCM_ClearNbrInfoAckFlag,
// STK_LCM_SetLocalStackID(id) followed by a detect and a hello, parent::FindLeavesAgain, the number of the last
// topology taken set to 0, and STK_LCM_RefreshISSUStateFlag(value). Work that the link manager's queue has no room for
// waits, and is posted again, ahead of any asked after it, at the protocol's next tick (kProSendFailed meanwhile).
STK_ERRCODE AskLinkManagerToDropStackPorts();
STK_ERRCODE AskLinkManagerToMarkTopologyAcks(u32 flag);
STK_ERRCODE AskLinkManagerToClearNbrInfoAcks();
STK_ERRCODE AskLinkManagerToTakeStackId(u32 id);
STK_ERRCODE AskLinkManagerToFindLeavesAgain();
STK_ERRCODE AskLinkManagerToForgetTopoSeq();
STK_ERRCODE AskLinkManagerToRefreshIssuState(u32 value);

// A tick of the protocol's thread: the work above that is still waiting for room, posted in the order asked.
void PostOwedLinkWork();

}  // namespace pro

}  // namespace swarm
