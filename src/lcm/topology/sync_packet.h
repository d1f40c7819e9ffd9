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

  // The caller has checked SwitchNum.
  STK_TOPO_UNIT_S* Images() { return reinterpret_cast<STK_TOPO_UNIT_S*>(this + 1); }
  const STK_TOPO_UNIT_S* Images() const { return reinterpret_cast<const STK_TOPO_UNIT_S*>(this + 1); }
  const LastLink& LastUpLink() const { return *reinterpret_cast<const LastLink*>(Images() + SwitchNum); }
};

// Fills in the images of the list's units and SwitchNum. There is room behind `sync` for STK_TopoGetUnitNum of them.
void CopyUnitImages(const TopoNode* units, TopoSyncBody& sync);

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

}  // namespace swarm
