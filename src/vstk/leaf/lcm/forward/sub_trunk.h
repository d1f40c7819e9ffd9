#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_PARENTMODE_INFO;

// While a unit reaches both parents, each parent's module IDs leave by the sub-trunk of its own logic port.
// `change` is a leaf::RouteChange; `parents` are the records of both logic ports.

STK_API STK_ERRCODE VSTK_RMLCM_SetSubTrunkAndRouteTable(STK_PANEL_PORT panel_port, u32 change);
// The first member of a logic port moves the routes of both parents; later ones only join.
STK_API STK_ERRCODE VSTK_RMLCM_AddSubTrunk(STK_PANEL_PORT panel_port, u8 logic_port,
                                           const VSTK_RMLCM_PARENTMODE_INFO* parents);
// The last member of a logic port moves them back; earlier ones only leave.
STK_API STK_ERRCODE VSTK_RMLCM_DelSubTrunk(STK_PANEL_PORT panel_port, u8 logic_port,
                                           const VSTK_RMLCM_PARENTMODE_INFO* parents);
STK_API STK_ERRCODE VSTK_RMLCM_AddSubTrunkByLogicPort(u8 unit, u8 logic_port,
                                                      const VSTK_RMLCM_PARENTMODE_INFO* parents);
STK_API STK_ERRCODE VSTK_RMLCM_DelSubTrunkByLogicPort(u8 unit, u8 logic_port,
                                                      const VSTK_RMLCM_PARENTMODE_INFO* parents);
// Takes a port that lost its link out of its sub-trunk at once. The routes follow when its protocol goes down.
STK_API STK_ERRCODE VSTK_RMLCM_DelSubtrunk4PhyDown(STK_PANEL_PORT panel_port);
// Sets both sub-trunks, and only while both logic ports are up.
STK_API STK_ERRCODE VSTK_RMLCM_SetSubTrunkHash(u8 logic_port, u8 unit, u32 hash_mode);

}  // namespace swarm
