#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_PKT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// The chassis leaf's forms of the member-port procedures, over Eth-Trunks and parent boards.
STK_API void VSTK_RMLCM_ChassisLeafPortStateChg(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member);
STK_API STK_ERRCODE VSTK_RMLCM_ConfirmPeerChassisBlockState(const VSTK_DETECT_PKT_S* request,
                                                            VSTK_RMLCM_MEMBER_PORT_S* member);
STK_API STK_ERRCODE VSTK_RMLCM_ChassisLeafMemPortDownProc(VSTK_RMLCM_MEMBER_PORT_S* member, u32 logic_port);

}  // namespace swarm
