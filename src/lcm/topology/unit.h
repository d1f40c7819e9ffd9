#pragma once

#include <atomic>

#include "base/ranges.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {

inline constexpr u32 STK_MEMBER_NUM_MAX = kMaxMembers;

// One member of the stack as the topology knows it, and as a topology sync carries it.
struct STK_TOPO_UNIT_S {
  be32 StackId;
  be32 TopoSyncAckFlag;  // 1 once the member has acknowledged the last sync; always 1 in the local unit
  u8 ModId[3];
  u8 Visited;  // reached by the last calculation
  swarm::Mac Mac;
  u8 LinkTopoAlarm;
  u8 SyncEnableFlag;  // in the first unit of a sync: the master's fabric enable flag
  be32 SeqNum;        // in the local unit: the last sync sent, or applied
  STK_LCM_NBR_INFO_S NbrInfo;
  be32 LinkFiller[3];  // always 0; the links are in lcm::TopoNode
};
static_assert(sizeof(STK_TOPO_UNIT_S) == 92);
static_assert(offsetof(STK_TOPO_UNIT_S, Mac) == 12 && offsetof(STK_TOPO_UNIT_S, NbrInfo) == 24);

namespace lcm {

// A unit in the local list, whose head is the local member.
struct TopoNode : STK_TOPO_UNIT_S {
  TopoNode* Next;
  TopoNode* Link[kStackPortCount];  // by stack port - 1; set by the calculation
};

// One stack port of one unit.
struct UnitPort {
  u32 Net;
  u32 StackPort;
  TopoNode* Unit;
};

// The stack size at which both stack ports can lead to the same member.
inline constexpr u32 kPair = 2;

// Follows the links, leaving each unit by the stack port that it was not entered by.
template <class Node>
struct Walk {
  Node* Unit;  // null beyond the end of a chain
  u32 ExitPort;

  Node* Ahead() const { return Unit->Link[ExitPort - 1]; }
  const NeighbourPort& FarEnd() const { return Unit->NbrInfo.NetPort[ExitPort - 1]; }
  void Step() { *this = {Ahead(), OtherStackPort(FarEnd().NbrStackport)}; }
};

// Other threads walk the list without a lock. A node is linked in only once it is complete, by a release store, and a
// walk follows each link by an acquire load, so that a walker on a weakly ordered CPU that reaches a node also sees
// what the node holds.
inline TopoNode* NextOf(const TopoNode& unit) {
  return std::atomic_ref(const_cast<TopoNode*&>(unit.Next)).load(std::memory_order_acquire);
}
inline void LinkNext(TopoNode& unit, TopoNode* next) {
  std::atomic_ref(unit.Next).store(next, std::memory_order_release);
}

template <class Node>
auto Units(Node* head, u32 limit = STK_MEMBER_NUM_MAX) {
  return Linked(
      head, [](const TopoNode& unit) { return NextOf(unit); }, limit);
}

// A zeroed node from the pool, or null. A released one stays readable for walkers on other threads.
TopoNode* NewTopoNode();
void FreeTopoNode(TopoNode* node);

}  // namespace lcm

STK_API lcm::TopoNode* g_pstLCMTopoUnit;
STK_API lcm::TopoNode* STK_LCM_GetTopoUnitInfo();

}  // namespace swarm
