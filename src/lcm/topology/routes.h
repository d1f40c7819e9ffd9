#pragma once

#include "base/packet.h"
#include "base/panel_port.h"
#include "base/wire.h"
#include "lcm/topology/table.h"

namespace swarm {

// Every table of out ports here has lcm::kRouteTableSize entries, by destination stack ID.

// Works out the out port toward each member and, in a ring, the block sources in `result`.
STK_API STK_ERRCODE STK_SetSlotPortTable(const lcm::TopoNode* units, lcm::TopoResult* result, u32* out_ports);
STK_API STK_ERRCODE STK_Set2470SlotPortTable(const lcm::TopoNode* units, lcm::TopoResult* result, u32* out_ports);
STK_API STK_ERRCODE STK_SetSlotPortTableSetBlock(u32 ring_size, u32 farthest, u32 hop, u32 net, u32 stack_port,
                                                 lcm::TopoResult* result, const lcm::TopoNode* unit);

// Programs the destinations whose out port differs, and stores them in `current`.
STK_API STK_ERRCODE STK_SetRouteTable(const u32* wanted, u32* current);
STK_API STK_ERRCODE STK_SetTorRouteTable(u32 destination, u32 old_port, const u32* wanted);

namespace lcm {

inline constexpr u32 kPortSplitEvent = 6;

// What has happened to the port, for STK_UpdataRouteTablebyPannelPort.
enum RouteUpdate : u32 { kRoutePortUp = 1, kRoutePortDown = 2 };

// The routes as the chip holds them; all 0 when it cannot be read.
struct ChipRoutes {
  u32 Out[kMaxMembers];
  u32 To(u32 member) const { return Out[member - 1]; }
};
ChipRoutes ReadChipRoutes();

// Every 4 s on the link thread: the routes of the route table that could not be added, or only for some of their
// destination's module IDs, added again, each less often while it fails.
void AddRoutesNotAdded();

}  // namespace lcm

// A port event's work: a split clears the chip's module-to-trunk map, so it is written again. On the link manager's
// thread, which programs the routes, or in the start.
STK_API STK_ERRCODE STK_LCM_RefreshRouteTable(u32 unit, u32 port, u32 event);

namespace lcm {

// The port manager's port-event callback: it posts a split to the link manager's thread, which writes the map again
// (STK_LCM_RefreshRouteTable). Before that thread has its queue the start is still under way, and it writes the map
// itself.
STK_ERRCODE PostPortEvent(u32 unit, u32 port, u32 event);

STK_API STK_ERRCODE RecvPortEvent(void* payload);  // a CallbackEvent (lcm/queues.h)

}  // namespace lcm
// For the one device type that routes by port rather than by trunk.
STK_API STK_ERRCODE STK_UpdataRouteTablebyPannelPort(STK_PANEL_PORT port, u32 update);
// For the device types whose module IDs follow from the stack ID.
STK_API STK_ERRCODE STK_LCM_Refrash2480ForTbl(u32 destination);

}  // namespace swarm
