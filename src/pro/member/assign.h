#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pro/member/id_allocation.h"
#include "pub/stack/member_record.h"

namespace swarm {

namespace pro {

enum AssignType : u32 { kAssign = 1, kAssignAck = 2, kInfoRefreshAck = 3 };

// IDs with which the master refuses a switch.
inline constexpr u32 kRefusedNoRoom = 0;
inline constexpr u32 kRefusedNoParentModel = 100;

// A running member that reports itself again as a joining one takes the ID that the master's next assign gives it.
void ExpectAssignOfAnyId();

}  // namespace pro

struct STK_PRO_ASSIGN_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 AssignType;  // pro::AssignType
  be32 StackId;
  swarm::Mac Mac;  // the member's
  u8 Reserved1[2];
  be32 ModNum;
  be32 ModId[pro::kModIdsPerAssign];
  u8 ErrorDownFlag;  // pro::ErrorDownReason of a refusal
  u8 UpgradeState;   // the sender's
  u8 Reserved2[6];
};
static_assert(sizeof(STK_PRO_ASSIGN_PKT_S) == 212);
static_assert(offsetof(STK_PRO_ASSIGN_PKT_S, ErrorDownFlag) == 0xCC);

// On the master. An illegal ID is a refusal.
STK_API STK_ERRCODE STK_PRO_SendAssign(u32 stack_id, const Mac* mac);
// Repeats the assign to every member that has not acknowledged.
STK_API STK_ERRCODE STK_PRO_SendAssignAvailablity();
STK_API STK_ERRCODE STK_PRO_SendInfoRefreshAck(u32 stack_id, const Mac* mac);
STK_API STK_ERRCODE STK_PRO_RecvAssignACKProc(const STK_CTRL_WORD_S* ctrl);
// Lists the members' models in a text of 400 bytes.
STK_API STK_ERRCODE STK_PRO_GetAllDeviceType(const STK_PRO_SWITCH_INFO_S* records, char* text);

STK_API STK_ERRCODE STK_PRO_RecvAssignProc(void* packet, u32 length);
// kOk when the packet is for this member; otherwise it is relayed.
STK_API STK_ERRCODE STK_PRO_RecvAssignForwardPacketCheck(const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_PRO_SlaveRecvAssignFromMaster(const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_PRO_SendAssignAck();

}  // namespace swarm
