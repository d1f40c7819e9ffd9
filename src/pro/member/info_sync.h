#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/stack/member_record.h"

namespace swarm {

// The master's member records, repeated until every member has acknowledged the serial number in Ctrl.
struct STK_PRO_INFO_SYN_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  STK_PRO_SWITCH_INFO_S Members[kMaxMembers];  // member ID - 1
};
static_assert(sizeof(STK_PRO_INFO_SYN_PKT_S) == 4396);

struct STK_PRO_INFO_SYN_ACK_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackId;
};
static_assert(sizeof(STK_PRO_INFO_SYN_ACK_PKT_S) == 176);

STK_API STK_ERRCODE STK_PRO_SendStkInfoSynReport();
STK_API STK_ERRCODE STK_PRO_StkInfoSyncAckCheck();
// Makes every member's acknowledgement due again. Only a running master does.
STK_API STK_ERRCODE SKT_PRO_ClearStkInfoSynFlag();

namespace pro {

// From another thread, which may not write the member records: the protocol thread clears every acknowledgement at its
// next step, so that the master sends the members' list again.
void SendMembersAgain();

// A step of the protocol thread: the topology's neighbour tables that the last members' list could not take while the
// link thread changed the units, taken now if the units hold still.
void RetryTopologyTables();

}  // namespace pro

STK_API STK_ERRCODE STK_PRO_RecvStkInfoSynProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_SendStkInfoSynAck();
STK_API STK_ERRCODE STK_PRO_RecvStkInfoSynAck(void* packet, u32 length);

}  // namespace swarm
