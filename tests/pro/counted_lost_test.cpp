#include <gmock/gmock.h>

#include <vector>

#include "pro/election/standby.h"
#include "pro/member/assign.h"
#include "pro/member/info_report.h"
#include "pro/member/info_sync.h"
#include "pro/protocol_fixture.h"
#include "pub/board/reboot.h"
#include "pub/stack/alone_list.h"

namespace swarm {
namespace {

using test::MacOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Member 2 in a stack of two, which hears the master's hellos.
class CountedLostTest : public test::ProtocolTest {
 protected:
  void JoinAs(u32 role) { Join(2, 2, 1, role == STK_ROLE_STANDBY ? 2 : 0); }

  // The master's list that takes the member back.
  void TakenBack() { Deliver(MembersList(1, ++list_serial_, {1, 2})); }

  // The reports that the member sends over that many hellos, which list it or not.
  u32 Hellos(u32 count, bool listed) {
    STK_PRO_SPDU_S spdu = Spdu(1, STK_STATE_RUNNING);
    spdu.PresentDevBitmap = pro::MemberBit(1) | (listed ? pro::MemberBit(2) : 0);
    u32 reports = 0;
    for (u32 i = 0; i < count; ++i) {
      around_.Packets.clear();
      RunSteps(1);
      spdu.Ctrl.SerialNumber = NextSerial();
      Deliver(spdu);
      reports += Sent(kProPktInfo).size();
    }
    return reports;
  }

  // The number of the master's next hello: it counts its hellos on, one a step.
  u32 NextSerial() { return ++serial_; }

  // A copy of one of the master's earlier hellos, which leaves the member out, held up on its way.
  void LateHello(u32 serial) {
    STK_PRO_SPDU_S spdu = Spdu(1, STK_STATE_RUNNING);
    spdu.PresentDevBitmap = pro::MemberBit(1);
    spdu.Ctrl.SerialNumber = serial;
    Deliver(spdu);
  }

 private:
  u32 serial_ = 0;
  u32 list_serial_ = 0;
};

// The master has counted this slave lost, but it still hears the master's hellos, each over both stack ports. From the
// third hello that leaves it out it reports itself at every other one, as a joining member does under its own ID; the
// master, whose hellos the member has not heard before, has 50 steps from the first of them to take it back.
TEST_F(CountedLostTest, AMemberThatTheMasterNoLongerListsReportsItselfAgainThenResets) {
  Join(2, 2, 1);
  Info().SPDUBitMapCount = 40;
  STK_PRO_SPDU_S spdu = Spdu(1, STK_STATE_RUNNING);
  spdu.PresentDevBitmap = pro::MemberBit(1);
  std::vector<u32> reported_at;
  for (u32 hello = 1; hello <= 51; ++hello) {
    ASSERT_THAT(Reboots(), IsEmpty()) << hello;
    NextHelloOverBothPorts(spdu, hello);
    for (const STK_PRO_STK_INFO_PKT_S& report : Sent<STK_PRO_STK_INFO_PKT_S>(kProPktInfo)) {
      EXPECT_EQ(report.StackId, 2U);
      EXPECT_EQ(report.State, u32{STK_STATE_COLLECTING});
      EXPECT_EQ(report.Ctrl.DestMac, MacOf(1));
      reported_at.push_back(hello);
    }
  }
  std::vector<u32> every_other;
  for (u32 hello = 3; hello <= 49; hello += 2) every_other.push_back(hello);
  EXPECT_EQ(reported_at, every_other);
  EXPECT_THAT(Reboots(), Contains(kRebootMasterCommFault));
  EXPECT_THAT(Reboots(), Each(kRebootMasterCommFault));
}

// Taken back, the member reports nothing more while the master lists it. A master that loses it again as soon as it
// has taken it back, loss after loss within a few of its hellos, is reported to in each: the member reports itself at
// every other hello until it is taken back. In a loss that the master does not end, the member resets once 50 steps
// are counted. A loss is one until a list holds the member again, however often hellos list its ID meanwhile.
TEST_F(CountedLostTest, AMemberIsTakenBackInEveryLoss) {
  JoinAs(STK_ROLE_SLAVE);
  ASSERT_EQ(Hellos(5, true), 0U);
  EXPECT_EQ(Hellos(4, false), 1U);
  EXPECT_EQ(Hellos(1, true), 0U);  // lists the ID for a newcomer
  EXPECT_EQ(Hellos(3, false), 1U);
  TakenBack();
  EXPECT_EQ(Hellos(10, true), 0U);
  for (u32 loss = 2; loss <= 6; ++loss) {
    EXPECT_EQ(Hellos(6, false), 2U) << loss;
    TakenBack();
    EXPECT_EQ(Hellos(10, true), 0U) << loss;
  }
  EXPECT_THAT(Reboots(), IsEmpty());
  EXPECT_EQ(Hellos(50, false), 24U);
  EXPECT_THAT(Reboots(), IsEmpty());
  Hellos(1, false);
  EXPECT_THAT(Reboots(), ElementsAre(kRebootMasterCommFault));
}

// The member reports itself twice in a loss, the master's hellos leaving it out for a step after the list that takes it
// back: only its first report forgets the number of the lists taken, and a late copy of an older list is refused.
TEST_F(CountedLostTest, OnlyTheFirstReportOfALossForgetsTheNumberOfTheListsTaken) {
  JoinAs(STK_ROLE_SLAVE);
  Deliver(MembersList(1, 36, {1, 2}));
  ASSERT_EQ(Hellos(3, false), 1U);
  ASSERT_EQ(Local().InfoSyncSeriNum, 0U);
  Deliver(MembersList(1, 12, {1, 2}));
  ASSERT_EQ(Local().InfoSyncSeriNum, 12U);
  ASSERT_EQ(Hellos(2, false), 1U);
  EXPECT_EQ(Local().InfoSyncSeriNum, 12U);
  Deliver(MembersList(1, 11, {1, 2, 3}));
  EXPECT_TRUE(test::Logged("Slave receive old info-sync packet"));
  EXPECT_EQ(Global().StackSwitchNum, 2U);
}

// The master's hellos that leave the member out stop twice for a while and then come again. A few lost hellos count
// as the steps that they took; a longer silence, in which the master could not take the member back, counts as 5, the
// most that lost hellos explain, each time: the member reports itself after each and resets, unlisted, once 50 steps
// are counted. The first of the master's hellos, which the member had not heard before, starts the count.
struct SilencesInARow {
  u32 first;         // steps without a hello, after 3 hellos
  u32 second;        // after 5 more
  u32 hellos_after;  // until the reset
};

class CountedLostSilence : public CountedLostTest, public ::testing::WithParamInterface<SilencesInARow> {};

TEST_P(CountedLostSilence, CountsAsAtMostFiveStepsEachTime) {
  const SilencesInARow c = GetParam();
  JoinAs(STK_ROLE_SLAVE);
  ASSERT_EQ(Hellos(3, false), 1U);
  RunSteps(c.first);
  u32 reports = Hellos(5, false);
  RunSteps(c.second);
  u32 hellos = 0;
  while (Reboots().empty() && hellos < 60) {
    reports += Hellos(1, false);
    ++hellos;
  }
  EXPECT_EQ(hellos, c.hellos_after) << c.first << " " << c.second;
  EXPECT_GE(reports, 3U);
  EXPECT_THAT(Reboots(), ElementsAre(kRebootMasterCommFault));
}
INSTANTIATE_TEST_SUITE_P(Steps, CountedLostSilence,
                         testing::Values(SilencesInARow{0, 0, 43}, SilencesInARow{3, 0, 40}, SilencesInARow{4, 0, 39},
                                         SilencesInARow{45, 0, 39}, SilencesInARow{6, 45, 35},
                                         SilencesInARow{45, 45, 35}));

// A master that has lost the member for good, whose hellos reach it only now and then, eight steps apart: each
// silence counts as 5 steps, and the member resets at the first hello that brings the count to 50.
TEST_F(CountedLostTest, AMemberThatHearsItsMasterOnlyNowAndThenResetsAfterTenSilences) {
  JoinAs(STK_ROLE_SLAVE);
  ASSERT_EQ(Hellos(3, false), 1U);
  u32 reports = 0;
  u32 rounds = 0;
  while (Reboots().empty() && rounds < 60) {
    RunSteps(7);
    reports += Hellos(1, false);
    ++rounds;
  }
  EXPECT_EQ(rounds, 10U);
  EXPECT_GE(reports, 4U);
  EXPECT_THAT(Reboots(), ElementsAre(kRebootMasterCommFault));
}

// The master's hellos that leave the member out come through a neighbour that is still joining, or that they leave
// out as well, which passes on none of the member's reports: the steps in which they came are no steps of the row,
// until the neighbour runs or 150 steps have passed. A copy of each over the other port, through a running neighbour,
// counts in full. The member reports itself all along, in a third loss in a row as in the first, and resets at the
// first hello after 50 steps of the row.
struct BehindAJoiner {
  const char* name;
  u32 state_on_1;          // of the neighbour on port 1, by which every hello comes
  u32 state_on_2;          // of the one on port 2, by which a copy comes after it; 0 for none
  u32 hellos_behind;       // after which the neighbour on port 1 runs
  u32 hellos_until_reset;  // of the row
  u32 losses_before = 0;   // in a row, each taken back at the member's first report
  u32 id_on_1 = 0;         // of the neighbour on port 1, 0 when not known
};

class CountedLostBehindAJoiner : public CountedLostTest, public ::testing::WithParamInterface<BehindAJoiner> {};

TEST_P(CountedLostBehindAJoiner, CountsOnlyTheStepsInWhichItsReportsCouldPass) {
  const BehindAJoiner c = GetParam();
  JoinAs(STK_ROLE_SLAVE);
  for (u32 loss = 1; loss <= c.losses_before; ++loss) {
    ASSERT_EQ(Hellos(3, false), 1U) << c.name << loss;
    ASSERT_EQ(Hellos(10, true), 0U) << c.name << loss;
  }
  around_.Neighbours.ExistFlag[1] = c.state_on_2 != 0 ? 1 : 0;
  around_.Neighbours.NbrState[0] = c.state_on_1;
  around_.Neighbours.NbrState[1] = c.state_on_2;
  around_.Neighbours.NbrStackId[0] = c.id_on_1;
  STK_PRO_SPDU_S spdu = Spdu(1, STK_STATE_RUNNING);
  spdu.PresentDevBitmap = pro::MemberBit(1);
  u32 reports = 0;
  u32 hellos = 0;
  while (Reboots().empty() && hellos < 200) {
    if (hellos == c.hellos_behind) around_.Neighbours.NbrState[0] = STK_STATE_RUNNING;
    around_.Packets.clear();
    RunSteps(1);
    ++hellos;
    spdu.Ctrl.SerialNumber = NextSerial();  // after those of the losses before
    spdu.Ctrl.RecvStackPort = 1;
    Deliver(spdu);
    if (c.state_on_2 != 0) {
      spdu.Ctrl.RecvStackPort = 2;
      Deliver(spdu);
    }
    reports += Sent(kProPktInfo).size();
  }
  EXPECT_EQ(hellos, c.hellos_until_reset) << c.name;
  EXPECT_GE(reports, 20U) << c.name;
  EXPECT_THAT(Reboots(), Each(kRebootMasterCommFault)) << c.name;
  if (c.hellos_until_reset > 51) {
    EXPECT_TRUE(test::Logged("through a neighbor that is still joining")) << c.name;
  }
}
INSTANTIATE_TEST_SUITE_P(Neighbours, CountedLostBehindAJoiner,
                         testing::Values(BehindAJoiner{"running", STK_STATE_RUNNING, 0, 0, 51},
                                         BehindAJoiner{"electing, then running", STK_STATE_ELECTING, 0, 80, 130},
                                         BehindAJoiner{"collecting, then running", STK_STATE_COLLECTING, 0, 80, 130},
                                         BehindAJoiner{"electing for good", STK_STATE_ELECTING, 0, 1000, 151},
                                         BehindAJoiner{"electing, a copy through a runner", STK_STATE_ELECTING,
                                                       STK_STATE_RUNNING, 1000, 51},
                                         BehindAJoiner{"electing, a copy through a joiner", STK_STATE_ELECTING,
                                                       STK_STATE_COLLECTING, 80, 130},
                                         BehindAJoiner{"collecting, then running, in the third loss in a row",
                                                       STK_STATE_COLLECTING, 0, 80, 130, 2},
                                         BehindAJoiner{"running, left out as well", STK_STATE_RUNNING, 0, 0, 151, 0, 3},
                                         BehindAJoiner{"running, listed", STK_STATE_RUNNING, 0, 0, 51, 0, 1}));

// The master started again under the same MAC before the member counted its hellos lost, and numbers its lists
// afresh: the member, left out of its hellos, reports itself again and takes the lists that take it back.
TEST_F(CountedLostTest, AMemberTakenBackByAMasterThatStartedAgainTakesItsNewLists) {
  JoinAs(STK_ROLE_SLAVE);
  Deliver(MembersList(1, 36, {1, 2}));
  ASSERT_EQ(Local().InfoSyncSeriNum, 36U);
  ASSERT_EQ(Hellos(3, false), 1U);
  Deliver(MembersList(1, 11, {1}));
  EXPECT_EQ(Global().StackSwitchNum, 2U);

  around_.Packets.clear();
  Deliver(MembersList(1, 12, {1, 2, 3}));
  EXPECT_FALSE(test::Logged("Slave receive old info-sync packet"));
  EXPECT_EQ(Local().InfoSyncSeriNum, 12U);
  EXPECT_EQ(Global().StackSwitchNum, 3U);
  EXPECT_FALSE(Sent(kProPktInfoSynAck).empty());
}

// While the master counted the member lost, another switch joined with the member's ID and was given it. The master's
// hellos list the ID for that switch: the member, whose ID the master's lists give to another MAC, counts them as
// leaving it out, reports itself again and, reported through in vain, resets as one that is not listed. A list of an
// earlier number, or one that holds the member again, or the master's assign of the ID to it, is no such word.
TEST_F(CountedLostTest, AMemberWhoseIdTheMastersListGivesToAnotherCountsItselfLeftOut) {
  JoinAs(STK_ROLE_SLAVE);
  Deliver(MembersList(1, 7, {1, 2}));
  const auto given_away = [this](u32 serial) {
    auto list = MembersList(1, serial, {1, 2});
    list.Members[1].Mac = MacOf(9);
    return list;
  };
  Deliver(given_away(6));
  EXPECT_EQ(Hellos(5, true), 0U);

  Deliver(given_away(8));
  EXPECT_EQ(Hellos(3, true), 1U);
  Deliver(MembersList(1, 9, {1, 2}));
  EXPECT_EQ(Hellos(10, true), 0U);

  Deliver(given_away(10));
  auto assign = From<STK_PRO_ASSIGN_PKT_S>(1, kProPktAssign, Local().Mac);
  assign.AssignType = pro::kAssign;
  assign.StackId = 2;
  assign.Mac = Local().Mac;
  Deliver(assign);
  EXPECT_EQ(Hellos(10, true), 0U);

  Deliver(given_away(11));
  u32 hellos = 0;
  while (Reboots().empty() && hellos < 60) {
    Hellos(1, true);
    ++hellos;
  }
  EXPECT_EQ(hellos, 51U);
  EXPECT_THAT(Reboots(), ElementsAre(kRebootMasterCommFault));
}

// The master forgot its standby as it counted it lost: the standby steps down before it reports, so that the master
// takes it back as a slave, and it no longer counts itself the stack's standby.
TEST_F(CountedLostTest, AStandbyThatTheMasterNoLongerListsStepsDownAndReportsAsASlave) {
  JoinAs(STK_ROLE_STANDBY);
  STK_PRO_SetStandByInfo(2, Local().LocalSlot, &Local().Mac);
  ASSERT_TRUE(pro::IsStandby());
  EXPECT_EQ(Hellos(2, false), 0U);
  EXPECT_TRUE(pro::IsStandby());
  around_.Packets.clear();
  EXPECT_EQ(Hellos(1, false), 1U);
  EXPECT_TRUE(pro::IsSlave());
  const auto reports = Sent<STK_PRO_STK_INFO_PKT_S>(kProPktInfo);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].StackId, 2U);
  EXPECT_EQ(reports[0].State, u32{STK_STATE_COLLECTING});
  EXPECT_EQ(reports[0].Role, u32{STK_ROLE_SLAVE});
  EXPECT_EQ(reports[0].LocalRole, u32{STK_ROLE_SLAVE});
  EXPECT_EQ(STK_PRO_GetStkSwitchGlobalInfo()->StandbyMasterStackId, 0U);
  EXPECT_TRUE(test::Logged("The master has lost the local standby, which becomes slave to report itself again."));
  EXPECT_EQ(Hellos(10, true), 0U);
  EXPECT_THAT(Reboots(), IsEmpty());
}

// Master 1 has lost member 3, which reports itself again, unheard, while master 1's hellos leave it out. Then it hears
// no master for a while, during which master 1 handed the stack over to member 2, which does not know member 3 either.
// Member 3 follows member 2 once it has counted master 1 lost, and gives member 2 its own 50 steps to take it back.
TEST_F(CountedLostTest, AMemberThatNoMasterListsGivesTheStandbyItFollowsItsOwnStepsToTakeItBack) {
  Join(3, 4, 1, 2);
  const auto hello_without_member_3 = [](u32 sender, u32 serial) {
    STK_PRO_SPDU_S spdu = Spdu(sender, STK_STATE_RUNNING, 1);
    spdu.PresentDevBitmap = pro::MemberBit(1) | pro::MemberBit(2) | pro::MemberBit(4);
    spdu.Ctrl.SerialNumber = serial;
    return spdu;
  };
  for (u32 serial = 101; serial <= 110; ++serial) {
    RunSteps(1);
    Deliver(hello_without_member_3(1, serial));
  }
  ASSERT_FALSE(Sent(kProPktInfo).empty());
  RunSteps(51);
  ASSERT_THAT(Reboots(), IsEmpty());

  std::vector<u32> reported_at;
  for (u32 hello = 1; hello <= 60 && Reboots().empty(); ++hello) {
    around_.Packets.clear();
    Deliver(hello_without_member_3(2, hello));
    ASSERT_EQ(Global().ActiveMasterStackId, 2U);
    for (const STK_PRO_STK_INFO_PKT_S& report : Sent<STK_PRO_STK_INFO_PKT_S>(kProPktInfo)) {
      EXPECT_EQ(report.Ctrl.DestMac, MacOf(2));
      reported_at.push_back(hello);
    }
    if (hello <= 50) {
      ASSERT_THAT(Reboots(), IsEmpty()) << hello;
    }
    RunSteps(1);
  }
  EXPECT_FALSE(reported_at.empty());
  EXPECT_THAT(Reboots(), ElementsAre(kRebootMasterCommFault));
}

// Master 1 has taken member 3 back three times and loses it a fourth time; then master 1 is lost and the member follows
// the standby, whose hellos leave it out as well. The loss of master 1 is not carried over: the member reports itself
// to the new master in a loss of its own, and in each loss after.
TEST_F(CountedLostTest, AMemberThatFollowsTheStandbyReportsToItInALossOfItsOwn) {
  Join(3, 4, 1, 2);
  const auto hello = [](u32 sender, u32 serial, bool lists_member_3) {
    STK_PRO_SPDU_S spdu = Spdu(sender, STK_STATE_RUNNING, 1);
    spdu.PresentDevBitmap =
        pro::MemberBit(1) | pro::MemberBit(2) | pro::MemberBit(4) | (lists_member_3 ? pro::MemberBit(3) : 0);
    spdu.Ctrl.SerialNumber = serial;
    return spdu;
  };
  u32 serial = 100;
  const auto reports_over = [&](u32 sender, u32 count, bool lists_member_3) {
    u32 reports = 0;
    for (u32 i = 0; i < count; ++i) {
      around_.Packets.clear();
      RunSteps(1);
      Deliver(hello(sender, ++serial, lists_member_3));
      reports += Sent(kProPktInfo).size();
    }
    return reports;
  };
  u32 list = 0;
  for (u32 loss = 1; loss <= 3; ++loss) {
    ASSERT_EQ(reports_over(1, 3, false), 1U) << loss;
    Deliver(MembersList(1, ++list, {1, 2, 3, 4}));
    ASSERT_EQ(reports_over(1, 5, true), 0U) << loss;
  }
  ASSERT_EQ(reports_over(1, 3, false), 1U);
  RunSteps(51);
  ASSERT_THAT(Reboots(), IsEmpty());
  serial = 0;
  ASSERT_EQ(reports_over(2, 4, false), 1U);  // the first makes the member follow master 2
  ASSERT_EQ(Global().ActiveMasterStackId, 2U);
  for (u32 loss = 1; loss <= 3; ++loss) {
    if (loss > 1) {
      EXPECT_EQ(reports_over(2, 3, false), 1U) << loss;
    }
    Deliver(MembersList(2, ++list, {1, 2, 3, 4}));
    EXPECT_EQ(reports_over(2, 5, true), 0U) << loss;
  }
  EXPECT_EQ(reports_over(2, 3, false), 1U);
  EXPECT_THAT(Reboots(), IsEmpty());
}

}  // namespace
}  // namespace swarm
