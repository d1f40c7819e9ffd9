#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_DETECT_PKT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

STK_API STK_ERRCODE VSTK_RMLCM_RecvDetectReq(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMLCM_RecvDetectAck(void* packet, u32 length);
// Echoes a parent's request with the member's verdict.
STK_API STK_ERRCODE VSTK_RMLCM_SendDetectAck(const VSTK_DETECT_BODY_S* body, const VSTK_RMLCM_MEMBER_PORT_S* member);
// 1 when a parent's request gets no answer: the link is down, the port conflicts, or the parent is of the other kind.
STK_API u32 VSTK_RMLCM_IsIgnoreDetectPkt(const VSTK_RMLCM_MEMBER_PORT_S* member, u32 peer_device_type);
// Records whether the parents are chassis or boxes, until the negotiation finishes.
STK_API STK_ERRCODE VSTK_RMLCM_SavePeerDevInfo(u32 peer_device_type);
// Logs the member's first request.
STK_API void VSTK_RMLCM_PrintRecvDetect(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body,
                                        const VSTK_RMLCM_MEMBER_PORT_S* member);
// Always 1.
STK_API u32 VSTK_RMLCM_CheckParentType();

}  // namespace swarm
