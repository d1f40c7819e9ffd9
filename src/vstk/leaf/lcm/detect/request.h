#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// Sends a request on every member port. Every 500 ms.
STK_API STK_ERRCODE VSTK_RMLCM_SendDetectReq();
// Sends one request at once, and has it resent when `send_times` is above 1. Logic port leaf::kNoLogicPort tells
// the parent that the port has left. A failed send is only logged.
STK_API STK_ERRCODE VSTK_RMLCM_PanelPortSendDetect(STK_PANEL_PORT panel_port, u32 logic_port, u32 send_times);

// Describes the logic port's parent, whether or not its record is valid.
STK_API STK_ERRCODE VSTK_RMLCM_SetParInfo(u32 logic_port, VSTK_DETECT_BODY_S* body);
// Describes the member's chip unit, module ID and detect counters.
STK_API STK_ERRCODE VSTK_RMLCM_SetPanelPortInfo(const VSTK_RMLCM_MEMBER_PORT_S* member, VSTK_DETECT_BODY_S* body);
// Writes the port's detect index and advances it.
STK_API STK_ERRCODE VSTK_RMLCM_GetDetectIndex(STK_PANEL_PORT panel_port, VSTK_DETECT_BODY_S* body);
// Warns when an acknowledgement lags far behind the requests.
STK_API STK_ERRCODE VSTK_RMLCM_CheckDetectIndex(STK_PANEL_PORT panel_port, u32 acknowledged_index, u32 pro_state);
// Counts a request as sent and logs the member's first. `index` counts logic ports from 0.
STK_API void VSTK_RMLCM_PrtintSendDetect(u32 index, VSTK_RMLCM_MEMBER_PORT_S* member, const VSTK_DETECT_BODY_S* body);

namespace leaf {

inline constexpr u32 kDetectSendTimes = 2;
inline constexpr u32 kDetectSendTimesWhenBlocked = 3;

// Has the copies of requests that wait to be sent again name the master and standby that the link manager knows now.
// Before each pass of the resend list.
void ReviseRecordedRequests();

}  // namespace leaf

}  // namespace swarm
