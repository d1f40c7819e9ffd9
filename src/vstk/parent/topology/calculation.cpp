/*
 * Works out how the parents are joined, as a chain or a ring, and where traffic must be cut so
 * that it cannot circle. A calculation walks out of the local stack ports over links confirmed
 * from both ends, marks the units it reaches, settles two global block points, removes the parents
 * not reached, and then derives routes, port blocks and leaf forwarding from those points. The
 * steps share one global store and have to run in that order. In a ring the points come from the
 * master's batch, from the previous points or from a fixed rule, sometimes after a timed wait
 * whose state is kept between calls.
 */
#include "vstk/parent/topology/calculation.h"

#include "lcm/stack_port.h"
#include "lcm/topology/table.h"
#include "pub/board/limits.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/leaf_forwarding.h"
#include "vstk/parent/topology/leaf_queries.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_packet.h"
#include "vstk/parent/topology/sync_send.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {

using namespace parent;

namespace {

using BlockPoint = VSTK_PRTOPO_TOTAL_INFO_S::BlockPoint;

// With two units a walk has come home or failed by then.
constexpr u32 kMaxWalkSteps = vstk::kMaxParents + 1;

// The two ends of a chain.
struct BreakPoints {
  // The two arrays pair up by position, and an entry that was not added stays 0 in both.
  u32 StackIds[kStackPortCount] = {};
  u32 Ports[kStackPortCount] = {};
  u32 Count = 0;

  bool IsFull() const { return Count == kStackPortCount; }
  // Gives the position.
  u32 Add(u32 stack_id, u32 port) {
    // There is no bounds check here, so a caller has to ask IsFull first; a third end would land
    // past the arrays.
    StackIds[Count] = stack_id;
    Ports[Count] = port;
    return Count++;
  }
};

bool IsBlockPoint(const VSTK_PRTOPO_PR_UNIT_S& unit, u32 stack_port) {
  return VSTK_PRTOPO_CheckIfIsGlobalBlockPoint(unit.StackID, stack_port) == 1;
}

// True when the walk out of a local stack port comes home; otherwise it notes where it ended.
bool WalkAround(const VSTK_PRTOPO_TOTAL_INFO_S& store, u32 own, u32 stack_port, BreakPoints& breaks) {
  u32 index = own;
  u32 port = stack_port;
  for (u32 steps = 0; steps < kMaxWalkSteps; ++steps) {
    // Index and port are overwritten only on success. After a failure they still name the unit and
    // port where the walk stopped, which is the break point to note.
    if (const STK_ERRCODE rc = VSTK_PRTOPO_PointToNbrAndExtend(index, port, &index, &port); rc != kOk) {
      if (breaks.IsFull()) return false;
      const u32 stack_id = store.PRUnit[index].StackID;
      // The break point is added inside the arguments of this log call, so removing the line would
      // lose the point and not just the text.
      TopoLog(
          "Nbr point to each other failed and add new break point. RetCode: 0x%x, CurrPRUnitIndex: %u, CurrStkID: %u, CurrStkport: %u, GlobalBlockInfo: ([%u]:%u, %u).\r\n",
          rc, index, stack_id, port, breaks.Add(stack_id, port), stack_id, port);
      return false;
    }
    // Home is recognised by the unit alone. With A's port 1 joined to B's port 2 and B's port 1 to
    // A's port 2, the walk out of A's port 1 arrives at B, goes on through B's port 1 and is back
    // at A in its second step.
    if (index == own) return true;
  }
  return false;
}

bool Same(const BlockPoint& a, const BlockPoint& b) { return a.StackID == b.StackID && a.Stackport == b.Stackport; }

// How long the local parent has kept a ring blocked at both its stack ports, waiting for the master's break points.
bool g_ring_waiting = false;
// Goes up by one per CountRingWait call and returns to 0 only when a new wait begins, so a
// recalculation during a wait does not prolong it.
u32 g_ring_wait_seconds = 0;

// The word of the newest batch that the local parent took, and the master that sent it.
struct MastersWord {
  // The broadcast address is no station's own, so a word that has been forgotten matches no real
  // master.
  Mac Master = Mac::Broadcast();
  u32 Word = kNoBreakPoints;
};
MastersWord g_masters_word;

// `from`'s stack port leads to `to`'s.
bool LeadsTo(const VSTK_PRTOPO_TOTAL_INFO_S& store, const BlockPoint& from, const BlockPoint& to) {
  // Looks at the link from one end only, which is why FittingBreakPoints asks twice with the ends
  // swapped. Ports count from 1 and the neighbour arrays from 0, hence the minus one.
  const u32 index = VSTK_PRTOPO_GetPRUnitIndexByStackID(from.StackID);
  if (!IsUnitIndex(index) || !HasNeighbour(store.PRUnit[index], from.Stackport)) return false;
  const VSTK_PRTOPO_PR_UNIT_S& unit = store.PRUnit[index];
  const u32 peer = VSTK_PRTOPO_GetPRUnitIndexByMAC(&unit.NbrMAC[from.Stackport - 1].Address);
  return IsUnitIndex(peer) && store.PRUnit[peer].StackID == to.StackID &&
         unit.NbrBranchID[from.Stackport - 1] == to.Stackport;
}

// The master's break points, when they are the two ends of one link between parents that the store holds.
std::optional<RingBreakPoints> FittingBreakPoints(const VSTK_PRTOPO_TOTAL_INFO_S& store, u32 word) {
  // A word that unpacks to nothing ends here silently. One that names a link the store does not
  // confirm from both ends is logged and dropped, and BreakRing moves on to its next choice.
  const std::optional<RingBreakPoints> points = UnpackBreakPoints(word);
  if (!points) return std::nullopt;
  if (LeadsTo(store, points->Left, points->Right) && LeadsTo(store, points->Right, points->Left)) return points;
  TopoLog(
      "The global block point of the system master is not the two ends of a link between the parent units and do not follow it. GlobalLeftBlockPoint: %u, %u, GlobalRightBlockPoint: %u, %u.\r\n",
      points->Left.StackID, points->Left.Stackport, points->Right.StackID, points->Right.Stackport);
  return std::nullopt;
}

// What the newest batch of the system master said, on a parent that is not the master.
std::optional<RingBreakPoints> MastersBreakPoints(const VSTK_PRTOPO_TOTAL_INFO_S& store, u32 own_id, u32 master_id) {
  // On the master itself the stored word is wiped, so that the comparison below turns it down and
  // the master decides for itself.
  if (master_id == own_id) ForgetMastersBreakPoints();
  const u32 master = VSTK_PRTOPO_GetPRUnitIndexByStackID(master_id);
  // The word is tied to the sender's MAC and not to its stack ID: if another unit now holds the
  // master's ID, the old word no longer counts.
  if (!IsUnitIndex(master) || store.PRUnit[master].MAC != g_masters_word.Master) return std::nullopt;
  return FittingBreakPoints(store, g_masters_word.Word);
}

// Both ends of its chain were its own, as when it saw none of the others' links, and the master has not said yet where
// it breaks the ring.
bool WaitsForMaster(const VSTK_PRTOPO_TOTAL_INFO_S& store, u32 own_id, u32 master_id) {
  // Each condition can end the wait by itself: a block point on another parent, a master ID that
  // is not legal, the local unit being the master, or a batch backup reported as done.
  return store.GlobalLeftBlockPoint.StackID == own_id && store.GlobalRightBlockPoint.StackID == own_id &&
         pub::IsLegalStackId(master_id) && master_id != own_id && VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK() != 1;
}

// The rule: the master's stack port 2 and the port at the far end of its link.
RingBreakPoints RuleBreakPoints(u32 master_id) {
  // The right end starts empty and stays so when the lookup fails. For master 1, whose port 2 is
  // linked to port 1 of parent 2, the result is (1, 2) and (2, 1).
  RingBreakPoints points{{master_id, lcm::kStackPort2}, {}};
  VSTK_PRTOPO_GetPeerPRNbr(points.Left.StackID, points.Left.Stackport, &points.Right.StackID, &points.Right.Stackport);
  return points;
}

void BreakByTheRule(VSTK_PRTOPO_TOTAL_INFO_S& store, u32 master_id) {
  BlockPoint& left = store.GlobalLeftBlockPoint;
  BlockPoint& right = store.GlobalRightBlockPoint;
  TopoLog(
      "Topo is ring and set the new global block point. OldGlobalLeftBlockPoint: %u, %u, OldGlobalRightBlockPoint: %u, %u.\r\n",
      left.StackID, left.Stackport, right.StackID, right.Stackport);
  const RingBreakPoints rule = RuleBreakPoints(master_id);
  left = rule.Left;
  right = rule.Right;
  TopoLog(
      "Topo is ring and set the new global block point. NewGlobalLeftBlockPoint: %u, %u, NewGlobalRightBlockPoint: %u, %u.\r\n",
      left.StackID, left.Stackport, right.StackID, right.Stackport);
}

// A ring stays broken where the master's newest batch says, or else where the chain before it ended, so that closing
// it moves no traffic.
void BreakRing(VSTK_PRTOPO_TOTAL_INFO_S& store, u32 own_id) {
  BlockPoint& left = store.GlobalLeftBlockPoint;
  BlockPoint& right = store.GlobalRightBlockPoint;
  const u32 master_id = VSTK_PRTOPO_ADP_GetSystemMasterStkID();
  // The master's word outranks the points already held, so that both parents cut the same link. If
  // each cut a different link of a two-parent ring, no path would be left between them.
  if (const std::optional<RingBreakPoints> masters = MastersBreakPoints(store, own_id, master_id)) {
    g_ring_waiting = false;
    if (Same(left, masters->Left) && Same(right, masters->Right)) return;
    TopoLog(
        "Topo is ring and follow the global block point of the system master. OldGlobalLeftBlockPoint: %u, %u, OldGlobalRightBlockPoint: %u, %u, NewGlobalLeftBlockPoint: %u, %u, NewGlobalRightBlockPoint: %u, %u.\r\n",
        left.StackID, left.Stackport, right.StackID, right.Stackport, masters->Left.StackID, masters->Left.Stackport,
        masters->Right.StackID, masters->Right.Stackport)
        .Key();
    left = masters->Left;
    right = masters->Right;
    return;
  }
  // The previous points are kept when both stack IDs are legal and at least one belongs to another
  // parent. On parent 1, (2, 1) with (1, 2) is kept, but (1, 1) with (1, 2), which it gets when it
  // has no neighbour, is not.
  if (pub::IsLegalStackId(left.StackID) && pub::IsLegalStackId(right.StackID) &&
      (left.StackID != own_id || right.StackID != own_id)) {
    g_ring_waiting = false;
    TopoLog(
        "Topo is ring and maintain the previous global block point. GlobalLeftBlockPoint: %u, %u, GlobalRightBlockPoint: %u, %u.\r\n",
        left.StackID, left.Stackport, right.StackID, right.Stackport);
    return;
  }
  // The master, which has seen the others' links, may well break the ring elsewhere: breaking it here too would let
  // floods circle. Until the master's batch says where, both its stack ports stay blocked; it asks for the batch, and
  // a parent that has waited kRingWaitSeconds for it, as beside a master of the release before, breaks the ring by the
  // rule.
  if (WaitsForMaster(store, own_id, master_id)) {
    if (!g_ring_waiting) {
      g_ring_waiting = true;
      g_ring_wait_seconds = 0;
    }
    // Returning here leaves both points on local ports, and VSTK_PRTOPO_SetLocalBlockState then
    // marks the two ports as not forwarding.
    if (g_ring_wait_seconds < kRingWaitSeconds) {
      TopoLog(
          "Topo is ring and wait for the global block point of the system master. GlobalLeftBlockPoint: %u, %u, GlobalRightBlockPoint: %u, %u.\r\n",
          left.StackID, left.Stackport, right.StackID, right.Stackport);
      return;
    }
    TopoLog(
        "Topo is ring and the system master has not told the global block point for %u seconds, set it by the rule.\r\n",
        g_ring_wait_seconds)
        .Key();
  }
  // Among those that get here are a master whose two points are both its own and a parent whose
  // waiting time has run out.
  g_ring_waiting = false;
  BreakByTheRule(store, master_id);
}

bool Reaches(const VSTK_PRTOPO_TOTAL_INFO_S& store, u32 own, u32 stack_port, u32 destination) {
  // The checks go from the cheapest outwards: a neighbour on the local port, a block on that port,
  // and only then the walk itself.
  if (!HasNeighbour(store.PRUnit[own], stack_port)) {
    TopoLog(
        "Local nbr does not exist and can not reach the dest parent unit. DestPRUnitIndex: %u, LocalPRUnitIndex: %u, LocalStackport: %u.\r\n",
        destination, own, stack_port);
    return false;
  }
  if (IsBlockPoint(store.PRUnit[own], stack_port)) {
    TopoLog(
        "Local stackport is blocked and can not reach the dest parent unit. DestPRUnitIndex: %u, LocalPRUnitIndex: %u, LocalStackport: %u.\r\n",
        destination, own, stack_port);
    return false;
  }
  u32 index = own;
  u32 port = stack_port;
  for (u32 steps = 0; steps < kMaxWalkSteps; ++steps) {
    if (const STK_ERRCODE rc = VSTK_PRTOPO_PointToNbrAndExtend(index, port, &index, &port); rc != kOk) {
      TopoLog(
          "Local point to each other failed and can not reach the dest parent unit. Ret: 0x%x, DestPRUnitIndex: %u, LocalPRUnitIndex: %u, LocalStackport: %u.\r\n",
          rc, destination, own, stack_port);
      return false;
    }
    // The step has already turned the port to the far side of the unit, so the entry port has to
    // be recovered. Arriving at port 2 gives port 1 as the way on, and the other port of 1 is 2
    // again.
    if (const u32 entry = OtherStackPort(port); IsBlockPoint(store.PRUnit[index], entry)) {
      TopoLog(
          "Peer stackport is blocked and can not reach the dest parent unit. DestPRUnitIndex: %u, LocalPRUnitIndex: %u, LocalStackport: %u, PeerPRUnitIndex: %u, PeerStackport:%u.\r\n",
          destination, own, stack_port, index, entry);
      return false;
    }
    // Coming back to the local unit without having met the destination ends the search, because
    // further steps would repeat the same circle.
    if (index == destination || index == own) return index == destination;
  }
  return false;
}

void ProgramStackPort(u32 stack_port, bool forwards) {
  // The STP state and the source-module block are changed as a pair; changing one alone would
  // leave the port partly blocked.
  if (forwards) {
    TopoLog("Stackport's ForwState is TRUE and clear block. Stkport: %u.\r\n", stack_port);
    VSTK_PRTOPO_ADP_SetStkportSTPBlockState(lcm::kLocalNet, stack_port, lcm::kUnblocked);
    VSTK_PRTOPO_ADP_ClearStkportAllSrcMODBlock(lcm::kLocalNet, stack_port);
  } else {
    TopoLog("Stackport's ForwState is FALSE and set block. Stkport: %u.\r\n", stack_port);
    VSTK_PRTOPO_ADP_SetStkportSTPBlockState(lcm::kLocalNet, stack_port, lcm::kBlocked);
    VSTK_PRTOPO_ADP_SetStkportAllSrcMODBlock(lcm::kLocalNet, stack_port);
  }
}

// `port` of `unit` lies on the way out of `first_port`.
bool BreaksWay(u32 first_port, const VSTK_PRTOPO_PR_UNIT_S& unit, u32 port) {
  // The first port serves the log line alone; the answer depends on the unit and its port.
  if (!IsBlockPoint(unit, port)) return false;
  TopoLog(
      "Stkport is blocked and break this way. LocalStkport: %u, CurrPRUnitMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, CurrPRUnitStkID:%u, CurrStkport: %u",
      first_port, unit.MAC, unit.StackID, port);
  return true;
}

bool LeadsToParent(const VSTK_PRTOPO_TOTAL_INFO_S& store, const VSTK_PRTOPO_PR_UNIT_S& unit, u32 stack_port) {
  // The link is taken from this unit's own entry. Unlike Reaches, this does not ask whether the
  // peer reports the same link back.
  if (!HasNeighbour(unit, stack_port) || BreaksWay(stack_port, unit, stack_port)) return false;
  const u32 peer = VSTK_PRTOPO_GetPRUnitIndexByMAC(&unit.NbrMAC[stack_port - 1].Address);
  const u32 peer_port = unit.NbrBranchID[stack_port - 1];
  if (!IsUnitIndex(peer) || !IsStackPortId(peer_port)) return false;

  // A block beyond the neighbour is only noted.
  const u32 far_port = OtherStackPort(peer_port);
  if (HasNeighbour(store.PRUnit[peer], far_port)) BreaksWay(stack_port, store.PRUnit[peer], far_port);
  return true;
}

// Routes, stack port blocks and the leaves' forwarding, from the global block points.
void ApplyBlockPoints(lcm::TopoResult* result) {
  // Each step runs as an argument of its log line, so deleting a line would drop the step. The
  // first two fill the route table and the forwarding flags from the block points, and the third
  // programs what they filled, so it cannot come earlier.
  TopoLog("PRTOPO set local route table. RetCode: 0x%x.\r\n", VSTK_PRTOPO_SetLocalRouteTable());
  TopoLog("PRTOPO set local block state. RetCode: 0x%x.\r\n", VSTK_PRTOPO_SetLocalBlockState());
  TopoLog("PRTOPO refresh result to STK. RetCode: 0x%x.\r\n", VSTK_PRTOPO_RefreshPRTOPOResultToSTK(result));
  TopoLog("PRTOPO refresh all to remote route table. RetCode: 0x%x.\r\n", VSTK_PRTOPO_RefreshToAllRMForwTable());
}

void ApplyBlockPoints() {
  // The result is thrown away, but it has to exist, because VSTK_PRTOPO_RefreshPRTOPOResultToSTK
  // refuses a null pointer before it programs anything.
  lcm::TopoResult unused{};
  ApplyBlockPoints(&unused);
}

}  // namespace

STK_ERRCODE VSTK_PRTOPO_TopoCalculate(lcm::TopoResult* result) {
  // A master breaks a chain and a ring by its own calculation. The break points that an earlier master's batch brought
  // were of that master's term: should it take over again, it breaks the ring where this parent did, not there.
  if (IsSystemMaster()) ForgetMastersBreakPoints();
  // Taken before the linking step, which may move the points; the comparison at the end needs the
  // old value. The topology type is saved here for the same reason.
  const u32 word = g_pstPRTopoTotalInfo != nullptr ? RingBreakWord(*g_pstPRTopoTotalInfo) : kNoBreakPoints;
  const i32 type_before = g_pstPRTopoTotalInfo != nullptr ? g_pstPRTopoTotalInfo->PRTopoType : i32{lcm::kTopoUnknown};
  TopoLog("PRTOPO link all parent units. RetCode: 0x%x.\r\n", VSTK_PRTOPO_LinkAllPRUnit());
  // The master's break points were those of a ring that this parent has now seen open. The master's batch that says
  // so may be lost: when the ring closes again, this parent breaks it where the chain ended, as the master does, and
  // not where the ring before was broken.
  if (!IsSystemMaster() && type_before == lcm::kTopoRing && g_pstPRTopoTotalInfo != nullptr &&
      g_pstPRTopoTotalInfo->PRTopoType == i32{lcm::kTopoLink})
    ForgetMastersBreakPoints();
  // Has to follow the linking step, whose walks settle the alone flags read here, and to precede
  // the routes, so that none is set up to a removed parent.
  TopoLog("PRTOPO delete alone parent unit. RetCode: 0x%x.\r\n", VSTK_PRTOPO_DeleteAlonePRUnit());
  ApplyBlockPoints(result);

  // The other parent breaks the ring where the master's newest batch says, and a settled fabric sends no syncs: a
  // master whose break points move sends a batch.
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store != nullptr && IsSystemMaster() && RingBreakWord(*store) != word) {
    TopoLog("Master's global block point changed and start batch backup synchronization. RetCode: 0x%x.\r\n",
            StartAndSendBatch());
  }
  // The answer is kOk whatever the steps returned; their codes go no further than the log.
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_FollowMasterGlobalBlockPoint(const Mac* master, u32 ring_state) {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const VSTK_PRTOPO_PR_UNIT_S* own = OwnUnit();
  if (master == nullptr) return kNullArgument;
  if (store == nullptr || own == nullptr) return kFailed;
  // The word is stored even while the parents form a chain, so that it is at hand if a ring closes
  // later.
  g_masters_word = {*master, ring_state};
  if (store->PRTopoType != lcm::kTopoRing) return kOk;
  // This is a copy, since BreakRing overwrites the points in place. When neither point moves,
  // ports, routes and leaves are not programmed again.
  const RingBreakPoints old{store->GlobalLeftBlockPoint, store->GlobalRightBlockPoint};
  BreakRing(*store, own->StackID);
  if (!Same(store->GlobalLeftBlockPoint, old.Left) || !Same(store->GlobalRightBlockPoint, old.Right))
    ApplyBlockPoints();
  return kOk;
}

void parent::ForgetMastersBreakPoints() { g_masters_word = {}; }

void parent::CountRingWait() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const VSTK_PRTOPO_PR_UNIT_S* own = OwnUnit();
  if (!g_ring_waiting || store == nullptr || own == nullptr) return;
  const u32 master_id = VSTK_PRTOPO_ADP_GetSystemMasterStkID();
  // A parent that became the master while it waited breaks the ring itself: nobody else will tell it where, and no
  // calculation need come to end the wait.
  const bool became_master = master_id == own->StackID;
  // The wait ends without further action when the ring has opened or the conditions for waiting no
  // longer hold, for instance because the batch backup is done.
  if (store->PRTopoType != lcm::kTopoRing || (!became_master && !WaitsForMaster(*store, own->StackID, master_id))) {
    g_ring_waiting = false;
    return;
  }
  // With a limit of 5, four calls would return here and the fifth go on. The waiting flag must
  // still be set at that moment: BreakRing would otherwise see a new wait, put the count back to 0
  // and return without breaking the ring. A new master skips the count altogether.
  if (!became_master && ++g_ring_wait_seconds < kRingWaitSeconds) return;
  const u32 word = RingBreakWord(*store);
  BreakRing(*store, own->StackID);
  ApplyBlockPoints();
  if (became_master && RingBreakWord(*store) != word) {
    TopoLog("Master's global block point changed and start batch backup synchronization. RetCode: 0x%x.\r\n",
            StartAndSendBatch());
  }
}

// The seconds keep their value, as BreakRing sets them to 0 when the next wait begins.
void parent::ForgetRingWait() { g_ring_waiting = false; }

bool parent::IsRingWaiting() { return g_ring_waiting; }

bool parent::BreakRingByTheRule() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const VSTK_PRTOPO_PR_UNIT_S* own = OwnUnit();
  // Confined to the master of a closed ring, as the rule is built around the local unit's own port
  // 2.
  if (store == nullptr || own == nullptr || store->PRTopoType != lcm::kTopoRing || !IsSystemMaster()) return false;
  const RingBreakPoints rule = RuleBreakPoints(own->StackID);
  // Without a legal unit at the far end of the link there is no second point to set, so the
  // present ones stay.
  if (!pub::IsLegalStackId(rule.Right.StackID)) return false;
  // Points that already follow the rule give false, so a repeated call programs nothing again.
  if (Same(store->GlobalLeftBlockPoint, rule.Left) && Same(store->GlobalRightBlockPoint, rule.Right)) return false;
  BreakByTheRule(*store, own->StackID);
  TopoLog("The other parent waits for the global block point with its ring blocked, master set it by the rule.\r\n")
      .Key();
  ApplyBlockPoints();
  // True tells the caller that the points have moved; no batch has been sent from here.
  return true;
}

STK_ERRCODE VSTK_PRTOPO_LinkAllPRUnit() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (store == nullptr || !IsUnitIndex(own)) return kFailed;
  VSTK_PRTOPO_PR_UNIT_S& unit = store->PRUnit[own];
  // The order matters: the units are marked alone, the local one is cleared, and the walks below
  // then clear those they reach. Marking any later would wipe out what the walks found.
  VSTK_PRTOPO_ClearAllPRUnitAloneFlag();
  unit.AloneFlag = 0;
  // A chain is assumed until a walk comes home.
  store->PRTopoType = lcm::kTopoLink;

  BreakPoints breaks;
  for (const u32 port : StackPortIds()) {
    if (!HasNeighbour(unit, port)) {
      if (breaks.IsFull()) continue;
      // Parent 1 without neighbours gets (1, 1) and (1, 2) from here. If its port 1 is linked to
      // port 2 of parent 2 and nothing else is connected, the walk adds (2, 1) and this branch
      // adds (1, 2).
      TopoLog("Local stackport has no nbr and add new break point. Stkport: %u, GlobalBlockInfo: ([%u]:%u, %u).\r\n",
              port, breaks.Add(unit.StackID, port), unit.StackID, port);
    } else if (WalkAround(*store, own, port, breaks)) {
      store->PRTopoType = lcm::kTopoRing;
      // A walk that comes home has been round the whole ring, so the other port would only give
      // the same circle in reverse.
      break;
    }
  }
  TopoLog("TOPO type among parents is %d.\r\n", store->PRTopoType).Key();
  // The arrays matter for a chain only; in a ring they are not read.
  TopoLog("PRTOPO refresh global block point. RetCode: 0x%x.\r\n",
          VSTK_PRTOPO_RefreshGlobalBlockPoint(breaks.StackIds, breaks.Ports));
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_ClearAllPRUnitAloneFlag() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  // The value 1 stands for not reached yet. Units that still have it after the walks are the ones
  // VSTK_PRTOPO_DeleteAlonePRUnit removes.
  for (VSTK_PRTOPO_PR_UNIT_S& unit : store->PRUnit) unit.AloneFlag = 1;
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_PointToNbrAndExtend(u32 index, u32 stack_port, u32* next_index, u32* next_port) {
  // The outputs are written only after every check below has passed. WalkAround passes the same
  // variables in and out and depends on that to learn where it stopped.
  if (next_index == nullptr || next_port == nullptr) return kNullArgument;
  if (!IsUnitIndex(index) || !IsStackPortId(stack_port)) return kBadParameter;
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;

  const VSTK_PRTOPO_PR_UNIT_S& unit = store->PRUnit[index];
  const u32 out = stack_port - 1;
  const u32 peer_port = unit.NbrBranchID[out];
  if (!HasNeighbour(unit, stack_port)) {
    TopoLog(
        "Current stackport does not have nbr and failed point to each other. CurrPRUnitIndex: %u, CurrStackport: %u, CurrNbrExistFlag: %d, CurrNbrStkID: %u, CurrNbrMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, CurrNbrStkportID: %u.\r\n",
        index, stack_port, unit.NbrExistFlag[out], unit.NbrStackID[out], unit.NbrMAC[out].Address, peer_port);
    return kFailed;
  }
  // The peer is looked up by its MAC; the neighbour's stack ID appears only in the log above.
  const u32 peer_index = VSTK_PRTOPO_GetPRUnitIndexByMAC(&unit.NbrMAC[out].Address);
  if (!IsUnitIndex(peer_index) || !IsStackPortId(peer_port)) {
    TopoLog(
        "Failed to get the nbr parent info when pointing to each other. CurrPRUnitIndex: %u, CurrStackport: %u, PeerPRUnitIndex: %u, PeerStackport: %u.\r\n",
        index, stack_port, peer_index, peer_port);
    return kFailed;
  }

  VSTK_PRTOPO_PR_UNIT_S& peer = store->PRUnit[peer_index];
  const u32 back = peer_port - 1;
  peer.AloneFlag = 0;  // reached, even if it has yet to report the link from its end
  // From here on the peer's own entry must confirm the link. If A's port 1 leads to B's port 2,
  // B's second entry has to exist and name A's MAC and port 1; the walk then goes on from B's port
  // 1. A link reported from one end only therefore counts as broken.
  if (!HasNeighbour(peer, peer_port)) {
    TopoLog(
        "Nbr exist point to each other failed when pointing to each other. CurrPRUnitIndex: %u, CurrStackport: %u, PeerPRUnitIndex: %u, PeerStackport: %u, CurrNbrExistFlag: %d, PeerNbrExistFlag: %d.\r\n",
        index, stack_port, peer_index, peer_port, unit.NbrExistFlag[out], peer.NbrExistFlag[back]);
    return kFailed;
  }
  if (peer.NbrMAC[back].Address != unit.MAC) {
    TopoLog(
        "MAC point to each other failed when pointing to each other. CurrPRUnitIndex: %u, CurrStackport: %u, PeerPRUnitIndex: %u, PeerStackport: %u, CurrMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, PeerNbrMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        index, stack_port, peer_index, peer_port, unit.MAC, peer.NbrMAC[back].Address);
    return kFailed;
  }
  if (peer.NbrBranchID[back] != stack_port) {
    TopoLog(
        "Stackport point to each other failed when pointing to each other. CurrPRUnitIndex: %u, CurrStackport: %u, PeerPRUnitIndex: %u, PeerStackport: %u, CurrStkport: %u, PeerNbrStkport: %u.\r\n",
        index, stack_port, peer_index, peer_port, stack_port, peer.NbrBranchID[back]);
    return kFailed;
  }
  *next_index = peer_index;
  *next_port = OtherStackPort(peer_port);
  TopoLog(
      "Nbr point to each other succeeded. CurrPRUnitIndex: %u, CurrStackport: %u, NextPRUnitIndex: %u, NextStackport: %u.\r\n",
      index, stack_port, *next_index, *next_port);
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshGlobalBlockPoint(const u32* stack_ids, const u32* stack_ports) {
  if (stack_ids == nullptr || stack_ports == nullptr) return kNullArgument;
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;

  // Both arrays must hold two entries. Position 0 becomes the left point and position 1 the right,
  // and a ring that closes later finds these ends as its previous points.
  if (store->PRTopoType == lcm::kTopoLink) {
    store->GlobalLeftBlockPoint = {stack_ids[0], stack_ports[0]};
    store->GlobalRightBlockPoint = {stack_ids[1], stack_ports[1]};
    for (u32 end = 0; end < kStackPortCount; ++end) {
      TopoLog(
          "Topo is link and set the break point as global block point. GlobalBlockStkID: %u, GlobalBlockStkportID: %u.\r\n",
          stack_ids[end], stack_ports[end]);
    }
  } else if (store->PRTopoType == lcm::kTopoRing) {
    // The store still holds the points of the calculation before, and BreakRing needs them
    // untouched in order to leave the ring cut at the same place.
    const VSTK_PRTOPO_PR_UNIT_S* own = OwnUnit();
    if (own == nullptr) return kFailed;
    BreakRing(*store, own->StackID);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetPeerPRNbr(u32 stack_id, u32 stack_port, u32* peer_stack_id, u32* peer_port) {
  if (!vstk::IsParentSlot(stack_id) || !IsStackPortId(stack_port)) return kBadParameter;
  if (peer_stack_id == nullptr || peer_port == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  for (const VSTK_PRTOPO_PR_UNIT_S& unit : store->PRUnit) {
    // Answers with the neighbour entry as stored, without asking HasNeighbour or the far end. When
    // no unit matches, the outputs stay unwritten, so RuleBreakPoints keeps its empty right end.
    if (unit.StackID != stack_id) continue;
    *peer_stack_id = unit.NbrStackID[stack_port - 1];
    *peer_port = unit.NbrBranchID[stack_port - 1];
    return kOk;
  }
  return kFailed;
}

u32 VSTK_PRTOPO_CheckIfIsGlobalBlockPoint(u32 stack_id, u32 stack_port) {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  // A missing store, or an ID or port out of range, counts as not being a block point.
  if (store == nullptr || !vstk::IsParentSlot(stack_id) || !IsStackPortId(stack_port)) return 0;
  const auto matches = [=](const BlockPoint& point) {
    return point.StackID == stack_id && point.Stackport == stack_port;
  };
  if (!matches(store->GlobalLeftBlockPoint) && !matches(store->GlobalRightBlockPoint)) return 0;
  TopoLog("Stackport is global block point. ulStackID: %u, StackportID: %u.\r\n", stack_id, stack_port);
  return 1;
}

STK_ERRCODE VSTK_PRTOPO_DeleteAlonePRUnit() {
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  u32 master_only = 0;
  u32 standby_only = 0;
  u32 both = 0;
  // The counts are taken and kept before the loop, because deleting a parent changes what there is
  // to count.
  VSTK_PRTOPO_GetLinkedRMNumBeforeDelPRUnit(&master_only, &standby_only, &both);
  VSTK_PRTOPO_SetLinkedRMNum(master_only, standby_only, both);

  for (auto [index, unit] : ParentUnits(*store)) {
    if (unit.AloneFlag == 0) continue;
    TopoLog("Delete alone parent unit. PRUnitIndex: %u, PRStackID: %u.\r\n", index, unit.StackID);
    VSTK_PRTOPO_ADP_DeleteAlonePRUnit(unit.StackID);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_SetLocalRouteTable() {
  VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  // Old records go first, so that a parent which can no longer be reached leaves no route behind.
  for (auto& route : store->RouteTable) route = {};

  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  // Counts the records written and not the units visited, so a parent without a way leaves no gap
  // in the table.
  u32 count = 0;
  for (auto [index, unit] : ParentUnits(*store)) {
    if (index == own) continue;
    u32 port = 0;
    if (const STK_ERRCODE rc = VSTK_PRTOPO_GetOutStkportToDestPRUnit(index, &port); rc != kOk) {
      TopoLog("Failed to add new route table record. RetCode: 0x%x, DestPRUnitIndex: %u.\r\n", rc, index);
      continue;
    }
    TopoLog("Add new route table record. DestPRStkID: %u, OutStkport: %u, PRUnitIndex: %u. ForwRecordIndex: %u.\r\n",
            unit.StackID, port, index, count);
    store->RouteTable[count++] = {unit.StackID, port};
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetOutStkportToDestPRUnit(u32 index, u32* stack_port) {
  if (!IsUnitIndex(index)) return kBadParameter;
  if (stack_port == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (store == nullptr || !IsUnitIndex(own)) return kFailed;

  // The first port that gets through wins. Take parents 1 and 2 in a ring, port 1 of each linked
  // to port 2 of the other, cut at (1, 2) and (2, 1): from parent 1, port 1 is open and enters
  // parent 2 by its unblocked port 2, so port 1 is chosen.
  for (const u32 port : StackPortIds()) {
    if (!Reaches(*store, own, port, index)) continue;
    TopoLog("Find new route table. DestPRUnitIndex: %u, OutStkportID: %u.\r\n", index, port);
    *stack_port = port;
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE VSTK_PRTOPO_SetLocalBlockState() {
  const VSTK_PRTOPO_PR_UNIT_S* own = OwnUnit();
  if (own == nullptr) return kFailed;
  for (const u32 port : StackPortIds()) {
    i32& forwards = g_pstPRTopoTotalInfo->StkportBlock[port - 1].Forw2RM;
    // The two global points may lie on this parent both, one or not at all. With (1, 2) and (2,
    // 1), parent 1 gets 1 for port 1 and 0 for port 2.
    forwards = IsBlockPoint(*own, port) ? 0 : 1;
    TopoLog("Refresh local stackport ForwState. Stackport: %u, ForwState: %d.\r\n", port, forwards);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_RefreshPRTOPOResultToSTK(lcm::TopoResult* result) {
  if (result == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (store == nullptr) return kFailed;
  // The ports are programmed before the checks that follow, so the blocks take effect even when
  // the route table turns out to be missing and the result stays unwritten.
  for (const u32 port : StackPortIds()) ProgramStackPort(port, store->StkportBlock[port - 1].Forw2RM == 1);

  const VSTK_PRTOPO_PR_UNIT_S* own = OwnUnit();
  if (own == nullptr) return kFailed;
  // Indexed by destination stack ID. Ports count from 1, so an entry left at 0 means no route.
  u32 out_ports[lcm::kRouteTableSize] = {};
  for (const auto& route : store->RouteTable) {
    // The ID serves as an array index just below, so one that is not legal has to drop out here.
    if (route.DestPRStkID == own->StackID || !pub::IsLegalStackId(route.DestPRStkID)) continue;
    out_ports[route.DestPRStkID] = route.OutStkport;
    TopoLog("Add new route table record to STK. DestSlotID: %u, OutStkportID: %u.\r\n", route.DestPRStkID,
            route.OutStkport);
  }

  STK_LCM_TOPO_TABLE_S* table = VSTK_PRTOPO_ADP_GetPRRouteTable();
  if (table == nullptr) return kFailed;
  // The table's own ports are passed as the current state and updated in place, which is why the
  // result can be copied from the table afterwards with the new routes in it.
  VSTK_PRTOPO_ADP_SetPRRouteTable(out_ports, table->OutStackport);
  table->TopoType = static_cast<u32>(store->PRTopoType);
  table->MasterStackId = VSTK_PRTOPO_ADP_GetSystemMasterStkID();
  *result = *table;
  // The acknowledgement flags go back to 0 once the table has its new contents.
  VSTK_PRTOPO_ADP_ClearSTKTopoUnitACKFlag();
  return kOk;
}

STK_ERRCODE VSTK_PRTOPO_GetHorizontalDistance(u32 from_index, u32 to_index, u32* distance, u32* stack_port) {
  if (distance == nullptr || stack_port == nullptr) return kNullArgument;
  const VSTK_PRTOPO_TOTAL_INFO_S* store = g_pstPRTopoTotalInfo;
  if (!IsUnitIndex(from_index) || !IsUnitIndex(to_index) || store == nullptr) return kFailed;

  *distance = kUnreachable;
  *stack_port = kNoBranch;
  // The outputs already say unreachable, and the function answers kOk even if no port changes
  // that, so a caller has to look at the distance and not just at the code.
  for (const u32 port : StackPortIds()) {
    // The first port that leads on is kept. LeadsToParent stands first in the condition, so it is
    // still called for the later port and any block found there gets logged.
    if (!LeadsToParent(*store, store->PRUnit[from_index], port) || *stack_port != kNoBranch) continue;
    *distance = kOneHop;
    *stack_port = port;
  }
  return kOk;
}

}  // namespace swarm
