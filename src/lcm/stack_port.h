#pragma once

#include "cfg/ports/interface_name.h"
#include "lcm/member_port.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {

namespace lcm {

// The third stack-port record lists every port that is in stack mode, whatever its logical port.
inline constexpr u32 kStackModeRecord = 3;

// STPBlockState and SrcModBlockState.
enum BlockState : u32 { kUnblocked = 0, kBlocked = 1 };

// NbrInfoAckFlag: the report that the master's topology has yet to confirm.
enum PendingReport : u32 { kNoReportPending = 0, kFoundPending = 1, kLostPending = 2 };

}  // namespace lcm

// One logical stack port.
struct STK_LCM_STACKPORT_S {
  u32 ProState;
  u32 LinkState;
  u32 STPBlockState;
  u32 SrcModBlockState;
  u32 SrcModBlockSrcSlot;  // the member whose traffic is dropped; 0 for all or none
  u32 MemberPortNum;       // as configured: it also counts ports that were refused at start-up
  u32 ProUpMemberPortNum;
  u32 PhyUpMemberPortNum;
  u32 HelloOverTimeCnt;  // 500 ms periods without a hello
  u32 HelloSndCnt;
  u32 HelloRecvCnt;
  u32 NbrInfoAckFlag;
  u32 LinkCheckOk;  // 1 until a miscabling has been reported
  u32 PeerStackId;  // from the last accepted detect
  u32 PeerStackPort;
  STK_PANEL_PORT RecvHelloPort;  // kInvalidPort before the first hello
  u32 PortEventNum;
  u32 NbrChgCnt;      // hellos in a row from another MAC than the neighbour's
  u32 ModCompatDown;  // held down until the peer runs software with compatible module IDs
  u32 PeerVersion;
  u8 SpeedDiffAlarm;
  u8 SinglePortAlarm;
  u8 HashType;  // of the trunk; 0 for the default
  u8 EnhHashMode;
  u8 EnhHashOffset;
  STK_LCM_PORT_EVENT_S* EventHead;
  STK_LCM_PORT_EVENT_S* EventTail;
  STK_LCM_MEMPORT_S* MemberHead;
  STK_LCM_MEMPORT_S* MemberTail;
};

namespace lcm {

inline auto Members(const STK_LCM_STACKPORT_S& port, u32 limit = kMaxStackModePorts) {
  return MembersFrom(port.MemberHead, limit);
}

// These two keep head and tail right and leave MemberPortNum to the caller.
void AppendMember(STK_LCM_STACKPORT_S& port, STK_LCM_MEMPORT_S& member);
void UnlinkMember(STK_LCM_STACKPORT_S& port, const STK_LCM_MEMPORT_S& member);

using PortName = cfg::PortName;

// The interface name of a panel port as it is shown on that member.
inline PortName MemberPortName(STK_PANEL_PORT port, u32 stack_id) { return {port, stack_id}; }
PortName StackPortName(u32 stack_id, u32 stack_port);    // "Stack-Port1/2"
PortName StackPortNumber(u32 stack_id, u32 stack_port);  // "1/2"

}  // namespace lcm

}  // namespace swarm
