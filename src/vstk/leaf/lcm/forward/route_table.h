#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_PARENTMODE_INFO;
struct VSTK_RMLCM_ROUTE_UPDATE_S;

// A running leaf hands most of this work to the protocol thread. `change` is a leaf::RouteChange.

// Does nothing except on a tor leaf of the model that routes by override.
STK_API STK_ERRCODE VSTK_RMLCM_UpdateRouteTableByPannelPort(STK_PANEL_PORT panel_port, u32 change);
// Redoes the port's routes in the calling thread.
STK_API STK_ERRCODE VSTK_RMLCM_UpdateRouteTablePro(STK_PANEL_PORT panel_port, u32 change);
// The parents' routes and overrides of a port whose unit reaches both.
STK_API STK_ERRCODE VSTK_RMLCM_UpdateDoubleRouteTable(STK_PANEL_PORT panel_port, u32 change);
// Has the port's routes to everything but the parents redone, now or by message.
STK_API STK_ERRCODE VSTK_RMLCM_NotifyRemRouteTable(STK_PANEL_PORT panel_port, u32 change,
                                                   const VSTK_RMLCM_PARENTMODE_INFO* parents);
STK_API STK_ERRCODE VSTK_RMLCM_SetRemoteRouteTable(STK_PANEL_PORT panel_port, u32 change, const u32* parent_mods,
                                                   u32 count);
// Two chips: moves a unit's routes between its inner and outer trunk. `move` is a vstk::RouteMove.
STK_API STK_ERRCODE VSTK_RMLCM_UpdateRouteTableByChip(u32 unit, u32 move);
// Fails when the message could not be queued.
STK_API STK_ERRCODE VSTK_RMLCM_NotifyUpdateRouteTable(const VSTK_RMLCM_ROUTE_UPDATE_S* update);

}  // namespace swarm
