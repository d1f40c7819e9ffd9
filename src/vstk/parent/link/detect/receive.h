#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_DETECT_BODY_S;

// `packet` is always a detect packet's control block.

// Answers and checks a request. The second good one brings the protocol up, a later one the trunk.
STK_API STK_ERRCODE VSTK_PRLCM_RecvDetectReq(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvDetectAck(void* packet, u32 length);

STK_API STK_ERRCODE VSTK_PRLCM_DetectParaCheck(void* packet);
// Fails while the link is down, and for a new port while the adaptation thread is busy.
STK_API STK_ERRCODE VSTK_PRLCM_PortStateCheck(const STK_LCM_MEMPORT_S* member);
STK_API void VSTK_PRLCM_PrintRecvDetect(void* packet, const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member);
// Answers and takes the port down when the leaf port's configuration refuses the link.
STK_API STK_ERRCODE VSTK_PRLCM_PeerCfgCheck(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member, u32 fabric_port);

}  // namespace swarm
