#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

namespace lcm {
struct TopoResult;
}

// With the fabric enabled this takes the place of the stack's own calculation. Every step runs, whatever the last gave.
// On the master, a calculation that moves the ring's break points starts a batch sync, which carries them.
STK_API STK_ERRCODE VSTK_PRTOPO_TopoCalculate(lcm::TopoResult* result);
// On the other parent, from the `RingState` of a batch that the master sent: kept, and whenever the parent sees a ring
// it breaks it where the word says, as long as the word names the two ends of one link between the parents of the
// store; it moves its blocks and routes when that changes anything. A word without such break points, as an older
// master sends, leaves them, except on a parent that waited for the master's: that one breaks the ring by the rule, as
// the master does.
STK_API STK_ERRCODE VSTK_PRTOPO_FollowMasterGlobalBlockPoint(const Mac* master, u32 ring_state);

STK_API STK_ERRCODE VSTK_PRTOPO_LinkAllPRUnit();
// Sets both flags: a unit is alone until a walk comes to it.
STK_API STK_ERRCODE VSTK_PRTOPO_ClearAllPRUnitAloneFlag();
// One step of a walk: to the neighbour on `stack_port`, and to the port by which the walk leaves it.
STK_API STK_ERRCODE VSTK_PRTOPO_PointToNbrAndExtend(u32 index, u32 stack_port, u32* next_index, u32* next_port);
// The arrays hold the two break points that the walk found.
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshGlobalBlockPoint(const u32* stack_ids, const u32* stack_ports);
STK_API STK_ERRCODE VSTK_PRTOPO_GetPeerPRNbr(u32 stack_id, u32 stack_port, u32* peer_stack_id, u32* peer_port);
STK_API u32 VSTK_PRTOPO_CheckIfIsGlobalBlockPoint(u32 stack_id, u32 stack_port);
STK_API STK_ERRCODE VSTK_PRTOPO_DeleteAlonePRUnit();
STK_API STK_ERRCODE VSTK_PRTOPO_SetLocalRouteTable();
STK_API STK_ERRCODE VSTK_PRTOPO_GetOutStkportToDestPRUnit(u32 index, u32* stack_port);
STK_API STK_ERRCODE VSTK_PRTOPO_SetLocalBlockState();
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshPRTOPOResultToSTK(lcm::TopoResult* result);
// Distance 1 and the first usable stack port, or distance 2 and port 0.
STK_API STK_ERRCODE VSTK_PRTOPO_GetHorizontalDistance(u32 from_index, u32 to_index, u32* distance, u32* stack_port);

namespace parent {

inline constexpr u32 kOneHop = 1;
inline constexpr u32 kUnreachable = 2;

// A parent that sees a ring with both ends of its chain at itself, before it has had a batch of the master, keeps both
// its stack ports blocked for at most this long and then breaks the ring by the rule. It asks a master of this release
// for the batch, which then comes at once, and says that it waits, so that the master breaks the ring by the rule too;
// a master of the release before answers no ask, and may break the ring elsewhere.
inline constexpr u32 kRingWaitSeconds = 30;

// Once a second: ends a wait that has lasted kRingWaitSeconds, or at once when the waiting parent has become the
// master, which then breaks the ring by the rule and sends a batch when that moves its break points.
void CountRingWait();
// For a store built anew: no wait, and no break points of a master's batch.
void ForgetRingWait();
// This parent keeps a ring blocked at both its stack ports while it waits for the master's break points.
bool IsRingWaiting();
// On the master, for the other parent that so waits: breaks the ring by the rule, where that parent breaks it once
// its wait is over, and moves the blocks when that changes them. True when it moved the break points.
bool BreakRingByTheRule();
void ForgetMastersBreakPoints();

}  // namespace parent

}  // namespace swarm
