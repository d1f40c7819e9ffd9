#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_DETECT_BODY_S;

namespace parent {

inline constexpr u32 kDetectIndexCount = 128;

// As the fabric port of a single request: tells the leaf to drop the link.
inline constexpr u32 kNoFabricPort = 0;
inline constexpr u32 kLinkDropSends = 2;

}  // namespace parent

// The next detect index of each chip port 1..128.
STK_API u32 g_auiAllPortIndex[parent::kDetectIndexCount];

// Every 500 ms, on every member port.
STK_API STK_ERRCODE VSTK_PRLCM_SendDetectReq();
// A single request. With `sends` above 1 the resend list repeats it.
STK_API STK_ERRCODE VSTK_PRLCM_PanelPortSendDetect(STK_PANEL_PORT port, u32 fabric_port, u32 sends);
STK_API STK_ERRCODE VSTK_PRLCM_FabricportSendDetect(u32 fabric_port, u32 sends);

STK_API STK_ERRCODE VSTK_PRLCM_SendDetectAck(const VSTK_DETECT_BODY_S* request, const STK_LCM_MEMPORT_S* member);
// Refuses a request that came in outside any fabric port.
STK_API STK_ERRCODE VSTK_PRLCM_SendDetectAckByPhyPort(STK_PANEL_PORT port, const VSTK_DETECT_BODY_S* request);

// Leaves *index alone for a port that has no counter.
STK_API void VSTK_PRLCM_GetDetectIndex(STK_PANEL_PORT port, u32* index);
// Warns when the acknowledgements lag.
STK_API STK_ERRCODE VSTK_PRLCM_CheckDetectIndex(STK_PANEL_PORT port, u32 acked_index, u32 protocol_state);
// Counts a periodic request and logs a port's first. `index` is the fabric port - 1.
STK_API void VSTK_PRLCM_PrtintSendDetect(u32 index, STK_LCM_MEMPORT_S* member, const VSTK_DETECT_BODY_S* body);

}  // namespace swarm
