#pragma once

#include "base/packet.h"
#include "lcm/topology/table.h"

namespace swarm {

namespace lcm {

inline constexpr u32 kTopoSyncVersion = 1;

enum TopoSyncKind : u32 { kTopoSync = 1, kTopoAck = 2 };

// SwitchNum unit images follow it, the master's first; on cell-fabric devices a LastLink follows them.
struct TopoSyncBody {
  Mac SysMac;
  u8 Reserved[2];
  be32 SendId;  // bit s - 1: member s is to apply it
  be32 VersionId;
  be32 MsgSubType;
  be32 RingPhase;
  be32 SwitchNum;
  be32 SeqNum;

  bool HasValidCount() const { return SwitchNum != 0 && SwitchNum <= STK_MEMBER_NUM_MAX; }

  // The caller has checked SwitchNum.
  STK_TOPO_UNIT_S* Images() { return reinterpret_cast<STK_TOPO_UNIT_S*>(this + 1); }
  const STK_TOPO_UNIT_S* Images() const { return reinterpret_cast<const STK_TOPO_UNIT_S*>(this + 1); }
  const LastLink& LastUpLink() const { return *reinterpret_cast<const LastLink*>(Images() + SwitchNum); }
};

// Fills in the images of the list's units and SwitchNum. There is room behind `sync` for `capacity` of them.
void CopyUnitImages(const TopoNode* units, u32 capacity, TopoSyncBody& sync);

// At most as many as a stack has members, whatever SwitchNum claims.
Entries<const STK_TOPO_UNIT_S> ImagesOf(const TopoSyncBody& sync);

// The image with this MAC, or null.
const STK_TOPO_UNIT_S* FindImage(const TopoSyncBody& sync, const Mac& mac);

}  // namespace lcm

// A topology sync or its acknowledgement, between members and between the two boards of a chassis.
struct STK_LCM_TOPO_SYNC_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  lcm::TopoSyncBody Body;
};
static_assert(sizeof(STK_LCM_TOPO_SYNC_PKT_S) == 204);
static_assert(offsetof(STK_LCM_TOPO_SYNC_PKT_S, Body.SeqNum) == 0xC8);

namespace lcm {

constexpr u32 SyncSize(u32 unit_count) {
  return sizeof(STK_LCM_TOPO_SYNC_PKT_S) + unit_count * sizeof(STK_TOPO_UNIT_S);
}

// The fields that syncs and acknowledgements have in common.
void DescribeSender(STK_LCM_TOPO_SYNC_PKT_S& packet, TopoSyncKind kind, const TopoNode& own_unit, const Mac& mac);

}  // namespace lcm

}  // namespace swarm
