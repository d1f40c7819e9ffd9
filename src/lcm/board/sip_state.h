#pragma once

#include "base/packet.h"
#include "base/panel_port.h"

namespace swarm {

// SIP ports are the member ports on a chassis's main control boards. The board master decides their state.

namespace lcm {

struct SipStateBody {
  be32 NetChip;
  be32 PanelPort;
  be32 LogicPort;  // stack port - 1
  be32 PortState;
  u8 Reserved[8];
};

// The state and its acknowledgement.
struct SipStatePacket {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  SipStateBody Body;
};
static_assert(sizeof(SipStatePacket) == 196);
static_assert(offsetof(SipStatePacket, Body.PortState) == 0xB8);

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_SendSipStateSynToBoardSlave(u32 net, u32 index, STK_PANEL_PORT port, u32 state);
STK_API STK_ERRCODE STK_LCM_RecvSipStateMsgFromBoardMaster(void* packet, u32 length);
STK_API STK_ERRCODE STK_LCM_SendSipStateAckMsgToBoardMaster(void* packet, const lcm::SipStateBody* state);
STK_API STK_ERRCODE STK_LCM_RecvSipStateAckMsgPro(void* packet, u32 length);
// No SIP port counts as shut down.
STK_API u32 STK_LCM_IsSipPortShutDown(u32 net, STK_PANEL_PORT port);

}  // namespace swarm
