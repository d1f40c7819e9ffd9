#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/types.h"
#include "base/wire.h"
#include "pub/fabric/packets/ping.h"
#include "pub/mng/reply.h"

namespace swarm {

struct VSTK_RMLCM_MEMBER_PORT_S;

// The management process's order.
struct VSTK_RMLCM_PING_INFO_S {
  pub::RequestContext Context;
  be32 PanelPort;  // 0 for every member
  be32 DestId;
  be32 SrcId;
  u8 Reserved1[4];
  be32 PingType;  // vstk::PingKind
  u8 Reserved2[4];
  be32 Count;
  be32 FabricPort;
  be32 StackPort;
  Mac SrcMac;
  u8 Reserved3[2];
  Mac DestMac;
  u8 Reserved4[2];
};
static_assert(sizeof(VSTK_RMLCM_PING_INFO_S) == 80);
static_assert(offsetof(VSTK_RMLCM_PING_INFO_S, Count) == 0x34);

// All zero while no ping runs. What describes the last acknowledgement is not cleared between the pings of a run.
struct VSTK_RMLCM_PING_LOCAL_S {
  u32 Serial;  // of the next request
  u32 AckFlag;
  u32 EndSerial;     // the number of pings plus 1
  u32 ResponseTime;  // milliseconds
  u32 Path[vstk::kPingPathSize];
  u32 HopCount;
  u32 AckSerial;
  u32 PingType;
};

STK_API VSTK_RMLCM_PING_INFO_S g_stRmPingInfo;
STK_API VSTK_RMLCM_PING_LOCAL_S g_stPingRmLcmLocalInfo;

// Starts a run, in place of any that is going on.
STK_API STK_ERRCODE VSTK_RMLCM_RecvMngPingMsg(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvMngPingCancleMsg(void* body);
// Once a second: sends a request and reports on the one before.
STK_API STK_ERRCODE VSTK_RMLCM_PingTimerProc();
STK_API STK_ERRCODE VSTK_RMLCM_SendPingReq();
STK_API STK_ERRCODE VSTK_RMLCM_SendStackPingReq();
STK_API STK_ERRCODE VSTK_RMLCM_SendStackPingReqToParent();
STK_API STK_ERRCODE VSTK_RMLCM_SendUnicastPingReq();
STK_API STK_ERRCODE VSTK_RMLCM_RecvPingAck(void* packet, u32 length);
// A late answer is reported as failed whatever `failed` says.
STK_API STK_ERRCODE VSTK_RMLCM_SendMngPingMsg(u32 failed);

// The answering side. The acknowledgements are built in the request's body, which they change.
STK_API STK_ERRCODE VSTK_RMLCM_RecvStackPingReq(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMLCM_SendStackPingAck(VSTK_PRLCM_PING_BODY_S* request,
                                                const VSTK_RMLCM_MEMBER_PORT_S* member);
STK_API STK_ERRCODE VSTK_RMLCM_RecvUnicastPingReq(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMLCM_SendUnicastPingAck(VSTK_PRLCM_PING_BODY_S* request);

}  // namespace swarm
