#include <algorithm>

#include "lcm/local_info.h"
#include "lcm/timer.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/table.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pro/thread.h"
#include "pub/board/stack_role.h"
#include "pub/board/trunks.h"
#include "pub/mng/report_lists.h"
#include "pub/mng/user_log.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/link/dispatch.h"
#include "vstk/parent/link/mng/forward_table.h"
#include "vstk/parent/link/mng/queries.h"
#include "vstk/parent/link/packets.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/records.h"
#include "vstk/parent/parent_fixture.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/single_homed.h"
#include "vstk/parent/topology/adaptation.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/events.h"
#include "vstk/parent/topology/leaf_links.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/queries.h"
#include "vstk/parent/topology/relations.h"
#include "vstk/parent/topology/stack_port_block.h"
#include "vstk/parent/topology/store.h"
#include "vstk/parent/topology/sync_packet.h"
#include "vstk/parent/topology/sync_resend.h"
#include "vstk/parent/topology/text_log.h"

namespace swarm {
namespace {

using namespace parent;
using test::LeafMac;
using ::testing::ElementsAre;
using SyncPacket = VSTK_PRLCM_TOPO_SYNC_PKT_S;

constexpr Mac kOther{{0xFE, 0, 0, 0, 0, 9}};  // larger than any board's MAC

// The local parent is unit 0 and the other unit 1; each stack port leads to the other's opposite one.
class Topology : public test::ParentTest {
 protected:
  // With `links` cables between the two parents; with none the store holds only the local parent.
  void Build(STK_PRO_ROLE_E role = STK_ROLE_MASTER, u32 links = 1) {
    Start(role);
    STK_InitTrunkResTbl();
    own_id_ = role == STK_ROLE_MASTER ? 1 : 2;
    stack_.Port(1).ProUpMemberPortNum = 1;
    g_pstLCMLocalInfo = &stack_;
    g_pstLCMTopoTable = &table_;
    NewLocalInfo()->StackId = own_id_;
    ASSERT_EQ(VSTK_PRTOPO_PUB_Construct(), kOk);
    store_ = VSTK_PRTOPO_GetPRTopoTotalInfo();
    own_ = store_->MAC;
    if (links != 0) Cable(links);
  }

  // Both parents report the cables; `only_here` leaves the other parent's record out. Cables before `first` are not
  // there: with `first` 1 only the local stack port 2 has one.
  void Cable(u32 links, bool only_here = false, u32 first = 0) {
    STK_LCM_NBR_INFO_S here{};
    STK_LCM_NBR_INFO_S there{};
    for (u32 k = first; k < links; ++k) {
      here.ExistFlag[k] = there.ExistFlag[1 - k] = 1;
      here.NbrMac[k] = kOther;
      there.NbrMac[1 - k] = own_;
      here.NbrStackId[k] = 3 - own_id_;
      there.NbrStackId[1 - k] = own_id_;
      here.NetPort[k].NbrStackport = 2 - k;
      there.NetPort[1 - k].NbrStackport = k + 1;
    }
    VSTK_PRTOPO_PUB_AddOrRefreshPRUnit(&own_, own_id_, &here);
    if (!only_here) VSTK_PRTOPO_PUB_AddOrRefreshPRUnit(&kOther, 3 - own_id_, &there);
    lcm::TopoResult result{};
    VSTK_PRTOPO_PUB_CalculatePro(&result);
  }

  // Leaf `slot` has the one module ID slot - 90.
  static STK_ERRCODE Link(const Mac& parent, u32 branch, u8 slot, u32 uplink) {
    const u32 mods[kMaxLeafMods] = {slot - 90U};
    AddLeaf(slot);
    VSTK_PRO_RecordModIdbySlot(slot, 1, mods);
    const Mac leaf = LeafMac(slot);
    return VSTK_PRTOPO_AddOrRefreshRMAndPRNbrInfo(&parent, branch, &leaf, slot, uplink, 1, mods, kNoUnit);
  }

  static VSTK_PRTOPO_SYNC_RM_INFO_S Entry(u8 slot, u32 first, u32 second) {
    return {.PRBranchID = 3,
            .RMMAC = LeafMac(slot),
            .RMSlotID = slot,
            .MODIDNum = 1,
            .MODID = {11},
            .Links = {.ForwPRIndex = 1, .LinkedPRIndex = {first, second}}};
  }

  SyncPacket FromOther(u32 type, u32 index, const VSTK_PRTOPO_SYNC_RM_INFO_S& entry = {}) const {
    SyncPacket packet{.MessageType = kVstkPktTopoSync, .DataLength = 0x17C};
    packet.Body = {.PacketType = type,
                   .Data = {.DestMAC = Mac::Broadcast(),
                            .SrcMAC = kOther,
                            .SyncPktIndex = index,
                            .ParentUnitInfo = {store_->PRUnit[0], store_->PRUnit[1]},
                            .Remote = {1, sizeof(entry), {entry}}}};
    return packet;
  }

  static void Deliver(SyncPacket packet, u32 length = kFullLength<SyncPacket>) {
    VSTK_PRLCM_RecvTopoSync(&packet.Ctrl, length);
  }

  std::vector<VSTK_PRTOPO_SYNC_PKT_S> TakeSyncs() {
    std::vector<VSTK_PRTOPO_SYNC_PKT_S> bodies;
    for (const test::Bytes& bytes : std::exchange(sent, {})) {
      if (bytes.size() == sizeof(SyncPacket)) bodies.push_back(test::As<SyncPacket>(bytes).Body);
    }
    return bodies;
  }

  std::vector<u32> BlockPoints() const {
    const auto& [left, right] = std::pair(store_->GlobalLeftBlockPoint, store_->GlobalRightBlockPoint);
    return {left.StackID, left.Stackport, right.StackID, right.Stackport};
  }

  std::vector<u32> BlockList(u32 stack_port) const {
    const auto& block = store_->StkportBlock[stack_port - 1];
    return {block.BlockMemberIDList, block.BlockMemberIDList + block.BlockMemNum};
  }

  STK_LCM_LOCAL_INFO_S stack_{};
  STK_LCM_TOPO_TABLE_S table_{};
  VSTK_PRTOPO_TOTAL_INFO_S* store_ = nullptr;
  Mac own_{};
  u32 own_id_ = 0;
};

TEST_F(Topology, ARingStaysBrokenOnItsNewLink) {
  Build();
  for (const u32 links : {1, 2}) {
    Cable(links);
    EXPECT_EQ(table_.TopoType, links == 1 ? lcm::kTopoLink : lcm::kTopoRing);
    EXPECT_EQ(VSTK_PRTOPO_CheckIfIsGlobalBlockPoint(2, 1), 1U);
    EXPECT_EQ(VSTK_PRTOPO_CheckIfIsGlobalBlockPoint(1, 2), 1U);
    EXPECT_EQ(store_->RouteTable[0].OutStkport, 1U);
    EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 0);
  }
}

TEST_F(Topology, TheMastersSyncsNameWhereItBreaksTheRing) {
  EXPECT_EQ(PackBreakPoints({{1, 2}, {2, 1}}), 0x01020201U);
  EXPECT_EQ(PackBreakPoints({{1, 2}, {}}), kNoBreakPoints);
  Build();
  const auto batch_word = [&] {
    const auto syncs = TakeSyncs();
    EXPECT_EQ(syncs.size(), 1U);
    if (syncs.empty()) return 0xFFFFFFFFU;
    EXPECT_EQ(syncs[0].PacketType, kPrTopoBatch);
    EXPECT_EQ(syncs[0].Data.SyncPktIndex, store_->CurrSyncPktIndex);
    return static_cast<u32>(syncs[0].Data.RingState.Get());
  };
  EXPECT_EQ(batch_word(), kNoBreakPoints) << "a chain";
  Cable(2);
  const u32 points = PackBreakPoints({store_->GlobalLeftBlockPoint, store_->GlobalRightBlockPoint});
  ASSERT_NE(points, kNoBreakPoints);
  EXPECT_EQ(batch_word(), points) << "sent when the ring closes, not only when a parent comes";
  Cable(2);
  EXPECT_TRUE(TakeSyncs().empty()) << "the same break points";
  for (u32 second = 0; second < 5; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  EXPECT_EQ(batch_word(), points) << "resent";

  Deliver(FromOther(kPrTopoBatchAck, store_->CurrSyncPktIndex));
  const auto real_time = [&] {
    Link(own_, 3, 101, 1);
    EXPECT_EQ(VSTK_PRTOPO_PUB_LoseNbr(&own_, 3), kOk);
    const auto syncs = TakeSyncs();
    EXPECT_EQ(syncs.size(), 1U);
    return syncs.empty() ? 0U : static_cast<u32>(syncs[0].Data.RingState.Get());
  };
  EXPECT_EQ(real_time(), points);
  Cable(1);
  EXPECT_EQ(batch_word(), kNoBreakPoints) << "only a ring is broken";
  EXPECT_EQ(real_time(), kNoBreakPoints);
}

// A parent that saw only its own links, and so both ends of its chain at itself, must not break the ring by the rule
// when the master, which has seen the chain's other end, keeps it broken there: floods would circle.
class ParentThatSawOnlyItself : public Topology,
                                public ::testing::WithParamInterface<std::pair<u32, std::vector<u32>>> {};

TEST_P(ParentThatSawOnlyItself, BreaksTheRingWhereTheMasterDoes) {
  const auto& [word, points] = GetParam();  // the master's word; the left stack ID and port, then the right
  Build(STK_ROLE_STANDBY, 0);
  Cable(2, true);
  ASSERT_EQ(table_.TopoType, lcm::kTopoLink);
  ASSERT_EQ(BlockPoints(), (std::vector<u32>{2, 1, 2, 2}));
  Cable(2);
  ASSERT_EQ(table_.TopoType, lcm::kTopoRing);
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{2, 1, 2, 2})) << "before the master's batch";
  EXPECT_EQ(store_->StkportBlock[0].Forw2RM, 0);
  EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 0);

  pro::Records().global->StackSwitchNum = 2;
  TakeSyncs();
  VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  const auto asks = TakeSyncs();
  ASSERT_EQ(asks.size(), 1U);
  EXPECT_EQ(asks[0].Data.AsksForBatch, kAsksForBatchWhileRingWaits) << "its ask says that it waits";

  SyncPacket batch = FromOther(kPrTopoBatch, 1);
  batch.Body.Data.RingState = static_cast<i32>(word);
  Deliver(batch);
  ASSERT_EQ(VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK(), 1U);
  EXPECT_EQ(BlockPoints(), points);
  const u32 blocked = points[3];
  EXPECT_EQ(store_->StkportBlock[blocked - 1].Forw2RM, 0);
  EXPECT_EQ(store_->StkportBlock[2 - blocked].Forw2RM, 1);
  EXPECT_EQ(store_->RouteTable[0].OutStkport, 3 - blocked);
}

// The master keeps a ring broken where its chain ended, at its own stack port 1. A parent that waits for its break
// points with its ring blocked breaks the ring by the rule once its wait is over, should every batch be lost: told so
// by its ask, the master breaks the ring there too, and sends a batch that says so. A plain ask changes nothing.
TEST_F(Topology, AMasterBreaksTheRingByTheRuleForAParentThatWaitsForItsBreakPoints) {
  Build(STK_ROLE_MASTER, 0);
  Cable(2, false, 1);
  ASSERT_EQ(table_.TopoType, lcm::kTopoLink);
  Cable(2);
  ASSERT_EQ(table_.TopoType, lcm::kTopoRing);
  ASSERT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2}));
  TakeSyncs();

  SyncPacket ask = FromOther(kPrTopoBatchAck, 0);
  ask.Body.Data.AsksForBatch = kAsksForBatch;
  Deliver(ask);
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2}));
  TakeSyncs();

  const u32 rule = PackBreakPoints({{1, 2}, {2, 1}});
  ask.Body.Data.AsksForBatch = kAsksForBatchWhileRingWaits;
  for (u32 time = 0; time < 2; ++time) {
    Deliver(ask);
    EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 2, 2, 1}));
    EXPECT_EQ(store_->StkportBlock[0].Forw2RM, 1);
    EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 0);
    const auto batches = TakeSyncs();
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(batches[0].PacketType, kPrTopoBatch);
    EXPECT_EQ(static_cast<u32>(batches[0].Data.RingState.Get()), rule);
  }
}

INSTANTIATE_TEST_SUITE_P(Words, ParentThatSawOnlyItself,
                         ::testing::Values(std::pair(PackBreakPoints({{1, 1}, {2, 2}}), std::vector<u32>{1, 1, 2, 2}),
                                           // an older master: the rule
                                           std::pair(kNoBreakPoints, std::vector<u32>{1, 2, 2, 1})));

// A slave's store holds its own record and the master's, which each batch brings: s1:1 leads to s2:2 and s1:2 to s2:1.
TEST_F(Topology, TheOtherParentFollowsTheMastersRingBreaksAndNothingElse) {
  Build(STK_ROLE_STANDBY);
  Cable(2);
  ASSERT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2}));
  u32 index = 0;
  const auto deliver = [&](u32 type, u32 word) {
    SyncPacket packet = FromOther(type, ++index, Entry(101, 1, kNoUnit));
    packet.Body.Data.RingState = static_cast<i32>(word);
    Deliver(packet);
  };
  for (const u32 word :
       {kNoBreakPoints, 0x09020201U, 0x01030201U, 0x0102U,
        // no link between them, a parent that the store lacks, two ports of one parent
        PackBreakPoints({{1, 1}, {2, 1}}), PackBreakPoints({{1, 2}, {3, 1}}), PackBreakPoints({{2, 1}, {2, 2}})}) {
    deliver(kPrTopoBatch, word);
    EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2})) << std::hex << word;
  }
  deliver(kPrTopoRealTime, PackBreakPoints({{1, 2}, {2, 1}}));
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2})) << "a real-time sync may be older than the last batch";
  deliver(kPrTopoBatch, PackBreakPoints({{2, 1}, {1, 2}}));
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{2, 1, 1, 2}));
  EXPECT_EQ(store_->StkportBlock[0].Forw2RM, 0);
  EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 1);
  EXPECT_EQ(store_->RouteTable[0].OutStkport, 2U);

  Cable(1);
  deliver(kPrTopoBatch, PackBreakPoints({{1, 2}, {2, 1}}));
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2})) << "a chain is broken at its ends";
}

// The master's batch may come while the slave still sees a chain, its store not yet holding the link that closes the
// ring: when the ring closes, the slave breaks it where that batch said, not by the rule.
TEST_F(Topology, AParentKeepsTheMastersBreakPointsUntilItsRingCloses) {
  Build(STK_ROLE_STANDBY, 0);
  Cable(2, true);
  ASSERT_EQ(table_.TopoType, lcm::kTopoLink);
  SyncPacket batch = FromOther(kPrTopoBatch, 1);
  batch.Body.Data.RingState = static_cast<i32>(PackBreakPoints({{1, 1}, {2, 2}}));
  batch.Body.Data.ParentUnitInfo[1] = {.MAC = kOther, .StackID = 1, .BatchBackupFlag = kTopoYes};
  Deliver(batch);
  ASSERT_EQ(VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK(), 1U);
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{2, 1, 2, 2})) << "still a chain";
  EXPECT_TRUE(test::Logged("RingState: 16843266."));
  EXPECT_TRUE(test::Logged("RingState: 0x01010202, GlobalLeftBlockPoint: 1, 1, GlobalRightBlockPoint: 2, 2."));

  Cable(2);
  ASSERT_EQ(table_.TopoType, lcm::kTopoRing);
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2}));
  EXPECT_EQ(store_->StkportBlock[0].Forw2RM, 1);
  EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 0);
}

// The master's break points that a batch brought are of that master's term: a parent that has been the master since,
// and broke the ring itself, keeps its own break points when the other parent takes over again, as the other parent
// took them from it. Following the older batch would break the ring at this end of one link and at the other end of the
// other, and floods would circle.
TEST_F(Topology, AParentForgetsTheMastersBreakPointsOnceItHasBeenTheMaster) {
  Build(STK_ROLE_STANDBY);
  Cable(2);
  SyncPacket batch = FromOther(kPrTopoBatch, 1);
  batch.Body.Data.RingState = static_cast<i32>(PackBreakPoints({{2, 1}, {1, 2}}));
  Deliver(batch);
  ASSERT_EQ(BlockPoints(), (std::vector<u32>{2, 1, 1, 2}));

  const pro::Records records;
  const auto master = [&](u32 id, const Mac& mac) {
    records.local->LocalRole = id == own_id_ ? STK_ROLE_MASTER : STK_ROLE_STANDBY;
    records.global->ActiveMasterStackId = id;
    records.global->ActiveMasterMac = mac;
  };
  master(own_id_, own_);
  // The other parent's record lacks the link from this parent's port 2, which this parent has just found.
  Cable(1);
  Cable(2, true);
  ASSERT_EQ(table_.TopoType, lcm::kTopoLink);
  ASSERT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2}));

  master(1, kOther);
  Cable(2);
  ASSERT_EQ(table_.TopoType, lcm::kTopoRing);
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2}));
  EXPECT_EQ(store_->StkportBlock[0].Forw2RM, 1);
  EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 0);
}

// Without the master's batch a parent whose chain ended at itself at both ends waits for it, but not for ever: the
// master starts its batch again as long as it is not acknowledged, and this parent then breaks the ring by the rule.
TEST_F(Topology, AParentWaitsForTheMastersBreakPointsOnlySoLong) {
  Build(STK_ROLE_STANDBY, 0);
  Cable(2, true);
  Cable(2);
  ASSERT_EQ(table_.TopoType, lcm::kTopoRing);
  for (u32 second = 1; second < kRingWaitSeconds; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{2, 1, 2, 2}));
  EXPECT_EQ(store_->StkportBlock[0].Forw2RM, 0);
  EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 0);
  Cable(2);
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{2, 1, 2, 2})) << "a calculation does not start the wait again";

  VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 2, 2, 1}));
  EXPECT_EQ(store_->StkportBlock[0].Forw2RM, 0);
  EXPECT_EQ(store_->StkportBlock[1].Forw2RM, 1);
  EXPECT_TRUE(test::Logged("the system master has not told the global block point for 30 seconds, set it by the rule"));

  SyncPacket batch = FromOther(kPrTopoBatch, 1);
  batch.Body.Data.RingState = static_cast<i32>(PackBreakPoints({{1, 1}, {2, 2}}));
  Deliver(batch);
  EXPECT_EQ(BlockPoints(), (std::vector<u32>{1, 1, 2, 2})) << "and follows the master's batch once it comes";
}

TEST_F(Topology, FloodingAndRoutesFollowTheLinks) {
  Build();
  const VSTK_PRTOPO_RM_UNIT_S& leaf = LeafOn(*store_, 3);
  Link(own_, 3, 101, 1);
  Link(kOther, 3, 101, 2);
  EXPECT_EQ(leaf.IsolateState, kFlooding);
  EXPECT_THAT(standin::RoutesTo(11), ElementsAre(2));

  VSTK_PRTOPO_PUB_LoseNbr(&own_, 3);
  EXPECT_EQ(leaf.Links.ForwPRIndex, 1U);
  EXPECT_EQ(leaf.IsolateState, kIsolated);
  EXPECT_THAT(standin::RoutesTo(11), ElementsAre(0));

  u32 count = 0;
  u32 slots[vstk::kMaxLeaves] = {};
  EXPECT_EQ(VSTK_PRTOPO_DelPRUnit(&kOther, &count, slots), kOk);
  EXPECT_EQ(count, 1U);
  EXPECT_EQ(slots[0], 101U);
  EXPECT_THAT(standin::RoutesTo(11), ElementsAre());

  Link(own_, 5, 101, 1);
  EXPECT_EQ(VSTK_PRTOPO_PUB_GetOutBranchIDByDestSlotID(101), 5U) << "the old branch must not hide the new one";
}

TEST_F(Topology, AnUnknownParentChangesNothing) {
  Build();
  EXPECT_EQ(Link(test::ParentMac(7), 3, 101, 1), kFailed);
  EXPECT_EQ(VSTK_PRTOPO_PUB_IsRemoteExist(101), 0U);
  EXPECT_EQ(LeafOn(*store_, 3).Links.LinkedPRNum, 0U);
  EXPECT_FALSE(test::Logged("Set remote slot present"));
}

TEST_F(Topology, SyncedSlotsAndModuleIdsAreChecked) {
  Build(STK_ROLE_STANDBY);
  const struct {
    u32 Slot, Mod;
    bool Linked;
  } cases[] = {{100, 11, false}, {255, 11, false}, {0x10065, 11, false}, {101, 69, false}, {101, 11, true}};
  for (const auto& c : cases) {
    auto entry = Entry(101, 1, kNoUnit);
    entry.RMSlotID = c.Slot;
    entry.MODID[0] = c.Mod;
    entry.MODID[1] = 999;  // beyond the count
    u32 alone = kTopoNo;
    u32 slot = 0;
    test::Forget();
    EXPECT_EQ(VSTK_PRTOPO_RefreshRMInfo(&entry, &alone, &slot), kOk);
    EXPECT_EQ(InUse(LeafOn(*store_, 3)), c.Linked) << c.Slot << " " << c.Mod;
    EXPECT_EQ(test::TimesLogged("Failed to add or refresh"), c.Linked ? 0U : 1U);
  }
}

u32 OwnerSeen(u32 mod) {
  u32 slot = 0;
  EXPECT_EQ(VSTK_PRO_RequireSlotIDByMODID(mod, &slot), kOk);
  return slot;
}

// The other parent takes a leaf's module IDs from the master's sync on the link manager's thread, and the protocol's
// thread records them in its table. Until it has, the routes toward the leaf and every other reader have them from
// the link manager's copy.
TEST_F(Topology, TheOtherParentsLeafModuleIdsAreSeenAtOnceAndRecordedOnTheProtocolsThread) {
  Build(STK_ROLE_STANDBY);
  ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);
  const VSTK_PRPRO_LC_INFO_S& record = AddLeaf(101);
  auto entry = Entry(101, 1, kNoUnit);
  entry.MODIDNum = 4;
  const u32 ids[] = {20, 21, 22, 23};
  std::copy_n(ids, 4, entry.MODID);
  test::Forget();
  Deliver(FromOther(kPrTopoBatch, 1, entry));
  ASSERT_EQ(VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK(), 1U);
  ASSERT_EQ(VSTK_PRTOPO_PUB_GetOutBranchIDByDestSlotID(101), 1U);

  EXPECT_FALSE(test::Logged("Failed to get MODID")) << "the routes toward the leaf were set without its module IDs";
  EXPECT_EQ(g_ulModArrageAndSyn.Arranged[101], 0U) << "the link manager's thread wrote the protocol's table";
  for (const u32 mod : ids) EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[mod], vstk::kModFree) << mod;
  EXPECT_EQ(record.ModCheckFlag, 0U);
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  ASSERT_EQ(VSTK_PRO_RequireModIdbySlot(101, &count, mods), kOk);
  EXPECT_THAT(std::vector<u32>(mods, mods + count), ElementsAre(20, 21, 22, 23));
  EXPECT_EQ(OwnerSeen(23), 101U);

  // The first message posted, before the leaf's single-homed alarm is cleared, as the sync recorded them first.
  EXPECT_EQ(test::LetProtocolTakeItsMessages(1), 1U);
  EXPECT_EQ(g_ulModArrageAndSyn.Arranged[101], 1U);
  for (const u32 mod : ids) EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[mod], 101U) << mod;
  EXPECT_EQ(record.ModCheckFlag, 1U);
  EXPECT_TRUE(test::Logged("Record arranged slot is 101, ModId is 23, total num is 4."));

  // Once written, the protocol's own changes hold: the copy is no longer read.
  ASSERT_EQ(VSTK_PRO_FreeModIdbySlot(101), kOk);
  EXPECT_NE(VSTK_PRO_RequireModIdbySlot(101, &count, mods), kOk);
  EXPECT_EQ(OwnerSeen(20), vstk::kModFree);
}

// The master gives a module ID that a leaf held to another. The link manager's readers have the later owner from the
// moment it is posted, and the protocol's thread records the owners in the order posted, with the members' module IDs
// of a stack topology sync between them.
TEST_F(Topology, TheProtocolsThreadRecordsModuleIdsInTheOrderPosted) {
  Build(STK_ROLE_STANDBY);
  ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);
  const u32 first[] = {20};
  const u32 member[] = {24, 25, 26};
  const u32 second[] = {20, 21};
  ASSERT_EQ(VSTK_PRTOPO_ADP_RecordModIdbySlot(101, 1, first), kOk);
  lcm::ProtocolRecords{}.ModIds(6, 3, member);
  ASSERT_EQ(VSTK_PRTOPO_ADP_RecordModIdbySlot(102, 2, second), kOk);
  EXPECT_EQ(OwnerSeen(20), 102U);
  EXPECT_EQ(OwnerSeen(25), 6U);

  const struct {
    u32 Owner20, Owner25;  // in the protocol's table
  } steps[] = {{101, vstk::kModFree}, {101, 6}, {102, 6}};
  for (const auto& step : steps) {
    ASSERT_EQ(test::LetProtocolTakeItsMessages(1), 1U);
    EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[20], step.Owner20);
    EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[25], step.Owner25);
    EXPECT_EQ(OwnerSeen(20), 102U) << "a reader went back to an owner posted earlier";
  }
  EXPECT_EQ(g_ulModArrageAndSyn.Arranged[101], 1U);
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[21], 102U);
}

// A parent that has just become the master may still have a leaf's IDs posted from its syncs: they count as checked, as
// recording them will make them, while IDs that it has not checked are not handed out.
TEST_F(Topology, ALeafsPostedModuleIdsCountAsChecked) {
  Build();
  ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);
  AddLeaf(101);
  AddLeaf(102);
  const u32 posted[] = {20};
  ASSERT_EQ(VSTK_PRTOPO_ADP_RecordModIdbySlot(101, 1, posted), kOk);
  g_ulModArrageAndSyn.Arranged[102] = 1;
  g_ulModArrageAndSyn.ModOwner[24] = 102;
  u32 count = 0;
  u32 mods[vstk::kMaxModsPerSlot] = {};
  EXPECT_EQ(VSTK_PRO_RequireModIdbySlot(101, &count, mods), kOk);
  EXPECT_EQ(mods[0], 20U);
  EXPECT_EQ(VSTK_PRO_RequireModIdbySlot(102, &count, mods), 0x11020154U);
}

// Without the protocol's queue the IDs cannot be handed over: the failure is the topology's to log, no reader is left
// with IDs that the protocol's thread will never record, and the next sync hands them over again.
TEST_F(Topology, LeafModuleIdsThatFindNoQueueWaitForIt) {
  Build(STK_ROLE_STANDBY);
  Deliver(FromOther(kPrTopoBatch, 1, Entry(101, 1, kNoUnit)));
  ASSERT_EQ(VSTK_PRTOPO_PUB_IsRemoteExist(101), 1U);
  EXPECT_FALSE(test::Logged("Slave PRTOPO failed to notify the MODID info of remote slot to PRPRO."));
  EXPECT_EQ(OwnerSeen(11), 101U);

  // Once the protocol's queue is there, the waiting IDs are posted, at the latest by the link thread's next tick.
  ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);
  Deliver(FromOther(kPrTopoBatch, 2, Entry(101, 1, kNoUnit)));
  EXPECT_EQ(OwnerSeen(11), 101U);
  STK_LCM_TimerPro(1);
  test::LetProtocolTakeItsMessages();
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[11], 101U);
  EXPECT_EQ(g_ulModArrageAndSyn.Arranged[101], 1U);

  // Once recorded, the same IDs again change nothing.
  test::Forget();
  Deliver(FromOther(kPrTopoBatch, 3, Entry(101, 1, kNoUnit)));
  EXPECT_FALSE(test::Logged("PRTOPO refresh remote's MODID info."));
  test::LetProtocolTakeItsMessages();
  EXPECT_FALSE(test::Logged("Record arranged slot is 101"));
}

TEST_F(Topology, OnlyALeafThatIsGoneIsReportedAlone) {
  Build(STK_ROLE_STANDBY);
  auto replaced = Entry(101, kNoUnit, 1);
  replaced.RMMAC = LeafMac(7);
  const std::pair<VSTK_PRTOPO_SYNC_RM_INFO_S, u32> cases[] = {{Entry(101, kNoUnit, 1), kTopoNo},
                                                              {replaced, kTopoYes},
                                                              {Entry(102, kNoUnit, 1), kTopoYes},
                                                              {Entry(101, kNoUnit, kNoUnit), kTopoYes}};
  for (const auto& [entry, expected] : cases) {
    VSTK_PRTOPO_PUB_LoseNbr(&kOther, 3);
    Link(kOther, 3, 101, 1);
    u32 alone = kTopoNo;
    u32 slot = 0;
    VSTK_PRTOPO_RefreshRMInfo(&entry, &alone, &slot);
    EXPECT_EQ(alone, expected);
  }
}

TEST_F(Topology, TheMasterRepeatsASyncUntilItIsAcknowledged) {
  Build();
  ASSERT_EQ(TakeSyncs().size(), 1U);
  for (u32 second = 0; second < 21; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  EXPECT_EQ(TakeSyncs().size(), 17U);
  // A parent that missed every resend would have no batch, nor any real-time sync, for as long as nothing changes: the
  // batch goes on every 4 s under the next index, as the link manager's topology does.
  const u32 started = store_->CurrSyncPktIndex;
  for (u32 round = 0; round < 3; ++round) {
    for (u32 second = 0; second < 3; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
    EXPECT_TRUE(TakeSyncs().empty());
    VSTK_PRTOPO_PUB_TimerCheckSyncACK();
    const auto batches = TakeSyncs();
    ASSERT_EQ(batches.size(), 1U) << "sent again 4 s after the last resend";
    EXPECT_EQ(batches[0].PacketType, kPrTopoBatch);
    EXPECT_EQ(batches[0].Data.SyncPktIndex, started + round + 1);
  }
  // A parent that never acknowledges, as one with a configuration conflict, has it for ever; the key log tells the
  // last counted resend only.
  const std::string key_log = test::LogText(log::kKeyStream);
  u32 told = 0;
  const std::string_view text = "VSTK-TOPO batch synchronization is not ACK.";
  for (size_t at = key_log.find(text); at != std::string::npos; at = key_log.find(text, at + 1)) ++told;
  EXPECT_EQ(told, 1U);

  // An answer to an index that the late resends raised starts the batch again (see below); the answer to that one ends
  // the wait.
  Deliver(FromOther(kPrTopoBatchAck, store_->CurrSyncPktIndex));
  ASSERT_EQ(TakeSyncs().size(), 1U);
  Deliver(FromOther(kPrTopoBatchAck, store_->CurrSyncPktIndex));
  EXPECT_EQ(store_->SyncACKFlag[1], kSyncAcked);
  Link(own_, 3, 101, 1);
  ASSERT_EQ(VSTK_PRTOPO_PUB_LoseNbr(&own_, 3), kOk);
  const auto syncs = TakeSyncs();
  ASSERT_EQ(syncs.size(), 1U);
  EXPECT_EQ(syncs[0].PacketLength, 0x174U);
  EXPECT_FALSE(InUse(syncs[0].Data.Remote.RemoteUnitInfo[0]));

  for (const u32 index : {0, 1}) {
    Deliver(FromOther(kPrTopoRealTimeAck, index, Entry(101, kNoUnit, kNoUnit)));
    for (u32 second = 0; second < 5; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
    EXPECT_EQ(TakeSyncs().size(), 1 - index);
  }
}

// An old master of the release before refuses a batch whose index is not above its own count, and answers with that
// count. While its answers are lost, the late resends may raise the index to exactly that count: the answer that then
// comes meets the index but says nothing of the batch. The master starts it again past that index, and takes the
// answer to that one.
TEST_F(Topology, AnAnswerThatMeetsAnIndexRaisedByTheLateResendsStartsTheBatchAgain) {
  Build();
  ASSERT_EQ(TakeSyncs().size(), 1U);
  for (u32 second = 0; second < 25; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  ASSERT_EQ(TakeSyncs().size(), 18U);
  const u32 raised = store_->CurrSyncPktIndex;
  Deliver(FromOther(kPrTopoBatchAck, raised));
  EXPECT_EQ(store_->SyncACKFlag[1], kSyncWaiting);
  const auto batches = TakeSyncs();
  ASSERT_EQ(batches.size(), 1U);
  EXPECT_EQ(batches[0].PacketType, kPrTopoBatch);
  EXPECT_EQ(batches[0].Data.SyncPktIndex, raised + 1);

  // The batch of a start, and its counted resends, keep their index: the answer to it ends the wait.
  for (u32 second = 0; second < 5; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  ASSERT_EQ(TakeSyncs().size(), 1U);
  Deliver(FromOther(kPrTopoBatchAck, raised + 1));
  EXPECT_EQ(store_->SyncACKFlag[1], kSyncAcked);
  EXPECT_EQ(store_->PRUnit[1].BatchBackupFlag, kTopoYes);
  for (u32 second = 0; second < 30; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  EXPECT_TRUE(TakeSyncs().empty());
}

TEST_F(Topology, AnAcknowledgementOfANewerIndexStartsTheBatchAgainPastIt) {
  Build();
  ASSERT_EQ(TakeSyncs().size(), 1U);
  // The other parent took the batches of an earlier master and refused this one as old.
  const u32 theirs = store_->CurrSyncPktIndex + 5;
  Deliver(FromOther(kPrTopoBatchAck, theirs));
  EXPECT_EQ(store_->SyncACKFlag[1], kSyncWaiting);
  const auto batches = TakeSyncs();
  ASSERT_EQ(batches.size(), 1U);
  EXPECT_EQ(batches[0].PacketType, kPrTopoBatch);
  EXPECT_EQ(batches[0].Data.SyncPktIndex, theirs + 1);

  Deliver(FromOther(kPrTopoBatchAck, theirs + 1));
  EXPECT_EQ(store_->SyncACKFlag[1], kSyncAcked);
  EXPECT_TRUE(TakeSyncs().empty());
  for (u32 second = 0; second < 30; ++second) VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  EXPECT_TRUE(TakeSyncs().empty());
}

// A parent that has had no batch asks for one once a second, with index 0 so that an older master drops the ask as an
// old acknowledgement.
TEST_F(Topology, AParentWithoutABatchAsksForOne) {
  Build(STK_ROLE_STANDBY);
  pro::Records().global->StackSwitchNum = 2;
  TakeSyncs();
  VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  auto asks = TakeSyncs();
  ASSERT_EQ(asks.size(), 1U);
  EXPECT_EQ(asks[0].PacketType, kPrTopoBatchAck);
  EXPECT_EQ(asks[0].Data.AsksForBatch, kAsksForBatch);
  EXPECT_EQ(asks[0].Data.SyncPktIndex, 0U);
  Deliver(FromOther(kPrTopoBatch, 1));
  ASSERT_EQ(VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK(), 1U);
  TakeSyncs();
  VSTK_PRTOPO_PUB_TimerCheckSyncACK();
  EXPECT_TRUE(TakeSyncs().empty()) << "once it has one";
}

// The master answers an ask at once, with the batch under way or a new one, and never takes it for an acknowledgement.
TEST_F(Topology, TheMasterAnswersAnAskForItsBatchAtOnce) {
  Build();
  ASSERT_EQ(TakeSyncs().size(), 1U);
  const u32 index = store_->CurrSyncPktIndex;
  SyncPacket ask = FromOther(kPrTopoBatchAck, 0);
  ask.Body.Data.AsksForBatch = kAsksForBatch;
  for (const u32 expected : {index, index, index + 1}) {
    if (expected != index) Deliver(FromOther(kPrTopoBatchAck, index));
    Deliver(ask);
    const auto batches = TakeSyncs();
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(batches[0].PacketType, kPrTopoBatch);
    EXPECT_EQ(batches[0].Data.SyncPktIndex, expected);
    EXPECT_EQ(store_->SyncACKFlag[1], kSyncWaiting);
  }
}

TEST_F(Topology, TheOtherParentAppliesOnlyWhatIsNewAndWhole) {
  Build(STK_ROLE_STANDBY);
  const auto linked = Entry(101, 1, kNoUnit);
  Deliver(FromOther(kPrTopoRealTime, 1, linked));
  EXPECT_TRUE(TakeSyncs().empty()) << "before the first batch";

  Deliver(FromOther(kPrTopoBatch, 1, linked), 0xB4 + 0x17C - 8 - 1);
  Deliver(FromOther(kPrTopoBatch, 1, linked));
  EXPECT_EQ(TakeSyncs().size(), 2U);
  EXPECT_EQ(VSTK_PRTOPO_PUB_IsRemoteExist(101), 0U) << "the first was cut off, the second old";

  Deliver(FromOther(kPrTopoRealTime, 1, linked));
  EXPECT_EQ(VSTK_PRTOPO_PUB_GetOutBranchIDByDestSlotID(101), 1U);
  const auto acks = TakeSyncs();
  ASSERT_EQ(acks.size(), 1U);
  EXPECT_EQ(acks[0].PacketType, kPrTopoRealTimeAck);
  EXPECT_EQ(acks[0].Data.DestMAC, kOther);
}

// A parent that hands the master's role over takes the new master's first real-time sync of a branch whatever its
// index, since the new master numbers them on from its own record of the branch. From then on the branch's syncs are
// checked as ever: a late copy of one, as on a second cable, would set the record back. Each hand-over takes the next
// master's first sync again, unless it is no newer than one taken before: a copy held back across two hand-overs. A
// failover, which sets no flag, takes nothing old.
TEST_F(Topology, AfterAHandOverOnlyTheNewMastersFirstSyncOfABranchIsTakenWhateverItsIndex) {
  Build(STK_ROLE_STANDBY);
  // The leaf's links, by its uplink: a parent unit's index or none.
  const auto sync = [&](u32 index, u32 first, u32 second) {
    Deliver(FromOther(kPrTopoRealTime, index, Entry(101, first, second)));
  };
  const auto held = [&] {
    const VSTK_PRTOPO_RM_UNIT_S& leaf = LeafOn(*store_, 3);
    return std::vector<u32>{leaf.SyncIndex, leaf.Links.LinkedPRIndex[0], leaf.Links.LinkedPRIndex[1]};
  };
  const pro::Records records;
  const auto master = [&](u32 id, const Mac& mac) {
    records.local->LocalRole = id == own_id_ ? STK_ROLE_MASTER : STK_ROLE_STANDBY;
    records.global->ActiveMasterStackId = id;
    records.global->ActiveMasterMac = mac;
  };
  Deliver(FromOther(kPrTopoBatch, 1, Entry(101, 1, kNoUnit)));
  sync(10, 1, kNoUnit);
  sync(9, kNoUnit, kNoUnit);
  EXPECT_EQ(held(), (std::vector<u32>{10, 1, kNoUnit})) << "old, with no hand-over";

  // The other parent starts again, with a new store, and numbers the branch from the start.
  ASSERT_EQ(VSTK_PRTOPO_PUB_DelPRUnit(&kOther), kOk);
  Cable(1);
  ASSERT_EQ(VSTK_PRTOPO_GetPRUnitIndexByMAC(&kOther), 1U);
  STK_SetRoleChgInfo(1);
  Deliver(FromOther(kPrTopoBatch, 2, Entry(101, 1, kNoUnit)));
  sync(4, kNoUnit, kNoUnit);
  EXPECT_EQ(held(), (std::vector<u32>{4, kNoUnit, kNoUnit})) << "the new master's first, after its batch";
  sync(5, 1, kNoUnit);
  sync(4, kNoUnit, kNoUnit);
  EXPECT_EQ(held(), (std::vector<u32>{5, 1, kNoUnit})) << "a late copy";
  EXPECT_TRUE(test::Logged(
      "Slave do not process old real time backup synchronization packet. PktSyncIndex: 4, LocalSyncIndex: 5."));

  // This parent is the master again and syncs the branch itself, then hands over once more.
  master(own_id_, own_);
  Deliver(FromOther(kPrTopoBatchAck, store_->CurrSyncPktIndex));
  ASSERT_EQ(Link(own_, 3, 101, 2), kOk);
  const Mac leaf = LeafMac(101);
  for (u32 round = 0; round < 3; ++round) ASSERT_EQ(VSTK_PRTOPO_PUB_FindNbr(&own_, 3, &leaf, 101, 2), kOk);
  ASSERT_EQ(held(), (std::vector<u32>{8, 1, 0}));
  TakeSyncs();
  master(1, kOther);
  STK_SetRoleChgInfo(1);
  sync(6, kNoUnit, 0);
  EXPECT_EQ(held(), (std::vector<u32>{6, kNoUnit, 0})) << "the next master's first";
  sync(5, 1, 0);
  sync(6, 1, 0);
  EXPECT_EQ(held(), (std::vector<u32>{6, kNoUnit, 0})) << "an older sync and one of the same index";
  EXPECT_EQ(TakeSyncs().size(), 3U) << "each acknowledged";

  // The master again, with no sync of the branch this time, and back.
  master(own_id_, own_);
  master(1, kOther);
  STK_SetRoleChgInfo(1);
  sync(6, 1, 0);
  sync(5, 1, 0);
  EXPECT_EQ(held(), (std::vector<u32>{6, kNoUnit, 0})) << "copies held back since before the last mastership";
  sync(7, 1, 0);
  EXPECT_EQ(held(), (std::vector<u32>{7, 1, 0})) << "the next master's first";
  EXPECT_EQ(TakeSyncs().size(), 3U) << "each acknowledged";
}

// Syncs that a parent sent before the slave deleted it, read only afterwards, must not bring its record back.
TEST_F(Topology, SyncsOfADeletedParentAreRefused) {
  Build(STK_ROLE_STANDBY);
  Deliver(FromOther(kPrTopoBatch, 2, Entry(101, 1, kNoUnit)));
  ASSERT_EQ(VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK(), 1U);
  const SyncPacket late[] = {FromOther(kPrTopoRealTime, 3, Entry(102, 1, kNoUnit)),
                             FromOther(kPrTopoBatch, 3, Entry(102, 1, kNoUnit))};
  ASSERT_EQ(VSTK_PRTOPO_PUB_DelPRUnit(&kOther), kOk);
  TakeSyncs();

  for (const SyncPacket& packet : late) {
    Deliver(packet);
    EXPECT_EQ(VSTK_PRTOPO_GetPRUnitIndexByMAC(&kOther), kNoUnit) << packet.Body.PacketType;
    EXPECT_EQ(VSTK_PRTOPO_PUB_IsRemoteExist(102), 0U) << packet.Body.PacketType;
    EXPECT_TRUE(TakeSyncs().empty()) << "no ACK for " << packet.Body.PacketType;
  }
}

// A slave may learn of its master from the master's first batch alone: refused, it would never have one once the
// master's resends had run out, and a ring would stay blocked at both its stack ports for want of it.
TEST_F(Topology, TheFirstBatchOfAMasterThatTheStoreHasNotHeldIsTaken) {
  Build(STK_ROLE_STANDBY, 0);
  ASSERT_EQ(VSTK_PRTOPO_GetPRUnitIndexByMAC(&kOther), kNoUnit);
  SyncPacket batch = FromOther(kPrTopoBatch, 1, Entry(101, 1, kNoUnit));
  VSTK_PRTOPO_PR_UNIT_S& master = batch.Body.Data.ParentUnitInfo[1];
  master.MAC = kOther;
  master.StackID = 1;
  Deliver(batch);

  EXPECT_EQ(VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK(), 1U);
  EXPECT_EQ(VSTK_PRTOPO_GetPRUnitIndexByMAC(&kOther), 1U);
  const auto acks = TakeSyncs();
  ASSERT_EQ(acks.size(), 1U);
  EXPECT_EQ(acks[0].PacketType, kPrTopoBatchAck);
}

// The other parent has the leaves' links only from the master's syncs. Before the first batch its store says nothing
// of a leaf, and it ages no record of its list, which the master syncs again only when the list changes; after the
// batch a record whose leaf the store lacks ages out as on the master.
TEST_F(Topology, TheOtherParentAgesNoLeafBeforeTheMastersBatch) {
  Build(STK_ROLE_STANDBY);
  test::OpenManagementChannel();
  AddLeaf(101);
  AddLeaf(102);
  for (u32 second = 1; second <= 300; ++second) VSTK_PRPRO_CheckLCInfoAvailable();
  EXPECT_THAT(Slots(), ElementsAre(101, 102));

  Deliver(FromOther(kPrTopoBatch, 1, Entry(101, 1, kNoUnit)));
  ASSERT_EQ(VSTK_PRTOPO_CheckIfLocalIsBatchBackupOK(), 1U);
  for (u32 second = 1; second < 120; ++second) VSTK_PRPRO_CheckLCInfoAvailable();
  EXPECT_THAT(Slots(), ElementsAre(101, 102));
  VSTK_PRPRO_CheckLCInfoAvailable();
  EXPECT_THAT(Slots(), ElementsAre(101));
  EXPECT_EQ(VSTK_PRPRO_GetLCInfoHead()->LCInfoCheck, 0U);
}

TEST_F(Topology, RingAndLinkChangesMoveBlocksAndRoutes) {
  Build();
  Link(own_, 3, 101, 1);
  Link(kOther, 4, 102, 1);
  Link(kOther, 5, 103, 1);
  const auto change = [&](lcm::TopologyType type, i32 stp1, i32 stp2) {
    const i32 stp[] = {stp1, stp2};
    const i32 blocks[] = {0, 0};
    const u32 sources[] = {0, 2};
    table_.TopoType = type;
    EXPECT_EQ(VSTK_PRTOPO_PUB_HorTopoRingLinkChangePro(&table_, stp, blocks, sources), kOk);
  };

  change(lcm::kTopoLink, 0, 1);
  change(lcm::kTopoRing, 0, 0);
  EXPECT_THAT(BlockList(1), ElementsAre());
  EXPECT_THAT(BlockList(2), ElementsAre(2, 101, 102, 103));
  EXPECT_EQ(VSTK_PRTOPO_PUB_CheckIfMODIDHasBeenSetBlock(2, 12), 1U);

  Link(own_, 6, 104, 1);
  VSTK_PRTOPO_RefreshStkportBlockStateTORM(6);
  EXPECT_THAT(BlockList(2), ElementsAre(2, 101, 102, 103, 104));
  VSTK_PRTOPO_PUB_LoseNbr(&own_, 6);
  VSTK_PRTOPO_RefreshStkportBlockStateTORM(6);
  EXPECT_THAT(BlockList(2), ElementsAre(2, 101, 102, 103));

  change(lcm::kTopoLink, 1, 0);
  EXPECT_THAT(BlockList(2), ElementsAre());
  EXPECT_THAT(standin::RoutesTo(11), ElementsAre(2)) << "a local leaf keeps its fabric port";
  EXPECT_THAT(standin::RoutesTo(12), ElementsAre(1));
  EXPECT_THAT(standin::RoutesTo(13), ElementsAre(1));
}

TEST_F(Topology, ADumpStaysInsideItsBuffer) {
  Build();
  Link(own_, 3, 101, 1);
  std::string text(kMaxDumpLength + 1, '#');
  EXPECT_EQ(VSTK_PRTOPO_PUB_GetTotalInfoByString(text.data(), kMaxDumpLength + 1), kFailed);
  EXPECT_EQ(VSTK_PRTOPO_PUB_GetTotalInfoByString(text.data(), 0), kFailed);
  EXPECT_EQ(VSTK_PRTOPO_PUB_GetTotalInfoByString(text.data(), 200), kOk);
  EXPECT_EQ(text.substr(199, 2), std::string("\0#", 2));
  EXPECT_EQ(VSTK_PRTOPO_PUB_GetTotalInfoByString(text.data(), kMaxDumpLength), kOk);
  EXPECT_THAT(
      text, ::testing::HasSubstr("   3          02:00:00:00:01:65 101           1          11, 00, 00, 0      1\r\n"));
}

TEST_F(Topology, ADestroyedStoreStaysReadable) {
  Build();
  Link(own_, 3, 101, 1);
  EXPECT_EQ(VSTK_PRTOPO_PUB_Destruct(), kOk);
  EXPECT_EQ(VSTK_PRTOPO_GetPRTopoTotalInfo(), nullptr);
  EXPECT_THAT(standin::RoutesTo(11), ElementsAre());
  EXPECT_EQ(VSTK_PRTOPO_PUB_Construct(), kOk);
  EXPECT_EQ(VSTK_PRTOPO_PUB_IsRemoteExist(101), 0U);
  EXPECT_EQ(LeafOn(*store_, 3).RMSlotID, 101U);
}

// Adding a parent to the store clears the report that the backup is complete. The standby, whose report it is, asks the
// management process for it again; refreshing a parent that the store holds clears nothing.
TEST_F(Topology, TheStandbyAsksAgainForTheBackupReportThatANewParentClears) {
  Build(STK_ROLE_STANDBY, 0);
  test::OpenManagementChannel();
  STK_PRO_SetBatchBackupFinish(1);
  Cable(1);
  EXPECT_EQ(STK_PRO_GetBatchBackupFinish(), 0U);
  EXPECT_EQ(test::MngMessages(pro::kNoticeQueryBatchBackup).size(), 1U);

  STK_PRO_SetBatchBackupFinish(1);
  Cable(2);
  EXPECT_EQ(STK_PRO_GetBatchBackupFinish(), 1U);
  EXPECT_EQ(test::MngMessages(pro::kNoticeQueryBatchBackup).size(), 1U);
}

TEST_F(Topology, TheMasterDoesNotAskForTheBackupReport) {
  Build(STK_ROLE_MASTER, 0);
  test::OpenManagementChannel();
  Cable(1);
  EXPECT_THAT(test::MngMessages(pro::kNoticeQueryBatchBackup), ::testing::IsEmpty());
}

TEST_F(Topology, ASingleHomedLeafIsAnnouncedUntilItHasBothParents) {
  Build();
  test::OpenManagementChannel();
  Link(own_, 3, 101, 1);
  Link(kOther, 4, 102, 1);
  const auto alarms = [] { return test::RecordsWithId(pub::kAlarmLeafSingleHomed).size(); };
  const size_t before = alarms();
  for (u32 second = 1; second <= 120; ++second) {
    VSTK_PRPRO_SingleHomedAlarmActive();
    ASSERT_EQ(alarms() - before, (second >= 100 ? 1U : 0U) + (second == 120 ? 1U : 0U)) << second;
  }

  pub::RequestContext query{.Length = 28};
  ASSERT_EQ(VSTK_PRLCM_RecvQuerySingleRmInfo(&query, 36), kOk);
  const auto reply = test::As<VSTK_PRLCM_SINGLE_HOMED_REPLY_S>(test::MngMessages(206).at(0), 8);
  EXPECT_EQ(reply.Count, 1U);
  EXPECT_EQ(reply.Slot[0], 101U);

  const VSTK_PRPRO_LC_INFO_S& leaf = *VSTK_PRPRO_GetLCInfoPoint(101);
  VSTK_PRPRO_SingleHomedDisableResume();
  EXPECT_EQ(leaf.IsLeafSingleLink, 0U);
  VSTK_PRPRO_SingleHomedEnableActive();
  VSTK_PRPRO_SingleHomedAlarmResumeRemote(101);
  EXPECT_EQ(leaf.IsLeafSingleLink, 1U);
  Link(kOther, 3, 101, 2);
  VSTK_PRPRO_SingleHomedAlarmResumeRemote(101);
  EXPECT_EQ(leaf.IsLeafSingleLink, 0U);
}

TEST_F(Topology, AfterASplitASharedLeafBelongsToTheParentChosenFirst) {
  Build();
  Link(own_, 3, 101, 1);
  Link(kOther, 4, 102, 1);
  Link(own_, 5, 103, 1);
  Link(kOther, 5, 103, 2);
  EXPECT_EQ(VSTK_PRTOPO_PUB_IsRemoteTopoRelationEmpty(), 1U);
  VSTK_PRTOPO_PUB_SetRemoteTopoRelation();
  EXPECT_EQ(VSTK_PRTOPO_PUB_IsRemotePresent(103), 1U);

  u32 count = 0;
  u32 slots[vstk::kMaxLeaves] = {};
  VSTK_PRTOPO_PUB_GetDadNotifyProRemote(&count, slots);
  EXPECT_THAT(std::vector(slots, slots + count), ElementsAre(102));

  VSTK_PRTOPO_PUB_SetRemoteHomeType(kHomeToOther);
  VSTK_PRTOPO_PUB_SetRemoteHomeType(kHomeToLocal);
  for (const u32 slot : {101, 102, 103, 104}) EXPECT_EQ(VSTK_PRTOPO_PUB_IsRemotePresent(slot), slot == 101) << slot;
}

TEST_F(Topology, TheForwardTableReachesAFarLeafByTheStackPort) {
  Build();
  for (const u32 number : {1, 2}) LinksOf(number) = {.UpPortCnt = 1, .PeerSlot = static_cast<u8>(100 + number)};
  PortOf(*g_pstPRLCMLocalInfo, 1).ProUpNum = 1;
  EXPECT_EQ(VSTK_PRLCM_StoreSpineForwardTableInfo(2), kFailed);
  ASSERT_EQ(VSTK_PRLCM_StoreSpineForwardTableInfo(1), kOk);
  std::vector<std::string> rows;
  for (const auto* row = g_stSpineForwardInfo.First; row != nullptr; row = row->Next) {
    rows.push_back(std::string(row->Name) + " " + row->Text);
  }
  EXPECT_THAT(rows, ElementsAre("2 Stack-Port1/1()", "101 Fabric-Port1()", "102 Stack-Port1/1()"));
}

}  // namespace
}  // namespace swarm
