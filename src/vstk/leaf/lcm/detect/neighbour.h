#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_BODY_S;
struct VSTK_DETECT_PKT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// Makes the sender of an accepted request the neighbour of the receiving logic port.
STK_API STK_ERRCODE VSTK_RMLCM_GetNbrInfo(const VSTK_RMLCM_MEMBER_PORT_S* member, const VSTK_DETECT_BODY_S* body,
                                          const VSTK_DETECT_PKT_S* request);
// Takes down the members that are up toward another parent than the new one.
STK_API STK_ERRCODE VSTK_RMLCM_PreNbrFindProc(u32 logic_port, const VSTK_DETECT_BODY_S* body);
// Loses the old neighbour and finds the new one.
STK_API STK_ERRCODE VSTK_RMLCM_NbrChangeProc(u32 logic_port, const VSTK_DETECT_BODY_S* body);

}  // namespace swarm
