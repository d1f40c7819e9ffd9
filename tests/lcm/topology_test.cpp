#include "adp/chip/module_ids.h"
#include "lcm/row_fixture.h"

#include <cstring>

#include "adp/chip/blocks.h"
#include "adp/chip/routes.h"
#include "lcm/byte_order.h"
#include "lcm/link/neighbour.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/port/chip_setup.h"
#include "lcm/protocol_messages.h"
#include "lcm/timer.h"
#include "lcm/topology/blocking.h"
#include "lcm/topology/protocol_records.h"
#include "lcm/topology/queries.h"
#include "lcm/topology/routes.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/sync_packet.h"
#include "pro/election/master_change.h"
#include "pro/member/info_sync.h"
#include "pro/records.h"
#include "pro/thread.h"
#include "pub/board/reboot.h"
#include "pub/board/trunks.h"
#include "pub/os/timer.h"
#include "standin/chip.h"
#include "standin/host.h"
#include "standin/kernel/kernel.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

class Topology : public RowFixture {
 protected:
  struct RingCase {
    Ids OutPorts;  // by hops through stack port 1, from 1
    u32 DroppedOnPort1;
    u32 DroppedOnPort2;
  };

  static void ExpectRing(const RingCase& ring) {
    const u32 size = static_cast<u32>(ring.OutPorts.size()) + 1;
    SCOPED_TRACE(size);
    ASSERT_EQ(Apply(Ring(size)), kOk);
    EXPECT_EQ(Table().TopoType, lcm::kTopoRing);
    const u32* first = &Table().OutStackport[kOwnId + 1];
    EXPECT_EQ(Ids(first, first + size - 1), ring.OutPorts);
    EXPECT_EQ(Local().Port(1).SrcModBlockSrcSlot, kOwnId + ring.DroppedOnPort1);
    EXPECT_EQ(Local().Port(2).SrcModBlockSrcSlot, kOwnId + ring.DroppedOnPort2);
  }

  // In simulated time, as the running master of its stack, which takes its members' reports.
  void StartAsRunningMaster() {
    standin::SimulateTime();
    Start();
    Self().LocalRole = STK_ROLE_MASTER;
    Self().State = STK_STATE_RUNNING;
    STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kOwnId;
  }
};

TEST_F(Topology, RingsRouteTheShortWayAndDropTheFarthestMembers) {
  Start();
  for (const RingCase& ring :
       {RingCase{{2}, 0, 1}, {{1, 2}, 2, 1}, {{1, 2, 2}, 3, 2}, {{1, 1, 2, 2}, 3, 2}, {{1, 1, 2, 2, 2}, 4, 3}})
    ExpectRing(ring);
}

TEST_F(Topology, CellFabricRingsReachTheOppositeMemberTheOtherWayRound) {
  Start(kDeviceKM2470EI);
  for (const RingCase& ring :
       {RingCase{{1, 2}, 2, 1}, {{1, 1, 2}, 3, 2}, {{1, 1, 2, 2}, 3, 2}, {{1, 1, 1, 2, 2}, 4, 3}})
    ExpectRing(ring);
}

TEST_F(Topology, AMemberThatFacesTheOtherWayThanTheMasterMirrorsItsTables) {
  Start();
  Sync ring = Ring(4);
  STK_LCM_NBR_INFO_S& master = ring.Unit[2].NbrInfo;
  std::swap(master.NbrMac[0], master.NbrMac[1]);
  std::swap(master.NetPort[0], master.NetPort[1]);
  ring.Unit[1].NbrInfo.NetPort[0].NbrStackport = 1;
  ring.Unit[3].NbrInfo.NetPort[1].NbrStackport = 2;

  ASSERT_EQ(Apply(ring, 4), kOk);
  EXPECT_EQ(Table().Order, lcm::kOrderReversed);
  EXPECT_EQ(Table().OutStackport[4], 1U);
  EXPECT_EQ(Local().Port(1).SrcModBlockSrcSlot, 4U);
  EXPECT_EQ(Local().Port(2).SrcModBlockSrcSlot, 3U);
}

TEST_F(Topology, CellFabricRingOfTwoLosesItsNewestLink) {
  Start(kDeviceKM2470EI);
  Table().LastUpLink = {.StackId = kOwnId, .StackPort = 2, .PeerStackId = 3, .PeerStackPort = 1};
  ASSERT_EQ(Apply(Ring(2)), kOk);
  EXPECT_EQ(Table().TopoType, lcm::kTopoLink);
  EXPECT_EQ(Table().OutStackport[3], 1U);
  EXPECT_EQ(STK_CheckOpenLogPort(1, Units()), 1U);
  EXPECT_EQ(STK_CheckOpenLogPort(2, Units()), 0U);
}

TEST_F(Topology, ABrokenRingMovesItsRoutesAndClosesTheDeadEnd) {
  Start();
  STK_InitTrunkResTbl();
  STK_LCM_CreateParentTrunk();
  Member(1).ProState = Member(2).ProState = lcm::kPortUp;
  ASSERT_EQ(Apply(Ring(3)), kOk);
  EXPECT_EQ(Local().RingPhase, lcm::kRingBlocking);
  EXPECT_EQ(standin::RoutesTo(ModIdOf(4)), Ids{1});

  ASSERT_EQ(Apply(Row({2, 3, 4}, false)), kOk);
  EXPECT_EQ(Local().RingPhase, lcm::kRingSettled);
  EXPECT_EQ(standin::RoutesTo(ModIdOf(4)), Ids{0});
  u32 blocks[kStackPortCount] = {};
  for (u32 port : StackPortIds()) STK_GetPhyPortSTPBlockState(PortOf(port), &blocks[port - 1]);
  EXPECT_EQ(blocks[0], adp::kUnblock);
  EXPECT_EQ(blocks[1], adp::kBlock);
  EXPECT_EQ(Local().Port(1).SrcModBlockState, lcm::kUnblocked);
  EXPECT_EQ(Local().Port(2).SrcModBlockState, lcm::kBlocked);
}

// A neighbour that the master's topology leaves out, as one that the master has just lost, ends the chain: the port
// that was open towards it while it was a member closes, or the chain would run on through it into a loop.
TEST_F(Topology, APortToANeighbourThatTheChainLeavesOutCloses) {
  Start();
  STK_InitTrunkResTbl();
  STK_LCM_CreateParentTrunk();
  Member(1).ProState = Member(2).ProState = lcm::kPortUp;
  ASSERT_EQ(Apply(Row({kOwnId + 1, kOwnId, kOwnId + 2}, false)), kOk);
  u32 block = adp::kBlock;
  STK_GetPhyPortSTPBlockState(PortOf(2), &block);
  ASSERT_EQ(block, adp::kUnblock);

  Sync chain = Row({kOwnId, kOwnId + 2}, false);
  STK_TOPO_UNIT_S lost = Row({kOwnId + 1}, false).Unit[0];
  Cable(chain.Unit[0], 2, lost);
  ASSERT_EQ(Apply(chain), kOk);
  EXPECT_EQ(STK_TopoGetUnitNum(Units()), 2U);
  STK_GetPhyPortSTPBlockState(PortOf(2), &block);
  EXPECT_EQ(block, adp::kBlock);
  EXPECT_EQ(Local().Port(2).STPBlockState, lcm::kBlocked);
  EXPECT_EQ(Local().Port(2).SrcModBlockState, lcm::kBlocked);
  STK_GetPhyPortSTPBlockState(PortOf(1), &block);
  EXPECT_EQ(block, adp::kUnblock);
}

TEST_F(Topology, MembersBeyondALinkThatOnlyOneEndSeesAreDropped) {
  Start();
  Sync chain = Row({1, 2, 3, 4, 5}, false);
  ASSERT_EQ(Apply(chain), kOk);
  EXPECT_EQ(Ids(Table().OutStackport + 1, Table().OutStackport + 6), (Ids{2, 0, 1, 1, 1}));

  chain.Unit[3].NbrInfo.ExistFlag[1] = 0;
  ASSERT_EQ(Apply(chain), kOk);
  EXPECT_EQ(Ids(Table().OutStackport + 1, Table().OutStackport + 6), (Ids{2, 0, 1, 0, 0}));
  EXPECT_EQ(STK_TopoGetUnitNum(Units()), 3U);
  EXPECT_TRUE(test::Logged("To delete alone unit. (AloneNum=2)"));
}

// Member 2 has been elected slave of master 4 at the far end of a row of three and collects its members; it routes by
// the master's topology. Member 3 reports its link to the master lost. Once the master has given member 2 its ID, the
// loss is its own as well: cut off from its master, with no standby, it resets at once. Without its ID it only passes
// the report on.
TEST_F(Topology, ASlaveStillCollectingTakesALossInItsMastersTopologyOnceItHasItsId) {
  Start();
  BringStackPortUp(lcm::kStackPort1);
  standin::Reboots().Clear();
  for (const u8 assigned : {0, 1}) {
    SCOPED_TRACE(assigned);
    Self().LocalRole = STK_ROLE_SLAVE;
    Self().State = STK_STATE_COLLECTING;
    Self().Assigned = assigned;
    STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
    for (const u32 id : {3U, 4U}) records[id] = {.StackId = id, .Mac = MacOf(id), .State = STK_STATE_RUNNING};
    STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = 4;
    const Sync row = Row({2, 3, 4}, false);
    ASSERT_EQ(Apply(row, 4), kOk);
    ASSERT_EQ(Table().OutStackport[4], lcm::kStackPort1);

    auto report = Arriving<STK_LCM_NBRINFO_PKT_S>(kLcmPktNbrInfo, lcm::kStackPort1);
    report.Body = {.Type = lcm::kNeighbourLost,
                   .StackId = 3,
                   .Mac = MacOf(3),
                   .StackPort = lcm::kStackPort1,
                   .NbrInfo = row.Unit[1].NbrInfo};
    report.Body.NbrInfo.ExistFlag[0] = 0;
    STK_LCM_NbrHostToNet(&report.Body);
    Dispatch(report);
    test::LetProtocolTakeItsMessages();

    std::vector<u32> causes;
    for (const standin::Reboot& reboot : standin::Reboots().Take()) causes.push_back(reboot.Cause);
    EXPECT_EQ(causes, assigned == 1 ? std::vector<u32>{kRebootLostMasterAndStandby} : std::vector<u32>{});
    EXPECT_EQ(Table().OutStackport[4], assigned == 1 ? 0U : lcm::kStackPort1);
    EXPECT_EQ(STK_TopoGetUnitNum(Units()), assigned == 1 ? 2U : 3U);
  }
}

TEST_F(Topology, AFailedCalculationLeavesTheTableAlone) {
  Start();
  ASSERT_EQ(Apply(Row({2, 3}, false)), kOk);
  Sync ring = Ring(3);
  ring.Unit[0].NbrInfo.NetPort[0].NbrChip = 1;
  EXPECT_EQ(Apply(ring), kFailed);
  EXPECT_EQ(Table().TopoType, lcm::kTopoLink);
  EXPECT_EQ(Table().OutStackport[4], 0U);
}

TEST_F(Topology, AStackIdOutOfRangeLeavesTheListAsItWas) {
  Start();
  ASSERT_EQ(Apply(Ring(3)), kOk);
  for (u32 id : {0U, 17U}) {
    Sync sync = Ring(2);
    sync.Unit[1].StackId = id;
    const STK_PRO_SWITCH_INFO_S member{.StackId = id, .Mac = kStrangerMac};
    EXPECT_EQ(STK_CreateTopoString(&sync, Units()), kFailed);
    EXPECT_EQ(STK_TopoAddUnit(&member, Units()), kFailed);
    EXPECT_EQ(STK_TopoRefreshUnit(Units()->Next, &member), kFailed);
    EXPECT_EQ(STK_TopoGetUnitNum(Units()), 3U);
    EXPECT_EQ(Units()->Next->StackId, 3U);
  }
}

TEST_F(Topology, SyncsOfSixteenStrangersDoNotDrainThePool) {
  Start();
  Sync sync = Row({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, false);
  sync.Unit[kOwnId - 1].Mac = kStrangerMac;
  for (int round = 0; round < 300; ++round)
    ASSERT_EQ(STK_CreateTopoString(&sync, Units()), kFailed);  // not kLcmNoMemory
}

TEST_F(Topology, TheListHoldsSixteenUnitsAndRefusesASeventeenth) {
  Start();
  const Ids all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_EQ(Apply(Row(all, true)), kOk);  // a ring of sixteen: the local unit and fifteen more
  EXPECT_EQ(Table().TopoType, lcm::kTopoRing);
  EXPECT_EQ(STK_TopoGetUnitNum(Units()), STK_MEMBER_NUM_MAX);
  const STK_PRO_SWITCH_INFO_S member{.StackId = 3, .Mac = Mac{{2, 0, 0, 0, 9, 9}}};
  EXPECT_EQ(STK_TopoAddUnit(&member, Units()), kFailed);
  EXPECT_TRUE(test::Logged("[ERR]        : Add topo unit failed. (num >= STK_MEMBER_NUM_MAX)"));

  // Sixteen others leave this member out: the string is not this stack's, and its last unit finds the list full.
  Sync strangers = Row(all, false);
  strangers.Unit[kOwnId - 1].Mac = kStrangerMac;
  EXPECT_EQ(STK_CreateTopoString(&strangers, Units()), kFailed);
  EXPECT_EQ(STK_TopoGetUnitNum(Units()), STK_MEMBER_NUM_MAX);
  EXPECT_FALSE(test::Logged("Get topo unit num. (num >= STK_MEMBER_NUM_MAX)"));

  const Sync ring = Ring(3);
  ASSERT_EQ(STK_CreateTopoString(&ring, Units()), kOk);
  lcm::TopoNode* last = Units()->Next->Next;
  ASSERT_EQ(last->Next, nullptr);
  last->Next = Units()->Next;  // a damaged list that closes on itself
  EXPECT_EQ(STK_TopoAddUnit(&member, Units()), kFailed);
  last->Next = nullptr;
  EXPECT_EQ(STK_TopoGetUnit(&member.Mac, Units()), nullptr);
}

TEST_F(Topology, APortSplitHasTheRoutesWrittenAgain) {
  StartOnChip();
  ASSERT_EQ(Apply(Ring(3)), kOk);
  for (const u32 number : StackPortIds()) STK_DelRouteTrunk(kOwnId + number, number);

  STK_LCM_RefreshRouteTable(0, 0, lcm::kPortSplitEvent - 1);
  EXPECT_EQ(standin::RoutesTo(ModIdOf(3)), Ids{});
  STK_LCM_RefreshRouteTable(0, 0, lcm::kPortSplitEvent);
  EXPECT_EQ(standin::RoutesTo(ModIdOf(3)), Ids{0});
  EXPECT_EQ(standin::RoutesTo(ModIdOf(4)), Ids{1});
}

TEST_F(Topology, ANetworkProcessorInARingOfTwoKeepsItsPeerBlockedOnBothPorts) {
  StartOnChip(kDeviceKM2480EI);
  for (const u32 number : StackPortIds()) Plug(number);
  ASSERT_EQ(Apply(Ring(2)), kOk);
  for (const u32 number : StackPortIds()) {
    const standin::PortTable table = standin::TableOf(test::ChipPortOf(PortOf(number)));
    EXPECT_TRUE(table.BlockedSources.Has(adp::ModIdsOf(kPeerId).Ids[0])) << number;
    EXPECT_EQ(table.BlockedSources.Has(adp::ModIdsOf(kOwnId).Ids[0]), number == lcm::kStackPort1) << number;
  }
}

TEST_F(Topology, AMemberThatTheProtocolGivesUpIsCutOff) {
  StartOnChip();
  Plug(1, 0, MacOf(3), 3);
  ASSERT_EQ(Apply(Row({2, 3}, false)), kOk);
  lcm::DelAlonePayload alone{3, MacOf(3)};
  ASSERT_EQ(STK_LCM_NbrLostDelAlone(&alone), kOk);
  EXPECT_FALSE(IsInTrunk(1));
  EXPECT_EQ(STK_TopoGetUnitNum(Units()), 1U);
  EXPECT_EQ(standin::RoutesTo(ModIdOf(3)), Ids{});
}

// Member 3 reports its link to member 4 found. When the master has not heard that member 3 lost it, member 3 and those
// that passed its loss on have dropped member 4, and count it again only once the members' list comes again. The copy
// of a report that the master has just taken, which went the other way round a ring, costs no members' list, also when
// it arrives after the member's acknowledgement. A report that comes later costs one, also while the member's
// acknowledgements are lost. The protocol thread sends the list: the link manager writes none of the protocol's
// records.
TEST_F(Topology, AMemberThatFindsALinkTheMasterNeverSawLostIsSentTheMembersAgain) {
  using namespace std::chrono_literals;
  StartAsRunningMaster();
  const Sync chain = Row({2, 3, 4}, false);
  Sync loss_arrived = chain;
  loss_arrived.Unit[1].NbrInfo.ExistFlag[0] = 0;
  loss_arrived.Unit[2].NbrInfo.ExistFlag[1] = 0;
  const lcm::NeighbourReport found{.Type = lcm::kNeighbourFound,
                                   .StackId = 3,
                                   .Mac = MacOf(3),
                                   .StackPort = lcm::kStackPort1,
                                   .NbrInfo = chain.Unit[1].NbrInfo};
  struct Step {
    const char* Name;
    const Sync* Known;    // the master's topology before the report; null: as the last step left it
    bool SyncSeen;        // member 3 has acknowledged the master's topology sync since the last step
    standin::Time Later;  // after the last step, the time until the report arrives
    bool NewTerm;         // the protocol has made this member master again since the last step
    bool SentAgain;
  };
  for (const Step& step :
       {Step{"held all along", &chain, false, 0s, false, true}, Step{"its copy", nullptr, false, 0s, false, false},
        Step{"found again after the sync", nullptr, true, 600ms, false, true},
        Step{"its copy after the sync", nullptr, true, 10ms, false, false},
        Step{"found again", nullptr, false, 1s, false, true},
        Step{"found again while its acknowledgements are lost", nullptr, false, 1s, false, true},
        Step{"after a loss that arrived", &loss_arrived, true, 600ms, false, false},
        Step{"the copy of that", nullptr, false, 0s, false, false},
        Step{"taken in an earlier time as master", &chain, false, 0s, true, true}}) {
    SCOPED_TRACE(step.Name);
    if (step.Known != nullptr) {
      ASSERT_EQ(Apply(*step.Known), kOk);
    }
    if (step.SyncSeen) {
      lcm::TopoSyncBody ack{.SysMac = MacOf(3), .RingPhase = Local().RingPhase, .SeqNum = Units()->SeqNum};
      ASSERT_EQ(STK_LCM_RcvTopoAck(&ack), kOk);
    }
    standin::Sleep(step.Later);
    if (step.NewTerm) STK_PRO_ChangeToActiveMaster();
    for (const u32 id : {3U, 4U}) {
      STK_PRO_SWITCH_INFO_S& member = STK_PRO_GetSwitchInfo()[id];
      member.StackId = id;
      member.StkInfoSyncAckFlag = 1;
    }
    ASSERT_EQ(STK_LCM_FindNbrMasterPro(lcm::kFoundByMember, &found, lcm::kLocalNet, 0), kOk);
    for (const u32 id : {3U, 4U}) EXPECT_EQ(STK_PRO_GetSwitchInfo()[id].StkInfoSyncAckFlag, 1) << id;
    STK_PRO_StkInfoSyncAckCheck();
    for (const u32 id : {3U, 4U})
      EXPECT_EQ(STK_PRO_GetSwitchInfo()[id].StkInfoSyncAckFlag, step.SentAgain ? 0 : 1) << id;
  }
}

// Member 3's record, which the protocol passes on from its refresh, was sent before the member found the link that its
// found report has just brought: the record takes the long way, member by member, and may come however late. The
// master keeps the link against such records; the member's loss report drops it at once.
TEST_F(Topology, ARecordThatLeftBeforeAFoundLinkDoesNotDropTheLink) {
  using namespace std::chrono_literals;
  StartAsRunningMaster();
  const Sync chain = Row({2, 3, 4}, false);
  Sync lost = chain;
  lost.Unit[1].NbrInfo.ExistFlag[0] = 0;
  lost.Unit[2].NbrInfo.ExistFlag[1] = 0;
  ASSERT_EQ(Apply(lost), kOk);
  const lcm::NeighbourReport found{.Type = lcm::kNeighbourFound,
                                   .StackId = 3,
                                   .Mac = MacOf(3),
                                   .StackPort = lcm::kStackPort1,
                                   .NbrInfo = chain.Unit[1].NbrInfo};
  ASSERT_EQ(STK_LCM_FindNbrMasterPro(lcm::kFoundByMember, &found, lcm::kLocalNet, 0), kOk);
  const Mac member_3 = MacOf(3);
  const auto unit = [&member_3] { return STK_TopoGetUnit(&member_3, Units()); };
  const auto unit_has_link = [&unit] { return unit()->NbrInfo.ExistFlag[0] == 1; };
  ASSERT_TRUE(unit_has_link());

  STK_PRO_SWITCH_INFO_S record{};
  record.StackId = 3;
  record.Mac = MacOf(3);
  record.State = STK_STATE_RUNNING;
  record.NbrInfo = lost.Unit[1].NbrInfo;
  record.NbrInfo.NbrState[1] = STK_STATE_RUNNING;  // it differs from the unit in more than the link
  standin::Sleep(150ms);
  STK_LCM_RcvStkInfo(&record);
  EXPECT_TRUE(unit_has_link());
  EXPECT_EQ(unit()->NbrInfo.NbrState[1], u32{STK_STATE_RUNNING});
  standin::Sleep(30s);
  STK_LCM_RcvStkInfo(&record);
  EXPECT_TRUE(unit_has_link());

  const lcm::NeighbourReport loss{.Type = lcm::kNeighbourLost,
                                  .StackId = 3,
                                  .Mac = MacOf(3),
                                  .StackPort = lcm::kStackPort1,
                                  .NbrInfo = lost.Unit[1].NbrInfo};
  ASSERT_EQ(STK_LCM_LostNbrFurtherPro(&loss), kOk);
  EXPECT_FALSE(unit_has_link());
  STK_LCM_RcvStkInfo(&record);
  EXPECT_FALSE(unit_has_link());
}

// A member that counted a chain while the master held its ring blocked the ends of that chain, and its own calculation
// finds the ring new when the master's sync comes: it acknowledges the settled ring in the first phase of a formation.
// Only an acknowledgement of the master's latest sync of that ring starts the formation again.
TEST_F(Topology, AMemberThatFoundTheMastersSettledRingNewHasItFormedAgain) {
  Start();
  Self().LocalRole = STK_ROLE_MASTER;
  Self().State = STK_STATE_RUNNING;
  STK_PRO_GetStkSwitchGlobalInfo()->ActiveMasterStackId = kOwnId;
  struct Case {
    const char* Name;
    bool Ring;
    u32 AckPhase;
    u32 SeqBehind;  // how far the acknowledged sync lies behind the master's latest
    u32 Phase;      // the master's phase afterwards
  };
  for (const Case& c : {Case{"first phase, latest sync", true, lcm::kRingBlocking, 0, lcm::kRingBlocking},
                        Case{"a late copy", true, lcm::kRingBlocking, 1, lcm::kRingSettled},
                        Case{"second phase", true, lcm::kRingOpening, 0, lcm::kRingSettled},
                        Case{"the master holds a chain", false, lcm::kRingBlocking, 0, lcm::kRingSettled}}) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Apply(c.Ring ? Ring(3) : Row({2, 3, 4}, false)), kOk);
    Local().RingPhase = lcm::kRingSettled;
    ASSERT_EQ(STK_LCM_SndTopoSync(), kOk);
    STK_LCM_SetAllTopoSyncAckFlag(1);
    const u32 sent = Units()->SeqNum;
    const lcm::TopoSyncBody ack{.SysMac = MacOf(kOwnId + 1), .RingPhase = c.AckPhase, .SeqNum = sent - c.SeqBehind};
    EXPECT_EQ(STK_LCM_RcvTopoAck(&ack), kFailed) << "nothing is marked";
    EXPECT_EQ(Local().RingPhase, c.Phase);
    const bool formed = c.Phase == lcm::kRingBlocking;
    EXPECT_EQ(Units()->SeqNum, formed ? sent + 1 : sent) << "the first phase is sent at once";
    EXPECT_EQ(STK_IsTopoSyncEnd(Units()), formed ? 0U : 1U);
  }
}

// A standby that takes over builds its topology from its records of the members. A member's report of a link found
// again may have reached the master alone; the master's topology sync carries the link to every member's records. The
// records are the protocol's, which its thread writes when it takes the link manager's message.
TEST_F(Topology, ATopologySyncKeepsTheMembersNeighbourTablesInTheRecords) {
  Start();
  const Sync chain = Row({2, 3, 4}, false);
  STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  records[3] = {.StackId = 3, .Mac = MacOf(3)};  // its table still lacks the link to member 4
  records[4] = {.StackId = 4, .Mac = MacOf(4)};  // replaced by another switch before the protocol takes the table
  const STK_PRO_SWITCH_INFO_S own = records[kOwnId];

  ASSERT_EQ(STK_CreateTopoString(&chain, Units()), kOk);
  EXPECT_EQ(records[3].NbrInfo.ExistFlag[0], 0) << "the link manager's thread wrote the record";
  records[4].Mac = kStrangerMac;
  EXPECT_EQ(test::LetProtocolTakeItsMessages(), 1U) << "one message for the whole sync";
  EXPECT_EQ(std::memcmp(&records[3].NbrInfo, &chain.Unit[1].NbrInfo, sizeof(STK_LCM_NBR_INFO_S)), 0);
  EXPECT_EQ(records[4].NbrInfo.ExistFlag[1], 0);
  EXPECT_EQ(std::memcmp(&records[kOwnId].NbrInfo, &own.NbrInfo, sizeof(STK_LCM_NBR_INFO_S)), 0);
}

// The protocol's thread writes the module IDs of a topology sync; the routes that the link manager programs at once
// from the sync read them from the link manager's copy until then, and from the protocol's table after.
TEST_F(Topology, TheModuleIdsOfASyncRouteAtOnceAndReachTheProtocolsTableWithItsMessage) {
  StartOnChip();
  constexpr u32 kFar = 6;  // no block of module IDs is kept for it
  const u32 first = ModIdOf(kFar);
  const Sync chain = Row({2, 3, kFar}, false);
  ASSERT_EQ(STK_CreateTopoString(&chain, Units()), kOk);
  EXPECT_EQ(g_ulModArrageAndSyn.Arranged[kFar], 0U);
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[first], 0U);
  u32 owner = 0;
  ASSERT_EQ(VSTK_PRO_RequireSlotIDByMODID(first, &owner), kOk);
  EXPECT_EQ(owner, kFar);
  Table().MasterStackId = kOwnId;
  ASSERT_EQ(STK_LCM_TopoAndTableProc(), kOk);
  EXPECT_EQ(standin::RoutesTo(first), Ids{0});

  EXPECT_EQ(test::LetProtocolTakeItsMessages(), 1U);
  EXPECT_EQ(g_ulModArrageAndSyn.Arranged[kFar], 1U);
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[first], kFar);

  // Once written, the protocol's own changes hold: the copy is no longer read.
  VSTK_PRO_FreeModIdbySlot(kFar);
  const adp::SlotModIds mods = adp::ModIdsOf(kFar);
  EXPECT_FALSE(mods);
}

// A message that the protocol's queue cannot take waits, and its module IDs count meanwhile; the link thread's tick
// posts it once the queue takes it. Only a message that finds 32 waiting is lost, and it leaves nothing behind that the
// protocol's thread would never write.
TEST_F(Topology, ModuleIdsThatFindNoQueueWaitForIt) {
  StartOnChip();
  constexpr u32 kFar = 6;
  STK_DelMessageQueue(&STK_PRO_GetProThreadInfo()->MsgQueId);
  const Sync chain = Row({2, 3, kFar}, false);
  ASSERT_EQ(STK_CreateTopoString(&chain, Units()), kOk);
  EXPECT_FALSE(test::Logged("Hand the member records to PRO, send msg fail."));
  EXPECT_TRUE(adp::ModIdsOf(kFar));

  ASSERT_EQ(STK_PRO_InitMsgQue(), kOk);
  STK_LCM_TimerPro(1);
  EXPECT_EQ(test::LetProtocolTakeItsMessages(), 1U);
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[ModIdOf(kFar)], kFar);

  STK_DelMessageQueue(&STK_PRO_GetProThreadInfo()->MsgQueId);
  const u32 other[] = {ModIdOf(kFar) + 40};
  for (u32 i = 0; i < 32; ++i) lcm::ProtocolRecords{}.ModIds(7, 1, other);
  EXPECT_FALSE(test::Logged("Hand the member records to PRO, send msg fail."));
  const u32 lost[] = {ModIdOf(kFar) + 41};
  lcm::ProtocolRecords{}.ModIds(8, 1, lost);
  EXPECT_TRUE(test::Logged("Hand the member records to PRO, send msg fail."));
  u32 owner = 0;
  ASSERT_EQ(VSTK_PRO_RequireSlotIDByMODID(lost[0], &owner), kOk);
  EXPECT_EQ(owner, 0U);
  EXPECT_FALSE(adp::ModIdsOf(8));
}

TEST_F(Topology, AMemberWhoseModuleIdsWentFirstIsRoutedOnlyTheNewWayWhenItComesBack) {
  StartOnChip();
  constexpr u32 kFar = 6;  // members above 4 give their module IDs back when they leave
  const u32 mods[] = {ModIdOf(kFar), ModIdOf(kFar) + 1};
  VSTK_PRO_RecordModIdbySlot(kFar, 2, mods);
  ASSERT_EQ(Apply(Row({2, 3, kFar}, false)), kOk);
  EXPECT_EQ(standin::RoutesTo(mods[0]), Ids{0});

  // The protocol has dropped the member before the link manager withdraws its route.
  VSTK_PRO_FreeModIdbySlot(kFar);
  ASSERT_EQ(Apply(Row({2, 3}, false)), kOk);
  EXPECT_EQ(Table().OutStackport[kFar], 0U);
  EXPECT_TRUE(test::Logged("Directly Delete Route Trunk failed. (Stack=6, Port=1"));

  VSTK_PRO_RecordModIdbySlot(kFar, 2, mods);
  ASSERT_EQ(Apply(Row({kFar, 2, 3}, false)), kOk);
  for (const u32 mod : mods) EXPECT_EQ(standin::RoutesTo(mod), Ids{1}) << mod;
}

// A new master may route a member before its protocol knows the member's module IDs, which the topology syncs of the
// old master bring: the route that could not be added is added at the next calculation, though its port is the same.
TEST_F(Topology, ARouteThatCouldNotBeAddedIsAddedAtTheNextCalculation) {
  StartOnChip();
  constexpr u32 kFar = 6;  // members above 4 give their module IDs back when they leave
  const u32 mods[] = {ModIdOf(kFar), ModIdOf(kFar) + 1};
  const Sync chain = Row({2, 3, kFar}, false);
  ASSERT_EQ(STK_CreateTopoString(&chain, Units()), kOk);
  test::LetProtocolTakeItsMessages();
  VSTK_PRO_FreeModIdbySlot(kFar);
  Table().MasterStackId = kOwnId;
  ASSERT_EQ(STK_LCM_TopoAndTableProc(), kOk);
  EXPECT_TRUE(test::Logged("Add Route Trunk failed. (Stack=6, Port=1"));
  EXPECT_EQ(Table().OutStackport[kFar], 1U);
  for (const u32 mod : mods) ASSERT_EQ(standin::RoutesTo(mod), Ids{}) << mod;

  ASSERT_EQ(Apply(chain), kOk);
  for (const u32 mod : mods) EXPECT_EQ(standin::RoutesTo(mod), Ids{0}) << mod;
  EXPECT_EQ(standin::RoutesTo(ModIdOf(3)), Ids{0});
}

// The driver takes the route for some of the member's module IDs only, and the route trunk operation still reports
// success: the chip's routes are read back, and the route is added again, by the link thread's timer in a stack that
// has settled or by the next calculation. The port stays, and so do the routes that the chip took.
TEST_F(Topology, ARouteThatTheDriverTookForSomeModuleIdsOnlyIsAddedAgain) {
  StartOnChip();
  constexpr u32 kFar = 3;
  ASSERT_EQ(Apply(Row({2, kFar}, false)), kOk);
  const adp::SlotModIds mods = adp::ModIdsOf(kFar);
  ASSERT_TRUE(mods);
  for (const int refused_after : {0, 1}) {
    for (const bool by_timer : {true, false}) {
      SCOPED_TRACE(testing::Message() << refused_after << (by_timer ? " by the timer" : " by a calculation"));
      ASSERT_EQ(Apply(Row({2}, false)), kOk);
      standin::Refuse("FE_XGS_STK_AddRouteTrunk", FE_E_INTERNAL, 1, refused_after);
      ASSERT_EQ(Apply(Row({2, kFar}, false)), kOk);
      standin::Allow("FE_XGS_STK_AddRouteTrunk");
      EXPECT_TRUE(test::Logged("Add route trunk failed. UNIT: 0"));
      u32 routed = 0;
      for (const u32 mod : mods) routed += standin::RoutesTo(mod) == Ids{0} ? 1 : 0;
      ASSERT_EQ(routed + 1, mods.Count);

      test::Forget();
      if (by_timer) {
        lcm::AddRoutesNotAdded();
      } else {
        ASSERT_EQ(Apply(Row({2, kFar}, false)), kOk);
      }
      for (const u32 mod : mods) EXPECT_EQ(standin::RoutesTo(mod), Ids{0}) << mod;
      EXPECT_FALSE(test::Logged("Delete Route Trunk success. (Stack=3"));
    }
  }
}

// The driver refuses a member's route for good: the link thread's timer tries it again, every 4 s at first and then
// less and less often, up to some four minutes apart, and adds it once the driver takes it.
TEST_F(Topology, ARouteThatTheDriverRefusesForGoodIsTriedLessAndLessOften) {
  StartOnChip();
  constexpr u32 kFar = 3;
  ASSERT_EQ(Apply(Row({2}, false)), kOk);
  standin::Refuse("FE_XGS_STK_AddRouteTrunk", FE_E_INTERNAL);
  ASSERT_EQ(Apply(Row({2, kFar}, false)), kOk);
  const auto tries_in = [](u32 seconds) {
    test::Forget();
    for (u32 tick = 0; tick < seconds * pub::kTicksPerSecond; ++tick) STK_LCM_TimerPro(1);
    return test::TimesLogged(
        "[INFO]       : Add Route Trunk success. (Stack=3");  // the driver refuses each module ID alone
  };
  EXPECT_EQ(tries_in(60), 4U);  // 4 s, 12 s, 28 s and 60 s after the first period
  EXPECT_EQ(tries_in(600), 3U);
  const adp::SlotModIds mods = adp::ModIdsOf(kFar);
  ASSERT_TRUE(mods);
  for (const u32 mod : mods) EXPECT_EQ(standin::RoutesTo(mod), Ids{}) << mod;

  standin::Allow("FE_XGS_STK_AddRouteTrunk");
  EXPECT_EQ(tries_in(260), 1U);
  for (const u32 mod : mods) EXPECT_EQ(standin::RoutesTo(mod), Ids{0}) << mod;
  EXPECT_EQ(Table().OutStackport[kFar], 1U);
}

// The driver refuses to delete a route, and the route trunk operations still report success: the chip's routes are
// read back, so the member is routed only the new way afterwards.
TEST_F(Topology, ARouteThatTheDriverWouldNotDeleteIsNotLeftBesideTheNewOne) {
  StartOnChip();
  constexpr u32 kFar = 3;
  struct Case {
    const char* Name;
    Sync Between;  // the topology while the driver refuses
    int Refusals;  // standin::kAlways: until the member is routed again
  };
  for (const Case& c : {Case{"withdrawn, one refusal", Row({2}, false), 1},
                        Case{"withdrawn, refused while away", Row({2}, false), standin::kAlways},
                        Case{"moved, one refusal", Row({kFar, 2}, false), 1}}) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Apply(Row({2}, false)), kOk);
    ASSERT_EQ(Apply(Row({2, kFar}, false)), kOk);
    const adp::SlotModIds mods = adp::ModIdsOf(kFar);
    ASSERT_TRUE(mods);
    for (const u32 mod : mods) ASSERT_EQ(standin::RoutesTo(mod), Ids{0}) << mod;

    standin::Refuse("FE_XGS_STK_DelRouteTrunk", FE_E_INTERNAL, c.Refusals);
    ASSERT_EQ(Apply(c.Between), kOk);
    standin::Allow("FE_XGS_STK_DelRouteTrunk");
    ASSERT_EQ(Apply(Row({kFar, 2}, false)), kOk);
    for (const u32 mod : mods) EXPECT_EQ(standin::RoutesTo(mod), Ids{1}) << mod;
  }
}

TEST_F(Topology, TheHostLearnsWhoIsInTheStackAndBehindWhichPort) {
  Start();
  ASSERT_EQ(Apply(Ring(4)), kOk);
  Ids reached(5, 9);
  EXPECT_EQ(STK_TOPO_GetDevNumByLogPort(2, 5, reached.data()), kOk);
  EXPECT_EQ(reached, (Ids{0, 0, 0, 1, 1}));
  EXPECT_EQ(STK_TOPO_GetDevNumByLogPort(2, 4, reached.data()), kFailed);

  std::vector<u8> present(5);
  u32 count = 0;
  EXPECT_EQ(STK_TOPO_GetMemberDevice(4, &count, present.data()), kBadMemberId);
  EXPECT_EQ(STK_TOPO_GetMemberDevice(5, &count, present.data()), kOk);
  EXPECT_EQ(present, (std::vector<u8>{0, 1, 1, 1, 1}));

  Ids first(3);
  EXPECT_EQ(STK_LCM_GetAllResveDev(3, first.data(), &count), kOk);
  EXPECT_EQ(first, (Ids{2, 3, 0}));
  STK_TOPO_UNIT_S units[3] = {};
  EXPECT_EQ(STK_GetAllTopoUnitInfo(units, 3, &count), kOk);
  EXPECT_EQ(count, 3U);
  EXPECT_EQ(units[2].Mac, MacOf(4));
}

TEST_F(Topology, HostQueriesReadNothingOutOfBounds) {
  Start();
  u32 far_end[2] = {};
  for (const lcm::UnitPort port : {lcm::UnitPort{1, 1, Units()}, {0, 0, Units()}, {0, 3, Units()}}) {
    EXPECT_EQ(STK_GetNeighborPort(&port, far_end), kLcmBadParameter);
  }
  EXPECT_EQ(STK_Topo_GetVersionRnumber("V200R019C10"), 19);
  EXPECT_EQ(STK_Topo_GetVersionRnumber("V2\0"
                                       "00123"),
            0);
}

}  // namespace
}  // namespace swarm
