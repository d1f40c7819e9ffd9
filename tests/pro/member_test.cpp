#include <array>
#include <cstring>

#include <gmock/gmock.h>

#include "adp/chip/module_ids.h"
#include "base/model.h"
#include "lcm/topology/unit.h"
#include "lcm/topology/unit_list.h"
#include "platform/chip.h"
#include "pro/election/master_change.h"
#include "pro/election/standby.h"
#include "pro/member/assign.h"
#include "pro/member/card_bitmap.h"
#include "pro/member/chassis.h"
#include "pro/member/info_change.h"
#include "pro/member/info_report.h"
#include "pro/member/info_sync.h"
#include "pro/member/lost.h"
#include "pro/member/present_bitmap.h"
#include "pro/member/query.h"
#include "pro/protocol_fixture.h"
#include "pub/board/reboot.h"
#include "pub/mng/reply.h"
#include "pub/mng/user_log.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/task.h"

namespace swarm {
namespace {

using test::MacOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MemberTest : public test::ProtocolTest {
 protected:
  static STK_PRO_STK_INFO_PKT_S Report(u32 sender, u32 stack_id) {
    auto report = From<STK_PRO_STK_INFO_PKT_S>(sender, kProPktInfo, Local().Mac);
    report.StackId = stack_id;
    report.Mac = MacOf(sender);
    report.DevType = Local().DevType;
    report.State = STK_STATE_COLLECTING;
    report.NbrInfo.ExistFlag[1] = 1;
    return report;
  }

  // An assign and a refresh answer come from the master that the member follows, an acknowledgement from a member.
  static STK_PRO_ASSIGN_PKT_S Assign(pro::AssignType type, u32 stack_id, const Mac& addressee = Local().Mac) {
    auto assign = From<STK_PRO_ASSIGN_PKT_S>(99, kProPktAssign, addressee);
    if (type != pro::kAssignAck) assign.Ctrl.SrcMac = Global().ActiveMasterMac;
    assign.AssignType = type;
    assign.StackId = stack_id;
    assign.Mac = addressee;
    return assign;
  }

  // The assign of ID `stack_id` with the two module IDs from `first` on, as a chip of two modules is given them.
  static STK_PRO_ASSIGN_PKT_S AssignWithTwoModIds(u32 stack_id, u32 first) {
    auto assign = Assign(pro::kAssign, stack_id);
    assign.ModNum = 2;
    assign.ModId[0] = first;
    assign.ModId[1] = first + 1;
    assign.ModId[2] = vstk::kNoModId;
    return assign;
  }

  // Member `member`'s acknowledgement of the master's list number `serial`, and the two steps after it.
  void AcknowledgeList(u32 member, u32 serial) {
    auto ack = From<STK_PRO_INFO_SYN_ACK_PKT_S>(member, kProPktInfoSynAck, MacOf(1));
    ack.StackId = member;
    ack.Ctrl.SerialNumber = serial;
    Deliver(ack);
    RunSteps(2);
  }

  static STK_ERRCODE Lose(std::initializer_list<u32> units) {
    lcm::AloneList lost{};
    for (u32 unit : units) lost.StackId[lost.AloneNum++] = unit;
    return Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lost);
  }

  STK_PRO_ASSIGN_PKT_S LastAssign() const { return Sent<STK_PRO_ASSIGN_PKT_S>(kProPktAssign).back(); }

  // Member 1's list number 5 as master of members 1 to `last`, standby `standby`, as it arrives on stack port 1.
  STK_PRO_INFO_SYN_PKT_S ListAsItArrives(u32 last, u32 standby) {
    Join(1, last, 1, standby);
    Local().InfoSyncSeriNum = 5;
    STK_PRO_SendStkInfoSynReport();
    auto sync = Sent<STK_PRO_INFO_SYN_PKT_S>(kProPktInfoSyn).at(0);
    sync.Ctrl.RecvStackPort = sync.Ctrl.RecvPortState = 1;
    return sync;
  }
};

TEST_F(MemberTest, TheAssignIsRepeatedUntilItIsAcknowledged) {
  Join(1, 1, 1);
  Deliver(Report(5, 5));
  Deliver(Report(5, 5));
  EXPECT_EQ(Global().StackSwitchNum, 2U);
  EXPECT_EQ(Member(5).State, STK_STATE_RUNNING);
  EXPECT_EQ(LastAssign().ModId[0], 20U);
  RunSteps(2);
  Deliver(Assign(pro::kAssignAck, 5));
  RunSteps(2);
  EXPECT_EQ(Sent(kProPktAssign).size(), 4U);
  EXPECT_EQ(test::MngMessages(pub::kMngMemberJoined).size(), 1U);
}

// Member 3 reports under another ID than its own: a copy of a report that it sent before it took ID 3 from this
// master, here the master's own ID, which lagged behind its acknowledgement, or its report after it started again
// before its loss was noticed, here the ID of member 2. Each is answered with the assign of its record, and it is
// neither registered again nor told of to the operator again.
TEST_F(MemberTest, AReportUnderAnotherIdThanItsMembersIsAnsweredFromItsRecord) {
  Join(1, 3, 1, 2);
  Local().StandbyDesignateAckFlag = pro::MemberBit(2) | pro::MemberBit(3);
  for (u32 reported : {1U, 2U}) {
    SCOPED_TRACE(reported);
    const size_t sent = Sent(kProPktAssign).size();
    auto report = Report(3, reported);
    report.NbrInfo = Member(3).NbrInfo;
    Deliver(report);
    ASSERT_EQ(Sent(kProPktAssign).size(), sent + 1);
    EXPECT_EQ(LastAssign().StackId, 3U);
    EXPECT_EQ(LastAssign().Ctrl.DestMac, MacOf(3));
    EXPECT_EQ(Member(3).Assigned, 1U);
    EXPECT_EQ(Member(2).Mac, MacOf(2));
    EXPECT_EQ(Local().StandbyDesignateAckFlag, pro::MemberBit(2));
    EXPECT_EQ(Global().StackSwitchNum, 3U);
    RunSteps(2);
    EXPECT_EQ(Sent(kProPktAssign).size(), sent + 1);
    Deliver(Assign(pro::kAssignAck, 3));
  }
  EXPECT_THAT(test::RecordsWithId(pub::kLogIdRepeated), IsEmpty());
  EXPECT_THAT(test::RecordsWithId(pub::kLogMemberAdded), IsEmpty());
  EXPECT_THAT(test::RecordsWithId(pub::kLogMemberDeviceTypes), IsEmpty());
}

TEST_F(MemberTest, AMemberThatReportsAgainIsSentTheSyncAgainUntilItAcknowledgesAndTakesIt) {
  Join(1, 3, 1);
  Local().InfoSyncSeriNum = 3;  // as the three registrations left it
  RunSteps(2);
  EXPECT_THAT(Sent(kProPktInfoSyn), IsEmpty());

  // Member 3 has started again before its loss was noticed: the master still counts it.
  Deliver(Report(3, 3));
  EXPECT_EQ(LastAssign().StackId, 3U);
  EXPECT_EQ(Global().StackSwitchNum, 3U);
  RunSteps(2);
  const auto syncs = Sent<STK_PRO_INFO_SYN_PKT_S>(kProPktInfoSyn);
  ASSERT_EQ(syncs.size(), 2U);
  EXPECT_EQ(syncs.back().Ctrl.SerialNumber, 3U);

  AcknowledgeList(3, 3);
  EXPECT_EQ(Sent(kProPktInfoSyn).size(), 2U);

  // The member, back without the others, takes the master's list; one numbered 0 it refuses.
  auto sync = syncs.back();
  sync.Ctrl.RecvStackPort = sync.Ctrl.RecvPortState = 1;
  auto unnumbered = sync;
  unnumbered.Ctrl.SerialNumber = 0;
  Join(3, 3, 1);
  around_.Neighbours = Report(3, 3).NbrInfo;  // as it reported them
  Member(2) = {};
  Deliver(unnumbered);
  EXPECT_THAT(Sent(kProPktInfoSynAck), IsEmpty());
  Deliver(sync);
  EXPECT_EQ(Member(2).Mac, MacOf(2));
  EXPECT_EQ(Local().InfoSyncSeriNum, 3U);
  ASSERT_EQ(Sent(kProPktInfoSynAck).size(), 1U);
  EXPECT_EQ(Sent(kProPktInfoSynAck).at(0).Ctrl.SerialNumber, 3U);
}

// Member 6, electing and so counting itself master, registers joiner 7 and marks its own record assigned. Then it
// hears the running master 1 and becomes its slave: its own ID comes from master 1's assign alone. Till then it reports
// itself once its election is over and passes on no joiner's report.
TEST_F(MemberTest, AnElectingMemberThatRegisteredAJoinerReportsItselfToTheMasterItThenFollows) {
  Start(6);
  Deliver(Report(7, 7));
  ASSERT_EQ(Member(7).State, STK_STATE_RUNNING);
  ASSERT_EQ(Local().Assigned, 1U);
  Deliver(Spdu(1, STK_STATE_RUNNING));
  ASSERT_TRUE(pro::IsSlave());
  EXPECT_EQ(Local().Assigned, 0U);

  around_.Packets.clear();
  Deliver(Report(7, 7));
  EXPECT_THAT(Sent(kProPktInfo, 1), IsEmpty());
  EXPECT_THAT(Sent(kProPktInfo, 2), IsEmpty());
  RunSteps(30);
  Deliver(Spdu(1, STK_STATE_RUNNING));
  ASSERT_EQ(Local().State, STK_STATE_COLLECTING);
  RunSteps(3);
  const auto reports = Sent<STK_PRO_STK_INFO_PKT_S>(kProPktInfo);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().Mac, Local().Mac);
  EXPECT_EQ(reports.back().StackId, 6U);
}

// The link manager's units of members 2 to 4 and of the master, each with both links, and a members' list whose records
// have lost the link on stack port 1, with another switch under the ID of member 3.
class TopologyTablesTest : public MemberTest {
 protected:
  TopologyTablesTest() {
    around_.Neighbours = {.ExistFlag = {0, 1}};
    Join(2, 4, 1, 2);
    for (const u32 i : {0U, 1U, 2U}) {
      units_[i].StackId = i + 2;
      units_[i].Mac = MacOf(i + 2);
      units_[i].NbrInfo.ExistFlag[0] = units_[i].NbrInfo.ExistFlag[1] = 1;
      if (i < 2) units_[i].Next = &units_[i + 1];
    }
    units_[2].StackId = 1;  // the master's unit
    units_[2].Mac = MacOf(1);
    kept_ = std::exchange(g_pstLCMTopoUnit, units_);
  }
  ~TopologyTablesTest() override { g_pstLCMTopoUnit = kept_; }

  void DeliverList() {
    auto sync = From<STK_PRO_INFO_SYN_PKT_S>(1, kProPktInfoSyn);
    sync.Ctrl.SerialNumber = 4;
    for (const u32 id : Numbers(1, 4)) {
      sync.Members[id - 1] = Member(id);
      sync.Members[id - 1].NbrInfo = {.ExistFlag = {0, 1}};
    }
    sync.Members[2].Mac = MacOf(9);
    Deliver(sync);
    ASSERT_EQ(Sent(kProPktInfoSynAck).size(), 1U);
  }

 private:
  lcm::TopoNode units_[3] = {};
  lcm::TopoNode* kept_ = nullptr;
};

// The master's record of member 3 went back to a report older than the link that its topology holds; the standby builds
// its topology from its records when it takes over, and keeps the topology's table. Member 4 is not in its topology
// yet.
TEST_F(TopologyTablesTest, AMemberTakingTheListOverKeepsTheTablesOfTheMembersInItsTopology) {
  DeliverList();
  EXPECT_THAT(Member(1).NbrInfo.ExistFlag, ElementsAre(1, 1));
  EXPECT_THAT(Member(2).NbrInfo.ExistFlag, ElementsAre(0, 1));  // its own, from the link manager
  EXPECT_THAT(Member(3).NbrInfo.ExistFlag, ElementsAre(0, 1));
  EXPECT_THAT(Member(4).NbrInfo.ExistFlag, ElementsAre(0, 1));
}

// While the link manager's thread is at work a unit's table may be half rewritten: nothing is taken from the units
// then, and the protocol's steps take the tables once the units hold still, until the next list replaces them.
TEST_F(TopologyTablesTest, TheTablesOfUnitsThatTheLinkManagerIsChangingAreTakenAtALaterStep) {
  {
    const lcm::ChangingUnits changing;
    DeliverList();
    RunSteps(1);
  }
  EXPECT_THAT(Member(1).NbrInfo.ExistFlag, ElementsAre(0, 1));
  EXPECT_TRUE(test::Logged("The topology units kept changing while their neighbor tables were taken."));
  RunSteps(1);
  EXPECT_THAT(Member(1).NbrInfo.ExistFlag, ElementsAre(1, 1));
  EXPECT_THAT(Member(3).NbrInfo.ExistFlag, ElementsAre(0, 1)) << "another switch than the topology's";
  EXPECT_TRUE(test::Logged("The neighbor tables of the topology units were taken at a later step."));

  Member(1).NbrInfo = {.ExistFlag = {0, 1}};
  RunSteps(1);
  EXPECT_THAT(Member(1).NbrInfo.ExistFlag, ElementsAre(0, 1)) << "taken once";
}

// The standby has started again before its loss was noticed and runs as a slave: the master names it again.
TEST_F(MemberTest, AStandbyThatReportsAgainIsDesignatedAgainUntilItAcknowledges) {
  Join(1, 3, 1, 3);
  Local().StandbyDesignateAckFlag = pro::MemberBit(2) | pro::MemberBit(3);
  Global().StandbyIsDesignated = 1;
  Global().StandbyCount = 132;
  RunSteps(3);
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());

  Deliver(Report(3, 3));
  EXPECT_EQ(LastAssign().StackId, 3U);
  RunSteps(3);
  const auto sent = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].StackId, 3U);
  EXPECT_EQ(sent[0].Ctrl.DestMac, MacOf(3));
  EXPECT_EQ(Global().StandbyIsDesignated, 0U);

  auto ack = From<STK_PRO_STANDBY_DESIGNATE_PKT_S>(3, kProPktStandbyDesignate, MacOf(1));
  ack.IsAck = pro::kDesignateAck;
  ack.StackId = 3;
  ack.Mac = MacOf(3);
  Deliver(ack);
  RunSteps(6);
  EXPECT_EQ(Sent(kProPktStandbyDesignate).size(), 1U);
  EXPECT_EQ(Global().StandbyIsDesignated, 1U);
}

TEST_F(MemberTest, AJoinerWithATakenIdGetsItsOldOneThenANewOneThenAVacantOne) {
  Join(1, 3, 1, 0, kDeviceVB274HI);  // a model of four members
  Lose({2, 3});
  const auto id_given_to = [this](u32 joiner) {
    Deliver(Report(joiner, 1));
    return LastAssign().StackId.Get();
  };
  EXPECT_EQ(id_given_to(3), 3U);
  EXPECT_EQ(id_given_to(20), 4U);
  EXPECT_EQ(id_given_to(21), 2U);
  EXPECT_EQ(id_given_to(22), pro::kRefusedNoRoom);
  EXPECT_EQ(LastAssign().ErrorDownFlag, pro::kErrorDownMemberLimit);
  EXPECT_EQ(Member(1).Mac, MacOf(1));
  EXPECT_EQ(Global().StackSwitchNum, 4U);
}

// Its own record is published only as its election ends, but an electing master holds its ID from its start: a joiner
// that reports it is registered once under another, and stays counted once after.
TEST_F(MemberTest, AnElectingMasterGivesAJoinerThatReportsItsOwnIdAnother) {
  Start(1);
  ASSERT_FALSE(pro::IsInUse(Member(1)));
  Deliver(Report(8, 1));
  EXPECT_FALSE(pro::IsInUse(Member(1)));
  EXPECT_EQ(Member(2).Mac, MacOf(8));
  EXPECT_EQ(Global().StackSwitchNum, 2U);

  // The assign waits for the election's end.
  RunSteps(30);
  EXPECT_EQ(Member(1).Mac, MacOf(1));
  EXPECT_EQ(Member(2).Mac, MacOf(8));
  EXPECT_EQ(Global().StackSwitchNum, 2U);
  EXPECT_EQ(LastAssign().StackId, 2U);
  EXPECT_EQ(LastAssign().Mac, MacOf(8));
}

TEST_F(MemberTest, AJoinerWithAnIllegalIdIsGivenAFreeOneOrRefused) {
  Join(1, 3, 1, 0, kDeviceVB274HI);  // a model of four members
  for (const u32 illegal : {0U, 5U, 200U}) {
    SCOPED_TRACE(illegal);
    const size_t before = Sent(kProPktAssign).size();
    Deliver(Report(20, illegal));
    const auto assigns = Sent<STK_PRO_ASSIGN_PKT_S>(kProPktAssign);
    ASSERT_EQ(assigns.size(), before + 2);
    EXPECT_EQ(assigns.back().StackId, 4U);
    EXPECT_EQ(assigns.back().Mac, MacOf(20));
    EXPECT_EQ(Member(4).Mac, MacOf(20));
    EXPECT_EQ(Global().StackSwitchNum, 4U);
    Lose({4});  // so that the next case joins afresh
  }
  Deliver(Report(20, 0));
  EXPECT_TRUE(
      test::Logged("The stack ID in information packet from slave is illegal, master re-allocates new stack "
                   "ID. STACKID: 200, NEW: 4."));

  // With every ID taken the one assign is the refusal, and nothing is registered.
  Deliver(Report(21, 0));
  EXPECT_EQ(LastAssign().StackId, pro::kRefusedNoRoom);
  EXPECT_EQ(LastAssign().Mac, MacOf(21));
  EXPECT_EQ(Local().Mac, Member(1).Mac);
  EXPECT_EQ(Global().StackSwitchNum, 4U);
}

TEST_F(MemberTest, ARefusedSwitchStandsAloneAndSaysWhy) {
  struct Case {
    u32 Id;
    u8 Flag;
    pro::ErrorDownReason Reason;
    const char* Console;
  };
  for (const Case c : {Case{pro::kRefusedNoRoom, 1, pro::kErrorDownMemberLimit, "number of system members"},
                       {pro::kRefusedNoRoom, 2, pro::kErrorDownParentLimit, "number of spine members"},
                       {pro::kRefusedNoParentModel, 0, pro::kErrorDownNoParentModel, "support as a spine switch"}}) {
    Join(2, 2, 1);
    auto refusal = Assign(pro::kAssign, c.Id);
    refusal.ErrorDownFlag = c.Flag;
    Deliver(refusal);
    EXPECT_TRUE(pro::IsMaster());
    EXPECT_EQ(Local().SysErrordown, c.Reason);
    EXPECT_THAT(test::ConsoleText(), ::testing::HasSubstr(c.Console));
  }
}

TEST_F(MemberTest, AnOldReleaseIsRegisteredAsTheModelThatItIs) {
  Join(1, 1, 1, 0, kDeviceKM2456HI);
  std::memset(Global().Version, 'V', sizeof(Global().Version));  // as adopted from a packet, with no terminator
  auto report = Report(2, 2);
  report.DevType = kDeviceVB274HI;
  report.Version[27] = 0x02;
  report.Version[29] = 0x02;
  report.Version[31] = 0x30;
  Deliver(report);
  EXPECT_EQ(Member(2).DevType, kDeviceKM2456HI);
}

TEST_F(MemberTest, AnAssignGivesThreeModuleIdsWhateverItsCount) {
  Join(5, 5, 1);
  auto assign = Assign(pro::kAssign, 5);
  assign.ModNum = 1000;
  for (u32 i = 0; i < pro::kModIdsPerAssign; ++i) assign.ModId[i] = 20 + i;
  assign.Reserved2[1] = 23;  // where a fourth would end
  Deliver(assign);
  EXPECT_EQ(g_ulModArrageAndSyn.ModOwner[22], 5U);
  EXPECT_NE(g_ulModArrageAndSyn.ModOwner[23], 5U);
  EXPECT_EQ(LastAssign().AssignType, pro::kAssignAck);
}

// Its members build their next topology from the list of a standby that takes over; a record without module IDs would
// have them made up from the stack ID, and 5 x 4 + 2 may be a leaf's.
TEST_F(MemberTest, AStandbyThatTakesOverListsTheModuleIdsItWasAssigned) {
  Join(5, 5, 1, 5);
  Deliver(AssignWithTwoModIds(5, 20));
  EXPECT_THAT(Local().ModId, ElementsAre(20, 21, vstk::kNoModId, 0));

  STK_PRO_ChangeToActiveMaster();
  ASSERT_EQ(STK_PRO_SendStkInfoSynReport(), kOk);
  const auto syncs = Sent<STK_PRO_INFO_SYN_PKT_S>(kProPktInfoSyn);
  ASSERT_FALSE(syncs.empty());
  EXPECT_THAT(syncs.back().Members[4].ModId, ElementsAre(20, 21, vstk::kNoModId, 0));
}

// A member takes module IDs for its chip when it starts to run. One that the master gives another ID while it runs,
// as when it took the member back and found its ID given to another switch, takes that ID's modules with the assign
// that gives it the ID: the former ones are the next holder's of its former ID, and the master need not send the ID
// again (it does not when its record of the member was acknowledged before). Until it reports itself again, a running
// member keeps its ID: an assign of another to its MAC is for another switch with that MAC.
TEST_F(MemberTest, ARunningMemberGivenAnotherIdTakesTheModuleIdsOfThatId) {
  Join(3, 3, 1);
  const auto own_mod_id = [] {
    platform::OwnModule own{};
    FE_XGS_STK_GET_MY_MODID(0, &own);
    return own.ModId;
  };
  Deliver(AssignWithTwoModIds(4, 16));
  ASSERT_EQ(Local().StackId, 3U);
  ASSERT_NE(own_mod_id(), 16U);
  ASSERT_EQ(pro::ReportAgainAsJoining(true), kOk);
  const size_t sent = Sent(kProPktAssign).size();
  Deliver(AssignWithTwoModIds(4, 16));
  ASSERT_EQ(Local().StackId, 4U);
  EXPECT_EQ(Sent(kProPktAssign).size(), sent);  // the master's resend, if any, is acknowledged
  EXPECT_EQ(own_mod_id(), 16U);
  EXPECT_THAT(Local().ModId, ElementsAre(16, 17, vstk::kNoModId, 0));
  Deliver(AssignWithTwoModIds(4, 16));
  EXPECT_EQ(LastAssign().AssignType, pro::kAssignAck);
  EXPECT_EQ(own_mod_id(), 16U);
}

// A member that starts to run before its master has assigned it cannot program the module IDs of its ID, which it does
// not know yet. It programs them when the assign brings them, and only then.
TEST_F(MemberTest, ARunningMemberWhoseChipLacksTheModuleIdsOfItsIdTakesThemWithItsAssign) {
  Join(3, 3, 1);
  Local().Assigned = 0;
  ASSERT_NE(STK_SetSelfModid(), kOk);
  ASSERT_TRUE(test::Logged("GETMODERROR: failed to get mod, StackID: 3"));
  const auto own_mod_id = [] {
    platform::OwnModule own{};
    FE_XGS_STK_GET_MY_MODID(0, &own);
    return own.ModId;
  };
  const u8 before = own_mod_id();
  ASSERT_NE(before, 12U);
  Local().State = STK_STATE_COLLECTING;
  Deliver(AssignWithTwoModIds(3, 12));
  EXPECT_EQ(own_mod_id(), before);
  Local().State = STK_STATE_RUNNING;
  Deliver(AssignWithTwoModIds(3, 12));
  EXPECT_EQ(LastAssign().AssignType, pro::kAssignAck);
  EXPECT_EQ(own_mod_id(), 12U);
}

// Where two stacks touch, the other master's assigns pass through as well: they are relayed, not remembered.
TEST_F(MemberTest, AMemberRemembersTheAssignsOfItsOwnMasterThatItRelays) {
  Join(2, 2, 1);
  auto from_own_master = Assign(pro::kAssign, 7, MacOf(30));
  from_own_master.Ctrl.SrcMac = MacOf(1);
  Deliver(from_own_master);
  auto from_other_master = Assign(pro::kAssign, 8, MacOf(31));
  from_other_master.Ctrl.SrcMac = MacOf(99);
  Deliver(from_other_master);
  EXPECT_EQ(Sent(kProPktAssign, 2).size(), 2U);
  const Mac joiner = MacOf(30);
  const Mac joiner_of_the_other_stack = MacOf(31);
  EXPECT_EQ(STK_PRO_GetNewStackId(&joiner), 7U);
  EXPECT_EQ(STK_PRO_GetNewStackId(&joiner_of_the_other_stack), 3U);
}

// Where two stacks touch, or a switch has this member's MAC, another master's assign and refresh answer to its MAC
// reach it too. It follows only its own master's: a joiner, and a running member alike.
TEST_F(MemberTest, AMemberTakesAnAssignOnlyFromTheMasterThatItFollows) {
  for (const u32 state : {STK_STATE_COLLECTING, STK_STATE_RUNNING}) {
    Join(3, 3, 1);
    Local().State = state;
    Local().Assigned = Local().RecInfoRefFlag = 0;
    for (const u32 id : {5U, 3U, pro::kRefusedNoRoom}) {
      auto foreign = Assign(pro::kAssign, id);
      foreign.Ctrl.SrcMac = MacOf(7);
      Deliver(foreign);
    }
    auto answer = Assign(pro::kInfoRefreshAck, 3);
    answer.Ctrl.SrcMac = MacOf(7);
    Deliver(answer);
    EXPECT_EQ(Local().StackId, 3U) << state;
    EXPECT_EQ(Local().Assigned, 0U) << state;
    EXPECT_EQ(Local().RecInfoRefFlag, 0U) << state;
    EXPECT_EQ(Local().SysErrordown, 0U) << state;
    EXPECT_FALSE(pro::IsMaster()) << state;
    EXPECT_THAT(Sent(kProPktAssign), IsEmpty()) << state;
    EXPECT_TRUE(test::Logged("Slave drops the assign of a master that it does not follow")) << state;

    Deliver(Assign(pro::kAssign, 5));
    EXPECT_EQ(Local().StackId, 5U) << state;
    Deliver(Assign(pro::kAssign, 5));
    EXPECT_EQ(Local().Assigned, 1U) << state;
    EXPECT_EQ(LastAssign().AssignType, pro::kAssignAck) << state;
  }
}

TEST_F(MemberTest, AJoinerIsNeverGivenTheIdOfAMemberThatTheMasterCounts) {
  Join(1, 3, 1);
  // Another stack's master gives its joiner ID 2 through this one, and the joiner comes back with it.
  Deliver(Assign(pro::kAssign, 2, MacOf(9)));
  Deliver(Report(9, 2));
  EXPECT_EQ(LastAssign().StackId, 4U);
  EXPECT_EQ(LastAssign().Mac, MacOf(9));

  // Whatever the table keeps for a joiner, an ID that a member holds is not given.
  STK_PRO_GetStackIDPreAllocInfo()[3] = {MacOf(10), 1};
  Deliver(Report(10, 2));
  EXPECT_EQ(LastAssign().StackId, 5U);
  EXPECT_EQ(LastAssign().Mac, MacOf(10));
  for (u32 id : {1U, 2U, 3U}) EXPECT_EQ(Member(id).Mac, MacOf(id)) << id;
  EXPECT_EQ(Member(4).Mac, MacOf(9));
  EXPECT_EQ(Member(5).Mac, MacOf(10));
  EXPECT_EQ(Global().StackSwitchNum, 5U);
}

TEST_F(MemberTest, TheAcknowledgementOfALostMemberIsIgnored) {
  Join(1, 2, 1);
  Lose({2});
  EXPECT_EQ(Deliver(Assign(pro::kAssignAck, 2)), kOk);
  EXPECT_EQ(Member(2).Assigned, 0U);
  EXPECT_THAT(test::MngMessages(pub::kMngMemberJoined), IsEmpty());
}

TEST_F(MemberTest, ASyncIsTakenOnlyWhenItIsFromThisStackCurrentAndListsThisMember) {
  auto sync = ListAsItArrives(4, 3);

  Join(2, 2, 1);
  Local().InfoSyncSeriNum = 5;
  auto foreign = sync, old = sync, without_me = sync;
  foreign.Ctrl.SrcMac = MacOf(9);
  old.Ctrl.SerialNumber = 4;
  without_me.Members[1].Mac = MacOf(9);
  for (const auto* refused : {&foreign, &old, &without_me}) Deliver(*refused);
  EXPECT_THAT(around_.Packets, IsEmpty());

  Deliver(sync);
  EXPECT_EQ(Global().StackSwitchNum, 4U);
  EXPECT_EQ(Global().StandbyMasterMac, MacOf(3));
  EXPECT_EQ(Sent(kProPktInfoSyn, 2).size(), 1U);
  EXPECT_EQ(Sent(kProPktInfoSynAck).at(0).Ctrl.SerialNumber, 5U);
}

// A master that stayed up while member 2 started again took it back by the assign that it repeats, its reports lost on
// their way: the master's record of its neighbours is from before, and the master hands it to its link manager on the
// acknowledgement. The member refreshes its neighbours instead, and acknowledges the list that holds them.
TEST_F(MemberTest, AMemberAcknowledgesOnlyAListThatHoldsItsNeighbours) {
  auto sync = ListAsItArrives(3, 0);
  Join(2, 3, 1);
  Local().InfoSyncSeriNum = 5;
  const STK_LCM_NBR_INFO_S own{.NbrMac = {MacOf(3), MacOf(1)}, .ExistFlag = {1, 1}, .NbrStackId = {3, 1}};
  around_.Neighbours = own;
  STK_LCM_NBR_INFO_S without_port_1 = own, other_on_port_2 = own, other_states = own;
  without_port_1.NbrMac[0] = {};
  without_port_1.ExistFlag[0] = 0;
  other_on_port_2.NbrMac[1] = MacOf(9);
  other_states.NbrState[0] = other_states.NbrState[1] = STK_STATE_COLLECTING;
  struct Case {
    const char* What;
    const STK_LCM_NBR_INFO_S& Listed;
    bool Acknowledged;
  };
  for (const Case c : {
           Case{"no neighbour on the port whose link came up meanwhile", without_port_1, false},
           {"another neighbour", other_on_port_2, false},
           {"the neighbours in other states", other_states, true},
           {"the neighbours", own, true},
       }) {
    around_.Packets.clear();
    sync.Members[1].NbrInfo = c.Listed;
    Deliver(sync);
    EXPECT_EQ(Sent(kProPktInfoSyn, 2).size(), 1U) << c.What;
    EXPECT_EQ(Sent(kProPktInfoSynAck).size(), c.Acknowledged ? 1U : 0U) << c.What;
    const auto refreshes = Sent<STK_PRO_STK_INFO_PKT_S>(kProPktInfoRefresh);
    ASSERT_EQ(refreshes.size(), c.Acknowledged ? 0U : 1U) << c.What;
    if (c.Acknowledged) continue;
    EXPECT_EQ(refreshes[0].Ctrl.DestMac, MacOf(1)) << c.What;
    EXPECT_EQ(refreshes[0].StackId, 2U) << c.What;
    EXPECT_THAT(refreshes[0].NbrInfo.ExistFlag, ElementsAre(1, 1)) << c.What;
    EXPECT_EQ(refreshes[0].NbrInfo.NbrMac[0], MacOf(3)) << c.What;
  }
}

// MACs are unique among the members. A report under the MAC of member 3, which runs, comes from another switch unless
// it names a far end of one of member 3's links, as member 3 does itself when it has restarted unnoticed, or member 3
// has not acknowledged its ID yet, and its reports may lag it. The other switch gets neither a record nor an assign,
// which would reach member 3 too, and the operator is told once.
TEST_F(MemberTest, ASwitchWithTheMacOfARunningMemberIsRefused) {
  Join(1, 3, 1);
  const lcm::NeighbourPort members_port_2{0U, 2U};
  Member(3).NbrInfo = {.NbrMac = {MacOf(2)}, .ExistFlag = {1, 0}, .NetPort = {members_port_2, {}}};
  const STK_LCM_NBR_INFO_S own = Member(3).NbrInfo;
  for (const u32 type : {kProPktInfo, kProPktInfoRefresh}) {
    SCOPED_TRACE(type);
    auto clone = Report(3, 1);
    clone.Head.Type = type;
    clone.NbrInfo = {.NbrMac = {MacOf(1)}, .ExistFlag = {1, 0}, .NetPort = {members_port_2, {}}};
    Deliver(clone);
    Deliver(clone);
    EXPECT_THAT(Sent(kProPktAssign), IsEmpty());
    EXPECT_EQ(Global().StackSwitchNum, 3U);
    EXPECT_EQ(std::memcmp(&Member(3).NbrInfo, &own, sizeof(own)), 0);
    EXPECT_EQ(Member(1).Mac, MacOf(1));
  }
  EXPECT_EQ(test::TimesLogged("Refuse the info packet of a switch with the MAC of member 3"), 4U);
  EXPECT_EQ(test::TimesLogged(": A switch reports the MAC of member 3 and is refused."), 1U);

  auto restarted = Report(3, 3);
  restarted.NbrInfo = own;
  Deliver(restarted);
  EXPECT_EQ(LastAssign().StackId, 3U);
  EXPECT_EQ(LastAssign().Ctrl.DestMac, MacOf(3));

  Member(3).Assigned = 0;
  auto lagging = Report(3, 1);
  Deliver(lagging);
  EXPECT_EQ(LastAssign().StackId, 3U);
  EXPECT_EQ(Sent(kProPktAssign).size(), 2U);
}

// Member 3, renumbered by the operator, restarts under ID 7 before its loss reaches the master: its report, or its
// refresh, names a far end of its links and a free ID. It is counted once, under ID 7, and ID 3 is counted lost, its
// record, its module IDs and its standby designation freed, as the link manager hands member 3's unit to ID 7 and no
// loss could name it any more.
TEST_F(MemberTest, AMemberBackUnderAnotherIdIsCountedLostUnderTheOldOne) {
  for (const u32 type : {kProPktInfo, kProPktInfoRefresh}) {
    SCOPED_TRACE(type);
    Join(1, 3, 1, 3);
    Member(3).NbrInfo = {.NbrMac = {MacOf(2)}, .ExistFlag = {1, 0}};
    Local().StandbyDesignateAckFlag = pro::MemberBit(2) | pro::MemberBit(3);
    const size_t left = test::RecordsWithId(pub::kLogMemberLeft).size();
    auto renumbered = Report(3, 7);
    renumbered.Head.Type = type;
    renumbered.NbrInfo = Member(3).NbrInfo;
    Deliver(renumbered);
    EXPECT_FALSE(pro::IsInUse(Member(3)));
    EXPECT_EQ(Member(7).Mac, MacOf(3));
    EXPECT_EQ(Global().StackSwitchNum, 3U);
    EXPECT_EQ(Global().StandbyMasterStackId, 0U);
    EXPECT_EQ(Local().StandbyDesignateAckFlag & pro::MemberBit(3), 0U);
    EXPECT_EQ(test::RecordsWithId(pub::kLogMemberLeft).size(), left + 1);
    EXPECT_EQ(LastAssign().StackId, 7U);
    EXPECT_EQ(LastAssign().Ctrl.DestMac, MacOf(3));
    Member(7) = {};
  }
}

// Such a refresh, from a member that runs, gives the master's record its neighbours and changes nothing else.
TEST_F(MemberTest, TheMasterTakesTheNeighboursThatARunningMemberRefreshes) {
  Join(1, 3, 1);
  Member(2).NbrInfo = {.NbrMac = {MacOf(3)}, .ExistFlag = {1, 0}};
  auto refresh = Report(2, 2);
  refresh.Head.Type = kProPktInfoRefresh;
  refresh.NbrInfo = {.NbrMac = {MacOf(3), MacOf(1)}, .ExistFlag = {1, 1}};
  Deliver(refresh);
  EXPECT_THAT(Member(2).NbrInfo.ExistFlag, ElementsAre(1, 1));
  EXPECT_EQ(Member(2).State, STK_STATE_RUNNING);
  EXPECT_EQ(Member(2).Assigned, 1U);
  EXPECT_EQ(LastAssign().AssignType, pro::kInfoRefreshAck);
}

// A member that refreshes itself may lack members of the master's list, as one that dropped members which the master
// still counts: the list goes out again, under its number, until that member acknowledges it.
TEST_F(MemberTest, AMemberThatRefreshesItselfIsSentTheListAgainUntilItAcknowledges) {
  Join(1, 3, 1);
  Local().InfoSyncSeriNum = 3;
  RunSteps(2);
  ASSERT_THAT(Sent(kProPktInfoSyn), IsEmpty());

  auto refresh = Report(2, 2);
  refresh.Head.Type = kProPktInfoRefresh;
  Deliver(refresh);
  RunSteps(2);
  const auto syncs = Sent<STK_PRO_INFO_SYN_PKT_S>(kProPktInfoSyn);
  ASSERT_EQ(syncs.size(), 2U);
  EXPECT_EQ(syncs.back().Ctrl.SerialNumber, 3U);
  EXPECT_EQ(syncs.back().Members[2].StackId, 3U);
  EXPECT_EQ(Global().StackSwitchNum, 3U);

  AcknowledgeList(2, 3);
  EXPECT_EQ(Sent(kProPktInfoSyn).size(), 2U);
}

// Master 1 holds a record of member 3 that it never registered, as one kept from the list that it took as a slave
// before it went on to lead, and its hellos leave member 3 out. Member 3 counts itself lost and reports itself again,
// or refreshes itself on following this master: answered from its record, it is listed from the next hello on.
TEST_F(MemberTest, AMemberAnsweredFromItsRecordIsListedInTheMastersHellos) {
  for (const u32 type : {kProPktInfo, kProPktInfoRefresh}) {
    SCOPED_TRACE(type);
    Join(1, 3, 1);
    STK_PRO_SetPresentDevBitmap(3, 0);
    auto report = Report(3, 3);
    report.Head.Type = type;
    Deliver(report);
    EXPECT_EQ(Global().StackSwitchNum, 3U);
    RunSteps(1);
    const auto hellos = Sent<STK_PRO_SPDU_S>(kProPktSpdu);
    ASSERT_FALSE(hellos.empty());
    EXPECT_EQ(hellos.back().PresentDevBitmap, 0b111U);
  }
}

// Member 3 was standby under an earlier master and reported again, keeping that role in the master's record.
TEST_F(MemberTest, TheMastersListMarksOnlyTheDesignatedStandby) {
  struct Case {
    const char* What;
    u32 Standby;
    std::array<u32, 4> Roles;
  };
  constexpr u32 kM = STK_ROLE_MASTER, kS = STK_ROLE_STANDBY, kL = STK_ROLE_SLAVE;
  for (const Case c : {
           Case{"beside the designated standby", 2, {kM, kS, kL, kL}},
           {"before any designation", 0, {kM, kL, kL, kL}},
           {"the other main board of the master's chassis is standby", 1, {kS, kL, kL, kL}},
       }) {
    Join(1, 4, 1, c.Standby);
    Member(3).LocalRole = STK_ROLE_STANDBY;
    ASSERT_EQ(STK_PRO_SendStkInfoSynReport(), kOk) << c.What;
    const auto sync = Sent<STK_PRO_INFO_SYN_PKT_S>(kProPktInfoSyn).at(0);
    for (const u32 id : Numbers(1, 4)) EXPECT_EQ(sync.Members[id - 1].LocalRole, c.Roles[id - 1]) << c.What << id;
    EXPECT_EQ(Member(3).LocalRole, STK_ROLE_SLAVE) << c.What;  // as the management table shows it
    EXPECT_EQ(Global().StandbyMasterStackId, c.Standby) << c.What;
  }
}

// Member 1 handed the stack over to member 2 and is its standby now; its last list as master comes back round the ring.
TEST_F(MemberTest, AMemberNeverTakesItsOwnList) {
  auto own = ListAsItArrives(3, 2);

  Join(1, 3, 2, 1);
  Local().InfoSyncSeriNum = 5;
  EXPECT_EQ(Deliver(own), kOk);
  EXPECT_EQ(Global().StandbyMasterStackId, 1U);
  EXPECT_EQ(Global().StandbyMasterMac, MacOf(1));
  EXPECT_EQ(Member(2).LocalRole, STK_ROLE_MASTER);
  EXPECT_THAT(around_.Packets, IsEmpty());
}

TEST_F(MemberTest, AfterALossTheSyncIsRepeatedUntilItsNewNumberIsAcknowledged) {
  Join(1, 3, 1);
  Lose({3});
  auto ack = From<STK_PRO_INFO_SYN_ACK_PKT_S>(2, kProPktInfoSynAck, MacOf(1));
  ack.StackId = 2;
  Deliver(ack);
  RunSteps(1);
  ack.Ctrl.SerialNumber = 1;
  Deliver(ack);
  RunSteps(3);
  EXPECT_EQ(Sent(kProPktInfoSyn).size(), 2U);
  EXPECT_EQ(STK_PRO_GetPresentDevBitmap(), 0b11U);
}

// Member 3 missed the designation that made it standby, but took the master's list that marks it so. Only a
// designation makes it standby: counted as its own standby, it would neither take over nor reset once its master is
// lost. One that took its designation keeps counting itself, and one that counts another keeps that one.
TEST_F(MemberTest, AListMarkingASlaveStandbyDoesNotMakeItItsOwnStandby) {
  struct Case {
    const char* What;
    u32 HeldStandby, ListedStandby;
    u32 StandbyAfter;
    bool ResetsOnLosingTheMaster;
  };
  for (const Case c : {
           Case{"a designation that never came", 0, 3, 0, true},
           {"the designation taken", 3, 3, 3, false},
           {"another member designated", 0, 2, 2, false},
       }) {
    Join(3, 4, 1, c.HeldStandby);
    auto sync = From<STK_PRO_INFO_SYN_PKT_S>(1, kProPktInfoSyn);
    sync.Ctrl.SerialNumber = 2;
    for (const u32 id : Numbers(1, 4)) sync.Members[id - 1] = Member(id);
    sync.Members[c.ListedStandby - 1].LocalRole = STK_ROLE_STANDBY;
    Deliver(sync);
    ASSERT_EQ(Sent(kProPktInfoSynAck).size(), 1U) << c.What;
    EXPECT_EQ(Global().StandbyMasterStackId, c.StandbyAfter) << c.What;

    Lose({1});
    if (c.ResetsOnLosingTheMaster) {
      EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby)) << c.What;
    } else {
      EXPECT_THAT(Reboots(), IsEmpty()) << c.What;
    }
    EXPECT_EQ(pro::IsMaster(), c.StandbyAfter == 3) << c.What;
  }
}

TEST_F(MemberTest, LosingTheMasterPromotesTheStandbyAndLosingBothResetsASlave) {
  Join(3, 3, 1, 2);
  Lose({0, 3, 17, 300, 1});
  EXPECT_THAT(Reboots(), IsEmpty());
  EXPECT_EQ(Global().StackSwitchNum, 2U);
  Lose({2});
  EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby));

  Join(2, 3, 1, 2);
  Lose({1});
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Sent(kProPktInfoSyn).size(), 1U);
}

TEST_F(MemberTest, MembersListedBehindLeavesAreStillReportedAsLeft) {
  Join(2, 4, 1, 2);
  Lose({101, 1, 102, 4});
  ASSERT_EQ(g_stStkProAloneUnit.Count, 2U);
  EXPECT_TRUE(test::Logged("02:00:00:00:00:01"));
  EXPECT_TRUE(test::Logged("02:00:00:00:00:04"));
}

TEST_F(MemberTest, TheLossOfAChassisBoardIsToldToTheNeighbours) {
  Join(1, 2, 1);
  Local().PeerSlot = 10;
  STK_SetStkBoardSlaveRegFlag(1);
  STK_PRO_SetStandByInfo(1, 10, &Local().Mac);
  Tell(kProSourceOtherThread, pro::kThreadBoardSlaveInfoClear, be32{9});
  EXPECT_THAT(around_.Packets, IsEmpty());
  Tell(kProSourceOtherThread, pro::kThreadBoardSlaveInfoClear, be32{10});
  EXPECT_EQ(Global().StandbyMasterStackId, 0U);
  EXPECT_EQ(STK_PRO_IsNeedSyncInfoChg(), 1U);
  auto change = Sent<STK_PRO_INFO_CHANGE_PKT_S>(kProPktInfoChange).at(0);
  change.Ctrl.RecvPortState = 1;

  // Had that board been the system's master, the standby next door takes over.
  Join(2, 2, 1, 2);
  Global().ActiveSlotId = 10;
  Deliver(change);
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Sent(kProPktInfoChangeAck).at(0).Ctrl.DestMac, MacOf(1));
}

TEST_F(MemberTest, TheModuleIdsOfATwoChipMemberFollowTheRuleAndNotItsRecord) {
  Join(1, 3, 1, 0, kDeviceKM2463);
  Member(3).ModId[0] = 5;
  Member(3).ModId[1] = 17;
  u32 count = 0;
  u32 modules[2] = {};
  ASSERT_EQ(STK_PRO_GetAllDestSlotTBTP(3, &count, modules), kOk);
  EXPECT_EQ(count, 2U);
  EXPECT_THAT(modules, ElementsAre(16, 17));
  EXPECT_EQ(test::TimesLogged("Invalid mod to chip"), 1U);
}

TEST_F(MemberTest, ARefreshIsAcknowledgedAndRegistersOnlyAnUnknownMember) {
  Join(1, 2, 1);
  const auto refresh = [](u32 sender, u32 stack_id) {
    auto report = Report(sender, stack_id);
    report.Head.Type = kProPktInfoRefresh;
    Deliver(report);
  };
  refresh(2, 2);
  EXPECT_EQ(LastAssign().AssignType, pro::kInfoRefreshAck);
  EXPECT_EQ(Member(2).NbrInfo.ExistFlag[1], 1U);
  EXPECT_EQ(Global().StackSwitchNum, 2U);

  refresh(5, 5);
  EXPECT_EQ(Member(5).Mac, MacOf(5));
  refresh(9, 2);
  EXPECT_EQ(Member(2).Mac, MacOf(2));
  EXPECT_EQ(Member(3).Mac, MacOf(9));
  refresh(10, 17);
  EXPECT_EQ(LastAssign().StackId, 4U);
  EXPECT_EQ(Global().StackSwitchNum, 4U);

  // Where two stacks touch, a refresh that a member of the other sends its master reaches this one too.
  const std::size_t answers = Sent(kProPktAssign).size();
  auto elsewhere = Report(6, 6);
  elsewhere.Head.Type = kProPktInfoRefresh;
  elsewhere.Ctrl.DestMac = MacOf(7);
  Deliver(elsewhere);
  EXPECT_EQ(Sent(kProPktAssign).size(), answers);
  EXPECT_NE(Member(6).Mac, MacOf(6));
  EXPECT_EQ(Global().StackSwitchNum, 4U);
}

TEST_F(MemberTest, AChangeIsAwaitedUntilEveryOtherMemberHasAcknowledged) {
  Join(1, 3, 1);
  STK_PRO_SendStkInfoChange();
  const auto acknowledge = [](u32 member, const Mac& addressee) {
    auto ack = From<STK_PRO_INFO_CHANGE_PKT_S>(member, kProPktInfoChangeAck, addressee);
    ack.StackId = member;
    Deliver(ack);
    return STK_PRO_IsNeedSyncInfoChg();
  };
  EXPECT_EQ(acknowledge(2, MacOf(1)), 1U);
  EXPECT_EQ(acknowledge(3, MacOf(2)), 1U);
  EXPECT_EQ(acknowledge(3, MacOf(1)), 0U);
}

TEST_F(MemberTest, ASlaveTellsItsMasterOfACardChangeOnceItIsAssigned) {
  Join(2, 2, 1);
  for (const u32 assigned : {0, 1}) {
    Local().Assigned = assigned;
    STK_PRO_CardBmpChange();
  }
  const auto reports = Sent<STK_PRO_CARD_BMP_PKT_S>(kProPktCardBmpInfo);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].StackId, 2U);
  EXPECT_EQ(reports[0].Ctrl.DestMac, MacOf(1));
}

// A standby that takes over before it has taken any list, as the other main board of a chassis can, counts no member
// joined or left; the lists that carry card changes go out at the count it has.
TEST_F(MemberTest, ANewMasterThatHadTakenNoListNumbersTheListsOfCardChangesFromOne) {
  Join(2, 3, 1, 2);
  ASSERT_EQ(Local().InfoSyncSeriNum, 0U);
  STK_PRO_ChangeToActiveMaster();
  ASSERT_TRUE(pro::IsRunningMaster());
  STK_PRO_CardBmpChange();
  auto report = From<STK_PRO_CARD_BMP_PKT_S>(3, kProPktCardBmpInfo, Local().Mac);
  report.StackId = 3;
  report.CardBmp = 0x6;
  Deliver(report);
  const auto syncs = Sent<STK_PRO_INFO_SYN_PKT_S>(kProPktInfoSyn);
  ASSERT_EQ(syncs.size(), 2U);
  for (const auto& sync : syncs) EXPECT_EQ(sync.Ctrl.SerialNumber, 1U);
  EXPECT_EQ(syncs[1].Members[2].CardBmp, 0x6U);

  // Member 3 forgot its old master's number when it followed this one, and takes the list.
  auto sync = syncs.back();
  sync.Ctrl.RecvStackPort = sync.Ctrl.RecvPortState = 1;
  Join(3, 3, 2);
  Deliver(sync);
  EXPECT_EQ(Local().InfoSyncSeriNum, 1U);
  ASSERT_EQ(Sent(kProPktInfoSynAck).size(), 1U);
  EXPECT_EQ(Sent(kProPktInfoSynAck).at(0).Ctrl.SerialNumber, 1U);
}

TEST_F(MemberTest, OnlyModulesThatFitAndAreOwnedCountAsInUse) {
  Join(1, 3, 1);
  const u8 modules[][2] = {{0xFF, 0xFF}, {0, 1}, {0, 5}, {8, 0xFF}};
  for (u32 id = 0; id < CountOf(modules); ++id) std::copy_n(modules[id], 2, Member(id).ModId);
  u8 in_use[8] = {};
  u32 count = 0;
  ASSERT_EQ(STK_PRO_GetAllModInUse(sizeof(in_use), &count, in_use), kOk);
  EXPECT_THAT(in_use, ElementsAre(1, 1, 0, 0, 0, 1, 0, 0));
  EXPECT_EQ(count, 3U);
}

// The master of two parents, with one leaf.
class FabricMemberTest : public MemberTest {
 protected:
  static constexpr u32 kLeaf = 101;

  void SetUp() override {
    Join(1, 2, 1, 2, kDeviceKM1750EI);
    g_stVstkCfg.EnableFlag = 1;
    ASSERT_EQ(VSTK_PRPRO_Init(), kOk);
    const VSTK_PRPRO_LC_INFO_S leaf{.Slot = kLeaf, .MAC = MacOf(kLeaf)};
    ASSERT_EQ(VSTK_PRPRO_AddLCInfobyLCNode(&leaf), kOk);
  }
};

TEST_F(FabricMemberTest, AThirdParentIsRefused) {
  Deliver(Report(7, 1));
  EXPECT_EQ(LastAssign().StackId, pro::kRefusedNoRoom);
  EXPECT_EQ(LastAssign().ErrorDownFlag, pro::kErrorDownParentLimit);
  EXPECT_EQ(Global().StackSwitchNum, 2U);

  Deliver(Report(2, 2));
  EXPECT_EQ(LastAssign().StackId, 2U);
}

TEST_F(FabricMemberTest, ParentsAndLeavesAreFoundBySlot) {
  for (const u32 slot : {2U, kLeaf}) {
    Mac mac{};
    EXPECT_EQ(STK_PRO_GetMacAddr(slot, sizeof(mac) - 1, &mac), kFailed);
    EXPECT_EQ(STK_PRO_GetMacAddr(slot, sizeof(mac), &mac), kOk);
    EXPECT_EQ(mac, MacOf(slot));
    EXPECT_NE(STK_PRO_GetMacAddr(slot + 1, sizeof(mac), &mac), kOk);
    EXPECT_EQ(STK_PRO_GetStackIdByMac(&mac), slot == kLeaf ? pro::kNoValue : slot);
  }
  EXPECT_EQ(pro::QueryOrZero(STK_PRO_GetRemoteNum), 1U);
}

}  // namespace
}  // namespace swarm
