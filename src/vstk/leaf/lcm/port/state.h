#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_DETECT_PKT_S;
struct VSTK_RMLCM_MEMBER_PORT_S;

// Joins a protocol-up member to the trunk and reports it up, or takes that back, as the parent's request says.
STK_API void VSTK_RMLCM_PortStateChg(const VSTK_DETECT_PKT_S* request, VSTK_RMLCM_MEMBER_PORT_S* member);
// Fails when the parent blocks its port; a member that was reported up is reported down first.
STK_API STK_ERRCODE VSTK_RMLCM_ConfirmPeerBlockState(const VSTK_DETECT_PKT_S* request,
                                                     VSTK_RMLCM_MEMBER_PORT_S* member);
// Redoes the flood block and the routes for a member that is going down.
STK_API STK_ERRCODE VSTK_RMLCM_PortProChgProc(VSTK_RMLCM_MEMBER_PORT_S* member);
// Moves the routes of the member's unit when the unit gained its first or lost its last protocol-up member.
STK_API STK_ERRCODE VSTK_RMLCM_RouteTableProc(VSTK_RMLCM_MEMBER_PORT_S* member, u32 unused);
// *change is a leaf::UnitChange.
STK_API STK_ERRCODE VSTK_RMLCM_SetUintLinkState(STK_PANEL_PORT panel_port, u32 state, u32* change);

namespace leaf {

enum UnitChange : u32 { kUnitUnchanged = 1, kUnitTurnedUp = 2, kUnitTurnedDown = 3 };

}  // namespace leaf

}  // namespace swarm
