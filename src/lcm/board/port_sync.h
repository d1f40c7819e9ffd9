#pragma once

#include "base/packet.h"

namespace swarm {

// The board master tells the board slave what it knows about a member port's far end.

struct STK_LCM_MEMPORT_S;
struct STK_LCM_STACKPORT_S;

namespace lcm {

enum PortSyncKind : u32 { kPortSyncNotify = 1, kPortSyncAck = 2 };

struct PortSyncBody {
  be32 Type;
  be32 NetChip;
  be32 StackPort;  // stack port - 1
  be32 PanelPort;
  be32 PeerChip;
  be32 PeerPort;
  be32 PeerDev;
  u8 Reserved[16];
};

struct PortSyncPacket {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  PortSyncBody Body;
};
static_assert(sizeof(PortSyncPacket) == 216);
static_assert(offsetof(PortSyncPacket, Body.PeerDev) == 0xC4);

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_SendPortInfoSyncMsg(const STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_RcvPortSyncInfo(void* packet, u32 length);
STK_API STK_ERRCODE STK_LCM_SlaveProcPortSyncInfo(STK_LCM_STACKPORT_S* record, void* packet);
STK_API STK_ERRCODE STK_LCM_RcvPortSyncInfoAck(void* packet);

}  // namespace swarm
