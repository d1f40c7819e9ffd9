#pragma once

#include "base/codes.h"
#include "pub/fabric/packets/ping.h"
#include "pub/mng/reply.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// The management process starts a series.
struct VSTK_PRLCM_PING_REQ_S {
  pub::RequestContext Context;
  be32 PanelPort;  // this and the two selectors are 0 for all
  be32 DestId;
  be32 SrcId;
  u8 Reserved1[4];
  be32 PingKind;  // vstk::PingKind
  u8 Reserved2[4];
  be32 Count;
  be32 FabricPort;
  be32 StackPort;
  u8 Reserved3[16];
};
static_assert(sizeof(VSTK_PRLCM_PING_REQ_S) == 80);
static_assert(offsetof(VSTK_PRLCM_PING_REQ_S, Count) == 0x34);

struct VSTK_PRLCM_PING_CANCEL_S {
  pub::RequestContext Context;
  be32 CancelWord;
};

// The fields of a pub::Reply.
struct VSTK_PRLCM_PING_REPORT_S {
  be32 Serial;
  be32 Path[vstk::kPingPathSize];
  be32 HopCount;
  be32 IntervalMs;
  be32 NoAnswer;
  be32 PingKind;
};
static_assert(sizeof(VSTK_PRLCM_PING_REPORT_S) == 156);

// All zeros when idle. All but the serials and the kind is from the last acknowledgement.
struct VSTK_PRLCM_PING_STATE_S {
  u32 Serial;  // of the next request, and of the report being made
  u32 AckFlag;
  u32 EndSerial;
  u32 IntervalMs;
  u32 Path[vstk::kPingPathSize];
  u32 HopCount;
  u32 CancelWord;
  u32 AckSerial;
  u32 PingKind;
};

STK_API VSTK_PRLCM_PING_REQ_S g_stPingInfo;
STK_API VSTK_PRLCM_PING_STATE_S g_stPingLcmLocalInfo;

STK_API STK_ERRCODE VSTK_PRLCM_RecvMngPingMsg(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvMngPingCancleMsg(void* message, u32 length);
// Once a second: sends the next request and reports on the last.
STK_API STK_ERRCODE VSTK_PRLCM_PingTimerProc();
STK_API STK_ERRCODE VSTK_PRLCM_SendMngPingMsg(u32 no_answer);

STK_API STK_ERRCODE VSTK_PRLCM_SendPingReq();
STK_API STK_ERRCODE VSTK_PRLCM_SendStackPingReq();
STK_API STK_ERRCODE VSTK_PRLCM_SendStackPingReqToParent();
STK_API STK_ERRCODE VSTK_PRLCM_SendStackPingReqToRemote();
STK_API STK_ERRCODE VSTK_PRLCM_SendUnicastPingReq();
STK_API STK_ERRCODE VSTK_PRLCM_RecvPingAck(void* packet, u32 length);

STK_API STK_ERRCODE VSTK_PRLCM_RecvStackPingReq(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvUnicastPingReq(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvStackPingReqFromRemote(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvUnicastPingReqFromRemote(void* packet, u32 length);
// These update the request in place and send it back as a packet of `type`.
STK_API STK_ERRCODE VSTK_PRLCM_SendStackPingAck(VSTK_PRLCM_PING_BODY_S* request, const STK_LCM_MEMPORT_S* member,
                                                u32 type);
STK_API STK_ERRCODE VSTK_PRLCM_SendUnicastPingAck(VSTK_PRLCM_PING_BODY_S* request, const STK_LCM_MEMPORT_S* member,
                                                  u32 type);

}  // namespace swarm
