#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

// Names the standby to every member, and carries each member's acknowledgement back.
struct STK_PRO_STANDBY_DESIGNATE_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 IsAck;    // pro::DesignateKind
  be32 StackId;  // this and the next two: the standby, or the sender of an acknowledgement
  be32 SlotId;
  swarm::Mac Mac;
  u8 Reserved1[2];
  be32 IsDelayVote;  // 1 during an in-service upgrade
  u8 Reserved2[20];
};
static_assert(sizeof(STK_PRO_STANDBY_DESIGNATE_PKT_S) == 216);
static_assert(offsetof(STK_PRO_STANDBY_DESIGNATE_PKT_S, IsDelayVote) == 0xC0);

// On the master.
STK_API void STK_PRO_StandbyDesignatedCheck();
STK_API STK_ERRCODE STK_PRO_StandbyDesignatedCheckFurther();
// 1 when some member has not acknowledged.
STK_API u32 STK_PRO_ReSendStandbyDesignate();
STK_API STK_ERRCODE STK_PRO_GetStanbyStackId(u32* stack_id);
STK_API STK_ERRCODE STK_PRO_SendStandbyDesignatePacket();
STK_API STK_ERRCODE STK_PRO_SendBoardSlave2StandBy();
// kOk when the packet goes on to ordinary processing, kFailed when the master has consumed or dropped it.
STK_API STK_ERRCODE STK_PRO_RecvSelfMsgStandbyDesignateProc(STK_CTRL_WORD_S* ctrl);

STK_API STK_ERRCODE STK_PRO_RecvStandbyDesignateProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_SlaveRcevStandbyDesignateProc(STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_PRO_SendStandbyDesignateAck();
// From the second main board to the first.
STK_API STK_ERRCODE STK_PRO_SendStandbyDesignateAck2Master();

// Whether the host runs an in-service upgrade.
STK_API u32 STK_PRO_IsISSU();
// 1 to designate now, 0 to keep waiting.
STK_API u32 STK_PRO_IssuDelayVoteStandbyCheck();
STK_API STK_ERRCODE STK_PRO_ClearDelayVoteStandbyFlag();

namespace pro {

enum DesignateKind : u32 { kDesignate = 1, kDesignateAck = 2 };

inline constexpr char kIssuKey[] = "isISSU";

// A standby that its master has counted lost, while it still hears the master, steps down to slave before it reports
// itself again, so that the master takes it back as a slave and has one standby still, the one that it names next.
// kFailed on a switch that is not standby, or on the second main board of a chassis.
STK_ERRCODE StepDownAsLost();

// The master of a side whose upgrade has just ended has every member of its stack: the old master, the last to join,
// has ended its part. The wait that lets a stack settle before its first designation counts as served, so that the
// master names its standby at once, as a side of more than one member has one already: a lone side's master, as a
// parent of a fabric or a member of a stack of two, would otherwise be lost with no standby for two minutes more, and
// every leaf and member with it.
void ServeDesignationDelay();

// A running master names that member its standby in place of the one that it has, which steps down to slave as it
// hears the designation; the new standby asks for the stack's backup as any standby does. Whether the designation
// went out for that member: not on a switch that is no running master, for itself, for a member that does not run,
// nor while an in-service upgrade gets the previous standby back.
bool DesignateStandby(u32 stack_id);

}  // namespace pro

}  // namespace swarm
