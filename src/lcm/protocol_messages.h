#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/wire.h"

namespace swarm {

// A message on the link manager's message queue, behind the 8-byte queue head. The payload follows.
struct STK_PRO_LCM_MSG_S {
  be32 MsgType;  // STK_LCM_MSG_TYPE_E
  be32 PayloadLen;
};

namespace lcm {

struct StateChangePayload {
  be32 StackId;
  be32 OldState;
  be32 NewState;
};
static_assert(sizeof(StateChangePayload) == 12);

struct SlaveToMasterPayload {
  be32 MasterStackId;
  be32 MasterSlot;
  Mac MasterMac;
  u8 Reserved[2];
};
static_assert(sizeof(SlaveToMasterPayload) == 16);

struct DelAlonePayload {
  be32 StackId;
  swarm::Mac Mac;
  u8 Reserved[10];
};
static_assert(sizeof(DelAlonePayload) == 20);

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_RcvStkInfo(void* payload);         // a STK_PRO_SWITCH_INFO_S
STK_API STK_ERRCODE STK_LCM_RcvStkStateChange(void* payload);  // a StateChangePayload
STK_API STK_ERRCODE STK_LCM_RcvSlaveToMaster(void* payload);   // a SlaveToMasterPayload
STK_API STK_ERRCODE STK_LCM_RcvTopoSync2Slave(void* unused);
STK_API STK_ERRCODE STK_LCM_NbrLostDelAlone(void* payload);  // a DelAlonePayload

namespace lcm {

// The protocol's work on this thread's records, each payload a be32: the stack ports taken down in a configuration
// clash, every topology unit's acknowledgement flag set to the payload, the stack ports' neighbour reports no longer
// waiting for an acknowledgement, the member's new stack ID taken and sent in a detect and a hello, a parent's links
// to its leaves reported found again (parent::FindLeavesAgain), the number of the last topology taken set to 0, the
// designation's delay-vote flag set to the payload (STK_LCM_RefreshISSUStateFlag).
STK_API STK_ERRCODE RecvClashPortsDown(void* payload);
STK_API STK_ERRCODE RecvTopoSyncAckFlags(void* payload);
STK_API STK_ERRCODE RecvClearNbrInfoAcks(void* payload);
STK_API STK_ERRCODE RecvTakeStackId(void* payload);
STK_API STK_ERRCODE RecvFindLeavesAgain(void* payload);
STK_API STK_ERRCODE RecvForgetTopoSeq(void* payload);
STK_API STK_ERRCODE RecvIssuState(void* payload);

}  // namespace lcm

}  // namespace swarm
