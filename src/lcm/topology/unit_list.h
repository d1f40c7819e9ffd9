#pragma once

#include "base/codes.h"
#include "lcm/topology/unit.h"

namespace swarm {

struct STK_PRO_SWITCH_INFO_S;

namespace lcm {

struct TopoSyncBody;

inline constexpr u32 kUnitModIds = sizeof(STK_TOPO_UNIT_S::ModId);

// The module IDs that a topology sync records for a member, from the first kUnitModIds that its record gives: those of
// a network processor, and of a member that gives none, follow from its stack ID. True when they do so.
bool SyncedModIds(u32 stack_id, const u8* given, u32 (&ids)[kUnitModIds]);

// Hands a unit, new or changed, to the fabric's topology.
void TellFabricOf(const STK_TOPO_UNIT_S& unit);

// The link manager's thread holds one for each piece of its work, all of which may change the units and the neighbour
// tables that it copies into the protocol's records.
class ChangingUnits {
 public:
  ChangingUnits();
  ~ChangingUnits();
  ChangingUnits(const ChangingUnits&) = delete;
  ChangingUnits& operator=(const ChangingUnits&) = delete;
};

// For another thread that copies from the units: the version to read before the copy, and then whether the units have
// stayed at that version, false also while the link manager's thread is at work.
u32 UnitsVersion();
bool UnitsUnchangedSince(u32 version);

}  // namespace lcm

STK_API u32 STK_TopoGetUnitNum(const lcm::TopoNode* units);
STK_API lcm::TopoNode* STK_TopoGetUnit(const Mac* mac, lcm::TopoNode* units);

// Both refuse a stack ID outside 1..16 and leave the list as it was.
STK_API STK_ERRCODE STK_TopoAddUnit(const STK_PRO_SWITCH_INFO_S* member, lcm::TopoNode* units);
STK_API STK_ERRCODE STK_TopoRefreshUnit(lcm::TopoNode* unit, const STK_PRO_SWITCH_INFO_S* member);

// Drops every unit but the local one.
STK_API STK_ERRCODE STK_ClearTopoString(lcm::TopoNode* units);
// Rebuilds the list from a received sync.
STK_API STK_ERRCODE STK_CreateTopoString(const lcm::TopoSyncBody* sync, lcm::TopoNode* units);

// 1 when every unit has acknowledged. The three setters leave the local unit alone.
STK_API u32 STK_IsTopoSyncEnd(const lcm::TopoNode* units);
STK_API void STK_SetTopoSyncAckFlag(lcm::TopoNode* units, u32 flag);
STK_API void STK_LCM_SetAllTopoSyncAckFlag(u32 flag);
STK_API void STK_ClearTopoSyncAckFlag(lcm::TopoNode* units);

}  // namespace swarm
