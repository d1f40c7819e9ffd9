#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_DETECT_PKT_S;
struct VSTK_RMLCM_LOGIC_PORT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// Passes when the receiving member is on its parent's logic port. Otherwise moves it there and fails, so that the
// parent's next request arrives on the right one.
STK_API STK_ERRCODE VSTK_RMLCM_CompFirstUpPort(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body);
// Moves a member to the tail of another chain. The bare "all processed" reason means that it is there already.
STK_API STK_ERRCODE VSTK_RMLCM_LogportChange(STK_PANEL_PORT panel_port, u32 logic_port);
// Unlinks the member and lowers MemberNum.
STK_API STK_ERRCODE VSTK_RMLCM_DeletePortFromLink(STK_PANEL_PORT panel_port, VSTK_RMLCM_LOGIC_PORT_S* port,
                                                  VSTK_RMLCM_MEMBER_PORT_S** member);

}  // namespace swarm
