#pragma once

#include "base/packet.h"

namespace swarm {

// On cell-fabric devices both ends of a cable agree to turn their ports into stack ports before the link comes up.

struct STK_LCM_MEMPORT_S;

namespace lcm {

struct DetectBody;

enum NegotiationMessage : u32 {
  kNegMsgStart = 1,
  kNegMsgStartAck = 2,
  kNegMsgTypeChange = 3,
  kNegMsgTypeChangeAck = 4,
  kNegMsgWork = 5,
  kNegMsgWorkAck = 6,
};

struct NegotiationBody {
  be32 MsgType;
  be32 PanelPort;
  be32 NegStartFlag;
  be32 DelayTimerFlag;
  be32 DelayTimerCnt;
  be32 FailureTimerFlag;
  be32 FailureTimerCnt;
  be32 NegTimeCnt;
  Mac StackMac;
  u8 Reserved[234];
};

struct NegotiationPacket {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  NegotiationBody Body;
};
static_assert(sizeof(NegotiationPacket) == 0x1BC);
static_assert(offsetof(NegotiationPacket, Body.StackMac) == 0xCC);

inline constexpr STK_ERRCODE kStillNegotiating = 0x62;

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_SendPortNegoMsg(u32 type, const STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_RecvPortNegoMsg(void* packet, u32 length);

STK_API STK_ERRCODE STK_LCM_ProcStartPortNegoMsg(void* packet);
STK_API STK_ERRCODE STK_LCM_ProcStartPortNegoAckMsg(void* packet);
STK_API STK_ERRCODE STK_LCM_ProcPortTypeChgMsg(void* packet);
STK_API STK_ERRCODE STK_LCM_ProcPortTypeChgAckMsg(void* packet);
STK_API STK_ERRCODE STK_LCM_ProcPortNegoWorkMsg(void* packet);
STK_API STK_ERRCODE STK_LCM_ProcPortNegoWorkAckMsg(void* packet);

// 1 when this end drives the handshake.
STK_API u32 STK_LCM_IsHigherLinkNegoState(u32 peer_stack_id, const Mac* peer_mac);
// Both take a received detect, and give 0 when the port may come up.
STK_API STK_ERRCODE STK_LCM_IsLinkNegoReady(const STK_LCM_MEMPORT_S* member, void* packet);
STK_API STK_ERRCODE STK_LCM_CheckLinkNegoState(STK_LCM_MEMPORT_S* member, void* packet, const lcm::DetectBody* detect);

// Every 500 ms.
STK_API STK_ERRCODE STK_LCM_CheckLinkNegTimer(STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_ResendPortNegoMsg(const STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_CheckLinkNegoTime(STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE STK_LCM_PortUpdateWaitTime(STK_LCM_MEMPORT_S* member);

// Abandons a negotiation: the port becomes a blocked Ethernet port again.
STK_API void STK_InitPortNegoInfo(STK_LCM_MEMPORT_S* member);

}  // namespace swarm
