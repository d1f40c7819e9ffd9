#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_LOCAL_INFO_S;
struct STK_LCM_MEMPORT_S;

// Takes a protocol-up member port out of the protocol and the chip. With the last one the neighbour is lost.
STK_API STK_ERRCODE STK_MemPortQuitPro(STK_LCM_MEMPORT_S* member, u32 net, u8 stack_port);
// The chip's share of it; the port is already blocked.
STK_API void STK_PanelPortQuitProcess(const STK_LCM_MEMPORT_S* member, u8 stack_port);
// Stamps DownTime with the present time.
STK_API STK_ERRCODE STK_LCM_MemPortDownTime(STK_LCM_MEMPORT_S* member);

// Quits `first` and the member ports behind it.
STK_API STK_ERRCODE STK_SortAfterLogPortDown(u32 net, u8 stack_port, STK_LCM_MEMPORT_S* first);
// Takes both stack ports down at once, on a configuration conflict.
STK_API STK_ERRCODE STK_LCM_SetPortProStateDown();

namespace lcm {

// Clears what detects have taught a port that goes protocol-down, but for PeerPort and PeerStackID. CheckRet and
// DownReason stay too: they are read afterwards.
void ForgetPeer(STK_LCM_MEMPORT_S& member);

// The user log, event and troubleshooting item of a stack port whose last member port has gone down.
STK_ERRCODE AnnounceStackPortDown(const STK_LCM_LOCAL_INFO_S& local, u32 stack_port);

// The user log and event of a member port whose protocol has gone down.
void AnnounceMemberPortDown(STK_LCM_MEMPORT_S& member, u32 stack_id);

// The first steps for a port that the link thread learns is going away: its miscabling alarms end. False when its
// link is down already, or about to be processed as down.
bool PrepareLinkDown(STK_LCM_MEMPORT_S& member, u32 stack_port, u32 port);

}  // namespace lcm

}  // namespace swarm
