#pragma once

#include "base/codes.h"
#include "lcm/topology/unit.h"

namespace swarm {

namespace lcm {

enum TopologyType : u32 { kTopoUnknown = 0, kTopoLink = 1, kTopoRing = 2 };

// Order: how the local member faces the ring. It doubles as the stack port on the "order side".
enum RingOrder : u32 { kOrderUnknown = 0, kOrderAsMaster = 1, kOrderReversed = 2 };

// Tables by destination stack ID leave index 0 unused.
inline constexpr u32 kRouteTableSize = STK_MEMBER_NUM_MAX + 1;

// The link that came up last. Cell-fabric devices keep it closed in a ring of two.
struct LastLink {
  swarm::Mac PeerMac;
  u8 StackId;  // of the member that reported it
  u8 StackPort;
  swarm::Mac Mac;
  u8 PeerStackId;
  u8 PeerStackPort;
};
static_assert(sizeof(LastLink) == 16);

// What one calculation works out. It runs on a scratch copy, which replaces the table's when it succeeds.
struct TopoResult {
  u32 MasterStackId;
  u32 Order;
  u32 UnitNum[kStackPortCount];  // chain: units that way, the local one included; ring: members served that way
  u32 Reserved[2];
  u32 RingBlockSrcSlot[kStackPortCount];  // whose traffic is to be dropped; 0 for nobody's
  u32 TopoType;
};

}  // namespace lcm

struct STK_LCM_TOPO_TABLE_S : lcm::TopoResult {
  lcm::LastLink LastUpLink;
  // The stack port last handed to the chip for each destination; 0 unreachable. The chip's own routes can differ, as a
  // failed chip call is only logged: lcm::ReadChipRoutes reads them.
  u32 OutStackport[lcm::kRouteTableSize];
};

STK_API STK_LCM_TOPO_TABLE_S* g_pstLCMTopoTable;
STK_API STK_LCM_TOPO_TABLE_S* STK_LCM_GetRouteTableInfo();
// Fails while the type is neither link nor ring.
STK_API STK_ERRCODE STK_LCM_GetTopoType(u32* type);

}  // namespace swarm
