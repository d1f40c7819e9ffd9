#pragma once

#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

// The board slave of a chassis reports the physical changes of its member ports to the board master.

struct STK_LCM_STACKPORT_S;

namespace lcm {

enum PortStateReason : u32 { kPortStateChange = 1, kPortStateAck = 2 };
enum PhysicalChange : u32 { kWentDown = 1, kWentUp = 2 };

struct PortStateBody {
  be32 ReportReason;
  be32 NetChip;
  be32 StackPort;  // stack port - 1
  be32 PanelPort;
  be32 PhyPortStatus;
  u8 Reserved[8];
};

struct PortStatePacket {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  PortStateBody Body;
};
static_assert(sizeof(PortStatePacket) == 200);
static_assert(offsetof(PortStatePacket, Body.PhyPortStatus) == 0xBC);

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_SendPortStateInfo(u32 net, u32 index, STK_PANEL_PORT port, u32 change);
STK_API STK_ERRCODE STK_LCM_RcvPortStateInfo(void* packet, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvPortStateChg(STK_LCM_STACKPORT_S* record, const lcm::PortStateBody* report);
STK_API STK_ERRCODE STK_LCM_RcvPortStateChgAck(STK_LCM_STACKPORT_S* record, const lcm::PortStateBody* ack);

// Reports the stack port's up member ports to the management process again: the neighbour has a new stack ID.
STK_API STK_ERRCODE STK_LCM_ReportPortStateAgain(u8 stack_port, u32 stack_id);

}  // namespace swarm
