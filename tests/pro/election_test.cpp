#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

#include "adp/frame/heartbeat.h"
#include "base/model.h"
#include "base/text.h"
#include "cfg/image.h"
#include "lcm/dispatch.h"
#include "lcm/flags.h"
#include "lcm/protocol_messages.h"
#include "lcm/queues.h"
#include "lcm/topology/unit.h"
#include "pro/election/degrade.h"
#include "pro/election/lost_merge.h"
#include "pro/election/master_change.h"
#include "pro/election/standby.h"
#include "pro/election/state_machine.h"
#include "pro/election/timeouts.h"
#include "pro/link_notice.h"
#include "pro/member/assign.h"
#include "pro/member/chassis.h"
#include "pro/member/info_report.h"
#include "pro/member/info_sync.h"
#include "pro/member/present_bitmap.h"
#include "pro/protocol_fixture.h"
#include "pro/timer.h"
#include "pub/board/reboot.h"
#include "pub/os/environment.h"
#include "pub/os/queue.h"
#include "pub/stack/alone_list.h"
#include "pub/stack/link_packet_types.h"
#include "upg/state.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

using test::MacOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class ElectionTest : public test::ProtocolTest {
 protected:
  static STK_PRO_MASTER_DEGRADE_PKT_S Degrade(u32 old_master, u32 new_master, u32 sequence = 1) {
    auto packet = From<STK_PRO_MASTER_DEGRADE_PKT_S>(old_master, kProPktMasterDegrade, MacOf(new_master));
    packet.StackId = old_master;
    packet.SeqNo = sequence;
    packet.MasterMac = MacOf(old_master);
    packet.StandbyMac = MacOf(new_master);
    return packet;
  }

  static STK_PRO_STANDBY_DESIGNATE_PKT_S Designation(pro::DesignateKind kind, u32 member, const Mac& addressee) {
    auto packet =
        From<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kind == pro::kDesignate ? 1 : member, kProPktStandbyDesignate, addressee);
    packet.IsAck = kind;
    packet.StackId = member;
    packet.Mac = MacOf(member);
    return packet;
  }

  static STK_ERRCODE SwitchOver() { return Tell(kProSourceHighAvailability, pro::kHaMasterDegrade, be32{}); }

  // Delivers `hello` and numbers it on for the next.
  static void HearOnce(STK_PRO_SPDU_S& hello) {
    Deliver(hello);
    hello.Ctrl.SerialNumber = hello.Ctrl.SerialNumber + 1;
  }

  // Hears `hello` alone, once a step, for `steps` steps.
  void HearAlone(STK_PRO_SPDU_S& hello, u32 steps) {
    for (u32 step = 0; step < steps; ++step) {
      RunSteps(1);
      HearOnce(hello);
    }
  }

  // Member 2 of three under master 1, with standby `standby`, hears for three steps the master's hellos by stack port
  // 1 and, by port 2, those of another switch with the master's MAC and ID that count from another start. The other
  // switch's hellos count the members of the bitmap `counted`, or those that the master's count. It hears them still
  // collecting where `while_collecting`, else running. Returns the other switch's next hello.
  STK_PRO_SPDU_S HearTheMasterBesideAnotherUnderItsMacAndId(u32 standby, std::optional<u32> counted,
                                                            bool while_collecting) {
    Join(2, 3, 1, standby);
    if (while_collecting) {
      Local().State = STK_STATE_COLLECTING;
      Local().Assigned = 0;
    }
    STK_PRO_SPDU_S master = Spdu(1, STK_STATE_RUNNING);
    master.Ctrl.SerialNumber = 40;
    STK_PRO_SPDU_S other = Spdu(1, STK_STATE_RUNNING);
    other.Ctrl.SerialNumber = 3;
    other.Ctrl.RecvStackPort = 2;
    if (counted) other.PresentDevBitmap = *counted;
    for (u32 step = 0; step < 3; ++step) {
      RunSteps(1);
      HearOnce(master);
      HearOnce(other);
    }
    return other;
  }
};

TEST_F(ElectionTest, ASwitchThatHearsNobodyBetterRunsAsMasterAfterItsElectionTime) {
  Start();
  Deliver(Spdu(2, STK_STATE_ELECTING));
  RunSteps(29);
  EXPECT_EQ(Local().State, STK_STATE_ELECTING);
  RunSteps(1);
  EXPECT_EQ(Local().State, STK_STATE_RUNNING);
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Member(1).State, STK_STATE_RUNNING);
  EXPECT_TRUE(test::Logged("Stack role ................................................... MASTER"));
}

TEST_F(ElectionTest, ASlaveWaitsOutItsOwnElectionTimeAndThenReports) {
  Start(2);
  Deliver(Spdu(1, STK_STATE_RUNNING));
  EXPECT_TRUE(pro::IsSlave());
  EXPECT_EQ(Global().ActiveMasterMac, MacOf(1));
  RunSteps(30);
  EXPECT_THAT(Sent(kProPktSpdu), IsEmpty());
  EXPECT_THAT(Sent(kProPktInfo), IsEmpty());

  Deliver(Spdu(1, STK_STATE_RUNNING));
  EXPECT_EQ(Local().State, STK_STATE_COLLECTING);
  RunSteps(3);  // none in the first
  EXPECT_EQ(Sent(kProPktInfo).size(), 3U);
}

TEST_F(ElectionTest, TheRelayOfAnSpduNeverExceedsWhatArrived) {
  struct Case {
    u32 Size;
    u32 ClaimedBody;
    u32 RelayedSize;
  };
  Join(2, 3, 1);
  for (const u32 sender : {1, 9}) {  // the own master, and a better one
    for (const Case c : {Case{280, 264, 280}, {268, 252, 268}, {268, 264, 268}, {280, 6000, 280}, {280, 0, 268}}) {
      around_.Packets.clear();
      g_uiCfgDifFlag = 0;
      STK_PRO_SPDU_S spdu = Spdu(sender, STK_STATE_RUNNING, sender == 1 ? kPriority : 200);
      spdu.Ctrl.BodyLength = c.ClaimedBody;
      Deliver(spdu, c.Size);
      const auto relayed = Sent(kProPktSpdu, 2);
      ASSERT_FALSE(relayed.empty());
      EXPECT_EQ(relayed[0].Head.Total(), c.RelayedSize) << sender << " " << c.Size << " " << c.ClaimedBody;
    }
  }
}

TEST_F(ElectionTest, OnlyABetterStackThatHasFinishedElectingWinsAMerge) {
  Join(1, 2, 1);
  Deliver(Spdu(9, STK_STATE_ELECTING, 255));
  Deliver(Spdu(9, STK_STATE_RUNNING, 99));
  EXPECT_EQ(Local().State, STK_STATE_RUNNING);
  Deliver(Spdu(9, STK_STATE_RUNNING, 101));
  EXPECT_EQ(Local().State, STK_STATE_ELECTING);
  EXPECT_TRUE(test::Logged("I need to reboot"));
}

TEST_F(ElectionTest, AMasterDropsAStandbyThatSpeaksAsMaster) {
  Join(1, 3, 1, 2);
  Deliver(Spdu(2, STK_STATE_RUNNING));
  EXPECT_FALSE(pro::IsInUse(Member(2)));
  EXPECT_EQ(Global().StandbyMasterStackId, 0U);
  EXPECT_TRUE(test::Logged("need not reboot"));
}

TEST_F(ElectionTest, SilenceOfTheMasterPromotesTheStandbyAndResetsASlave) {
  Join(2, 3, 1, 2);
  RunSteps(50);
  EXPECT_TRUE(pro::IsStandby());
  RunSteps(1);
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Global().PreActiveMasterStackId, 1U);

  Join(3, 3, 1, 2);
  RunSteps(60);
  EXPECT_THAT(Reboots(), IsEmpty());
  RunSteps(1);
  EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby));
}

// The master falls silent, and the standby that this slave still counts has gone as well and never takes over; nor
// has the link manager counted the master lost. The hellos of another master hold off no silence, as one that took the
// stack over while this slave was cut off from the news, or one that elects, as members beside it that held nothing of
// the stack but its hellos do by then. When the silence runs out, a slave that heard a master in its last ten steps
// elects again, and joins that master or its election; one whose masters fell silent before, as one that had a hello
// only now and then long ago, resets.
TEST_F(ElectionTest, ASlaveWhoseSilenceRunsOutElectsAgainWhileItStillHearsAMasterElseResets) {
  const struct {
    u32 LastHello;  // master 4's hellos come before each of the first steps, up to this one
    u32 State;      // the state that they give
    bool ElectsAgain;
  } kCases[] = {{60, STK_STATE_RUNNING, true},  {52, STK_STATE_RUNNING, true},  {51, STK_STATE_RUNNING, false},
                {0, STK_STATE_RUNNING, false},  {60, STK_STATE_ELECTING, true}, {52, STK_STATE_ELECTING, true},
                {51, STK_STATE_ELECTING, false}};
  for (const auto& [last_hello, state, elects_again] : kCases) {
    SCOPED_TRACE(::testing::Message() << "hellos of master 4 in state " << state << ", last at step " << last_hello);
    Join(3, 3, 1, 2);
    for (u32 step = 1; step <= 60; ++step) {
      if (step <= last_hello) {
        STK_PRO_SPDU_S spdu = Spdu(4, state);
        spdu.Ctrl.SerialNumber = step;
        Deliver(spdu);
      }
      RunSteps(1);
      ASSERT_THAT(Reboots(), IsEmpty()) << step;
      ASSERT_TRUE(pro::IsSlave()) << step;
    }
    EXPECT_EQ(Global().ActiveMasterStackId, 1U);
    RunSteps(1);
    if (elects_again) {
      EXPECT_THAT(Reboots(), IsEmpty());
      EXPECT_TRUE(pro::IsMaster());
      EXPECT_EQ(Local().State, STK_STATE_ELECTING);
      RunSteps(11);  // it drops hellos for ten steps after its change
      Deliver(Spdu(4, STK_STATE_RUNNING));
      EXPECT_TRUE(pro::IsSlave());
      EXPECT_EQ(Global().ActiveMasterMac, MacOf(4));
      EXPECT_THAT(Reboots(), IsEmpty());
    } else {
      EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby));
    }
  }
}

// The link manager has counted master 1 lost, with the standby, or while the standby that this slave counts, as one
// that has restarted unseen, never speaks as master. A running master of its domain that it hears in the two steps
// after the loss's own, the master that it lost (as over a link found again but not yet in the topology) or another,
// has it elect again and join that master, and so does one that elects. One that hears none resets once those steps
// are over, at once when its master had fallen silent before, unless it still counts a standby: it waits for that one
// until its silence runs out. Hellos of the loss's step may be late copies of the lost master's last; those of another
// domain or of the standby itself, which it follows, make it elect no sooner. Nor do those of the standby lost with
// the master, as by a topology that missed a way to it: running, it is followed and its hellos passed on, as the
// standby that it was; a standby lost before the master is another master heard.
TEST_F(ElectionTest, ASlaveThatHasCountedItsMasterLostElectsAgainWhenItHearsAMasterElseResets) {
  constexpr u32 kNoHello = ~u32{0};
  constexpr u32 kNever = ~u32{0};
  constexpr u32 kOtherDomain = kDomain + 1;
  struct Case {
    const char* What;
    u32 SilentSteps;      // the steps for which master 1 was silent before the loss
    u32 Standby;          // the standby that it still counts after the loss, 0 for none
    u32 Sender;           // the master whose hello comes
    u32 State;            // the state that the hello gives
    u32 Domain;           //
    u32 HelloAfterSteps;  // the hello comes after that many steps since the loss
    u32 ElectsAgainAt;    // the step since the loss at which it elects again
    u32 ResetsAt;         // the step since the loss at which it resets, 0 at the loss itself
    enum {
      kAsIs,
      kStandbyLostFirst,  // the standby is lost on its own just before the master
      kHelloLeavesItOut,  // the hello does not count this member
    } Twist = kAsIs;
  };
  constexpr u32 kStandby = 2;
  for (const Case c : {
           Case{"none heard", 0, 0, 1, STK_STATE_RUNNING, kDomain, kNoHello, kNever, 3},
           {"none heard, the master silent before", 3, 0, 1, STK_STATE_RUNNING, kDomain, kNoHello, kNever, 0},
           {"only a hello of the loss's step", 0, 0, 1, STK_STATE_RUNNING, kDomain, 0, kNever, 3},
           {"the lost master at the first step", 0, 0, 1, STK_STATE_RUNNING, kDomain, 1, 2, kNever},
           {"the lost master at the second step", 0, 0, 1, STK_STATE_RUNNING, kDomain, 2, 3, kNever},
           {"the lost master too late", 0, 0, 1, STK_STATE_RUNNING, kDomain, 3, kNever, 3},
           {"another master", 0, 0, 4, STK_STATE_RUNNING, kDomain, 1, 2, kNever},
           {"an electing master", 0, 0, 4, STK_STATE_ELECTING, kDomain, 1, 2, kNever},
           {"a master of another domain", 0, 0, 4, STK_STATE_RUNNING, kOtherDomain, 1, kNever, 3},
           {"a standby that does not speak, none heard", 0, 2, 1, STK_STATE_RUNNING, kDomain, kNoHello, kNever, kNever},
           {"a standby that does not speak, the lost master heard", 0, 2, 1, STK_STATE_RUNNING, kDomain, 1, 2, kNever},
           {"the standby speaks as master", 0, 2, 2, STK_STATE_RUNNING, kDomain, 1, kNever, kNever},
           {"the standby lost with it speaks as master", 0, 0, 2, STK_STATE_RUNNING, kDomain, 1, kNever, kNever},
           {"the standby lost with it speaks as master at the second step", 0, 0, 2, STK_STATE_RUNNING, kDomain, 2,
            kNever, kNever},
           {"the standby lost with it elects", 0, 0, 2, STK_STATE_ELECTING, kDomain, 1, 2, kNever},
           {"the standby lost with it speaks as master, not counting it", 0, 0, 2, STK_STATE_RUNNING, kDomain, 1, 2,
            kNever, Case::kHelloLeavesItOut},
           {"the standby lost before it speaks as master", 0, 0, 2, STK_STATE_RUNNING, kDomain, 1, 2, kNever,
            Case::kStandbyLostFirst},
       }) {
    SCOPED_TRACE(c.What);
    Join(3, 4, 1, kStandby);
    Deliver(Spdu(1, STK_STATE_RUNNING));
    RunSteps(c.SilentSteps);
    if (c.Twist == Case::kStandbyLostFirst) {
      Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {kStandby}});
      Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
    } else if (c.Standby == 0) {
      Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{2, {1, 2}});
    } else {
      Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
    }
    ASSERT_EQ(Global().ActiveMasterStackId, 0U);
    ASSERT_EQ(Global().StandbyMasterStackId, c.Standby);
    ASSERT_EQ(Reboots().empty(), c.ResetsAt != 0);
    for (u32 step = 0; step <= 3 && Reboots().empty(); ++step) {
      if (step == c.HelloAfterSteps) {
        STK_PRO_SPDU_S spdu = Spdu(c.Sender, c.State);
        spdu.DomainId = c.Domain;
        spdu.Ctrl.SerialNumber = 100 + step;
        if (c.Twist == Case::kHelloLeavesItOut) spdu.PresentDevBitmap = spdu.PresentDevBitmap & ~pro::MemberBit(3);
        around_.Packets.clear();
        Deliver(spdu);
      }
      if (step == 3) break;
      RunSteps(1);
      const u32 at = step + 1;
      ASSERT_EQ(pro::IsMaster(), at >= c.ElectsAgainAt) << at;
      ASSERT_EQ(Reboots().empty(), at < c.ResetsAt) << at;
    }
    if (c.ResetsAt != kNever) {
      EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby));
      EXPECT_TRUE(test::Logged("Both of the master and standby lost, member reset."));
    } else if (c.ElectsAgainAt != kNever) {
      EXPECT_EQ(Local().State, STK_STATE_ELECTING);
      EXPECT_TRUE(test::Logged("Slave lost its master and standby, but a master's SPDU still comes"));
      RunSteps(11);  // it drops hellos for ten steps after its change
      Deliver(Spdu(c.Sender, STK_STATE_RUNNING));
      EXPECT_TRUE(pro::IsSlave());
      EXPECT_EQ(Global().ActiveMasterMac, MacOf(c.Sender));
      EXPECT_THAT(Reboots(), IsEmpty());
    } else if (c.Sender == kStandby) {
      EXPECT_TRUE(pro::IsSlave());
      EXPECT_EQ(Global().ActiveMasterStackId, kStandby);
      EXPECT_EQ(Global().ActiveMasterMac, MacOf(kStandby));
      EXPECT_EQ(Global().StandbyMasterStackId, 0U);
      EXPECT_EQ(Sent(kProPktSpdu, 2).size(), 1U) << "its hello goes on to the members beyond";
      EXPECT_THAT(Reboots(), IsEmpty());
      RunSteps(11);  // past the ten steps in which it ignores the master that it left
      EXPECT_THAT(Reboots(), IsEmpty());
      EXPECT_TRUE(pro::IsSlave());
    } else {
      RunSteps(57);  // the silence, counted from the last hello before the loss, runs out at its 61st step
      EXPECT_THAT(Reboots(), IsEmpty());
      EXPECT_TRUE(pro::IsSlave());
      RunSteps(1);
      EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby));
    }
  }
}

// The master went just after a hello, and the copy of it that took the long way round the ring arrives after the
// standby's first hello. The slave has followed the standby by then: the old master's hello is not relayed and wins
// no merge. The standby ignores every hello for ten steps from its take-over, in which it sends its first ten as
// master: once the tenth has come, in whichever of the slave's own steps, a running old master is a better stack
// again, as it is for the new master. Should the new master's hellos stop, the slave waits ten steps of its own.
class FollowedStandbyTest : public ElectionTest {
 protected:
  // Member 4 follows standby 2, whose first hello as master is numbered 41, then hears a running old master 1 at each
  // step, and the new master's next hello before it when the new master speaks. It ignores the old master for
  // `steps_deaf` steps and loses the merge to it at the next.
  void FollowAndHearTheOldMaster(bool new_master_speaks, u32 steps_deaf) {
    Join(4, 4, 1, 2);
    Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
    STK_PRO_SPDU_S first = Spdu(2, STK_STATE_RUNNING);
    first.Ctrl.SerialNumber = 41;
    Deliver(first);
    ASSERT_EQ(Global().ActiveMasterMac, MacOf(2));
    u32 serial = first.Ctrl.SerialNumber;
    const auto hello_of_new_master = [&] {
      if (!new_master_speaks) return;
      STK_PRO_SPDU_S hello = Spdu(2, STK_STATE_RUNNING);
      hello.Ctrl.SerialNumber = ++serial;
      Deliver(hello);
    };
    for (u32 step = 1; step <= steps_deaf; ++step) {
      hello_of_new_master();
      Deliver(Spdu(1, STK_STATE_RUNNING));
      ASSERT_EQ(Local().State, STK_STATE_RUNNING) << "step " << step;
      ASSERT_EQ(STK_GetCompeteFailFlag(), 0U) << "step " << step;
      RunSteps(1);
    }
    // Each of the new master's hellos is passed on, and none of the old master's.
    EXPECT_EQ(Sent(kProPktSpdu, 2).size(), 1 + serial - first.Ctrl.SerialNumber);
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(2));

    hello_of_new_master();
    Deliver(Spdu(1, STK_STATE_RUNNING));
    EXPECT_EQ(Local().State, STK_STATE_ELECTING);
    EXPECT_EQ(STK_GetCompeteFailFlag(), 1U);
    EXPECT_THAT(Reboots(), IsEmpty());
  }
};

// The new master's tenth hello comes before the slave's own tenth step.
TEST_F(FollowedStandbyTest, TheSlaveHearsTheOldMasterFromTheNewMastersTenthHello) {
  FollowAndHearTheOldMaster(true, 8);
}

TEST_F(FollowedStandbyTest, TheSlaveHearsTheOldMasterAfterTenStepsWithoutTheNewMastersHellos) {
  FollowAndHearTheOldMaster(false, 10);
}

// The slave may follow the new master on a later hello than its first, lost on the way, and count ten of the new
// master's hellos from there. A hello of the old master that comes the way of the new master's, where the members pass
// on only what they have taken, ends the wait at once; a copy of the old master's last hellos, or one that comes
// another way, straight from the old master, does not.
struct OldMastersHello {
  u32 Port;
  u32 Serial;  // the last that the slave took was 20
  bool Taken;
};

class OldMastersHelloAfterFollowing : public FollowedStandbyTest,
                                      public ::testing::WithParamInterface<OldMastersHello> {};

TEST_P(OldMastersHelloAfterFollowing, IsTakenAtOnceOnlyWhenSentAnewAndComeTheWayOfTheNewMasters) {
  const OldMastersHello c = GetParam();
  Join(4, 4, 1, 2);
  STK_PRO_SPDU_S last = Spdu(1, STK_STATE_RUNNING);
  last.Ctrl.SerialNumber = 20;
  last.Ctrl.RecvStackPort = 2;
  Deliver(last);
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
  STK_PRO_SPDU_S followed = Spdu(2, STK_STATE_RUNNING);
  followed.Ctrl.SerialNumber = 42;
  followed.Ctrl.RecvStackPort = 2;
  Deliver(followed);
  ASSERT_EQ(Global().ActiveMasterMac, MacOf(2));
  RunSteps(1);

  STK_PRO_SPDU_S old_master = Spdu(1, STK_STATE_RUNNING);
  old_master.Ctrl.SerialNumber = c.Serial;
  old_master.Ctrl.RecvStackPort = c.Port;
  Deliver(old_master);
  EXPECT_EQ(Local().State, c.Taken ? STK_STATE_ELECTING : STK_STATE_RUNNING);
  EXPECT_EQ(STK_GetCompeteFailFlag(), c.Taken ? 1U : 0U);
  EXPECT_THAT(Reboots(), IsEmpty());
}
INSTANTIATE_TEST_SUITE_P(WaysAndNumbers, OldMastersHelloAfterFollowing,
                         testing::Values(OldMastersHello{2, 22, true}, OldMastersHello{2, 21, false},
                                         OldMastersHello{1, 22, false}));

// Member 5, still electing, has taken the 14th members' list of master 2. Then it follows another master, either
// because master 2 falls silent and member 5 runs an election of its own, which member 3 wins, or because the better
// master 1 speaks. The new master's lists count from its own start.
TEST_F(ElectionTest, AnElectingSlaveThatChangesItsMasterTakesTheNewMastersLists) {
  const auto list = [this](u32 sender, u32 serial) { return MembersList(sender, serial, {sender, 5}); };
  struct Case {
    const char* What;
    bool OldMasterFallsSilent;
    u32 NewMaster;
  };
  for (const Case c : {Case{"its own election after the silence", true, 3}, {"a better master", false, 1}}) {
    Start(5);
    Deliver(Spdu(2, STK_STATE_RUNNING));
    ASSERT_TRUE(pro::IsSlave()) << c.What;
    Deliver(list(2, 14));
    ASSERT_EQ(Local().InfoSyncSeriNum, 14U) << c.What;
    if (c.OldMasterFallsSilent) {
      RunSteps(51);
      ASSERT_TRUE(test::Logged("Slave lost SPDU from master electing and changed to master")) << c.What;
      RunSteps(10);  // deaf to hellos after the take-over
    }
    Deliver(Spdu(c.NewMaster, STK_STATE_RUNNING));
    ASSERT_EQ(Global().ActiveMasterMac, MacOf(c.NewMaster)) << c.What;
    ASSERT_EQ(Local().State, STK_STATE_ELECTING) << c.What;

    Deliver(list(c.NewMaster, 2));
    EXPECT_EQ(Local().InfoSyncSeriNum, 2U) << c.What;
    EXPECT_EQ(Global().StackSwitchNum, 2U) << c.What;
    EXPECT_FALSE(pro::IsInUse(Member(2))) << c.What;
    EXPECT_EQ(Sent(kProPktInfoSyn, 2).size(), 2U) << c.What;  // both lists relayed
  }
}

// A chain's member hears its master's hellos by stack port 1. Hellos under the master's MAC and ID that come by port 2
// as well, numbered as the master's, are copies of the master's where they name its priority, as when a cable closes
// the chain into a ring; where they name another, they are another switch's that has the master's MAC and ID and
// started with it, and so is the members' list that comes from that MAC by that port.
TEST_F(ElectionTest, HellosUnderTheMastersMacAndIdByAnotherWayAreToldByThePriorityTheyName) {
  struct Case {
    u32 Master;
    u32 PriorityByPort2;
    bool Refused;
  };
  for (const Case c : {Case{1, kPriority, false}, {2, kPriority + 50, true}}) {
    Join(3, 3, c.Master);
    Local().InfoSyncSeriNum = 5;
    for (u32 serial = 20; serial < 24; ++serial) {
      RunSteps(1);
      STK_PRO_SPDU_S hello = Spdu(c.Master, STK_STATE_RUNNING);
      hello.Ctrl.SerialNumber = serial;
      Deliver(hello);
      hello.Ctrl.RecvStackPort = 2;
      hello.Priority = c.PriorityByPort2;
      Deliver(hello);
    }
    EXPECT_EQ(test::Logged("Refuse the SPDUs of a switch with the MAC of the master"), c.Refused) << c.Master;
    EXPECT_EQ(Global().ActiveMasterPriority, kPriority) << c.Master;
    auto list = MembersList(c.Master, 6, {1, 2, 3});
    list.Ctrl.RecvStackPort = 2;
    Deliver(list);
    EXPECT_EQ(Local().InfoSyncSeriNum, c.Refused ? 5U : 6U) << c.Master;
    list.Ctrl.SerialNumber = 7;
    list.Ctrl.RecvStackPort = 1;
    Deliver(list);
    EXPECT_EQ(Local().InfoSyncSeriNum, 7U) << c.Master;
  }
}

// Member 2, still collecting, hears master 1's hellos by stack port 1 and, by port 2, those of another switch with the
// master's MAC and ID that count from another start, which it refuses: that switch may be the master that takes it in.
// Then the hellos that it took stop and the other switch's go on: it waits for the master's as long as it ever does,
// then takes the other switch's for them. As a slave it neither resets nor elects again, as the standby it does not
// take over.
TEST_F(ElectionTest, HellosRefusedUnderTheMastersMacAndIdAreTakenOnceTheMastersHaveBeenWaitedFor) {
  for (const u32 standby : {3U, 2U}) {
    STK_PRO_SPDU_S other = HearTheMasterBesideAnotherUnderItsMacAndId(standby, std::nullopt, true);
    ASSERT_TRUE(test::Logged("Refuse the SPDUs of a switch with the MAC of the master")) << standby;
    Local().State = STK_STATE_RUNNING;
    Local().Assigned = 1;

    HearAlone(other, 49);
    EXPECT_EQ(Info().SpduLostCount, 49U) << standby;
    EXPECT_FALSE(test::Logged("no longer refused")) << standby;
    HearAlone(other, 30);
    EXPECT_TRUE(test::Logged("The master is silent; the switch with its MAC and ID is no longer refused.")) << standby;
    EXPECT_LE(Info().SpduLostCount, 1U) << standby;
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(1)) << standby;
    EXPECT_EQ(Global().ActiveMasterStackId, 1U) << standby;
    EXPECT_EQ(pro::IsStandby(), standby == 2) << standby;
    EXPECT_EQ(Local().State, STK_STATE_RUNNING) << standby;
    EXPECT_THAT(Reboots(), IsEmpty()) << standby;
  }
}

// Standby 2 of master 1 hears, beside the master's hellos, those of another stack's master with the master's MAC and
// ID, which it refuses. Then the master's hellos stop and the other switch's go on: they stay refused once the master's
// have been waited for, and standby 2 takes over as fast as without that switch beside it. Each case starts the
// switch afresh: what a member knows of such a switch lasts as long as it runs.
class AnotherStacksMasterUnderTheMastersMacAndIdTest : public ElectionTest {
 protected:
  void HearItBesideTheMasterThenAlone(u32 other_counts, bool while_collecting) {
    STK_PRO_SPDU_S other = HearTheMasterBesideAnotherUnderItsMacAndId(2, other_counts, while_collecting);
    ASSERT_TRUE(test::Logged("Refuse the SPDUs of a switch with the MAC of the master"));
    Local().State = STK_STATE_RUNNING;
    Local().Assigned = 1;
    HearAlone(other, 51);
  }

  // Standby 2 has come to take the other switch's hellos for the master's and not taken over, or, where not `taken`,
  // has refused them to the end and taken over. It resets in neither case.
  void ExpectOtherSwitchsHellos(bool taken) {
    if (taken) {
      EXPECT_TRUE(test::Logged("The master is silent; the switch with its MAC and ID is no longer refused."));
    } else {
      EXPECT_FALSE(test::Logged("no longer refused"));
    }
    EXPECT_EQ(static_cast<bool>(test::Logged("Standby lost SPDU from master and changed to master.")), !taken);
    EXPECT_EQ(pro::IsMaster(), !taken);
    EXPECT_THAT(Reboots(), IsEmpty());
  }
};

// Heard while member 2 was still collecting, but its hellos count none but itself.
TEST_F(AnotherStacksMasterUnderTheMastersMacAndIdTest, ThatCountsOnlyItselfStaysRefused) {
  HearItBesideTheMasterThenAlone(pro::MemberBit(1), true);
  ExpectOtherSwitchsHellos(false);
}

// Its hellos count a member under member 2's ID, its own, but first came once member 2 ran.
TEST_F(AnotherStacksMasterUnderTheMastersMacAndIdTest, FirstHeardOnceThisMemberRanStaysRefused) {
  HearItBesideTheMasterThenAlone(pro::MemberBit(1) | pro::MemberBit(2), false);
  ExpectOtherSwitchsHellos(false);
}

// Standby 2, still collecting, refuses beside master 1's hellos those of another switch with the master's MAC and ID,
// which count a member under its ID, and runs. Then standby 2 elects again and runs once more under master 1, and the
// other switch's hellos, silent for a few steps, come back beside the master's; then the master's stop. Each case
// starts the switch afresh.
class ASwitchUnderTheMastersMacAndIdAcrossTwoRunsTest : public AnotherStacksMasterUnderTheMastersMacAndIdTest {
 protected:
  // The other switch's hellos go on until the second run where `heard_again`, else they fall silent in the first.
  void RunTwiceThenHearItAlone(bool heard_again) {
    STK_PRO_SPDU_S other = HearTheMasterBesideAnotherUnderItsMacAndId(2, pro::MemberBit(1) | pro::MemberBit(2), true);
    ASSERT_TRUE(test::Logged("Refuse the SPDUs of a switch with the MAC of the master"));
    STK_PRO_SPDU_S master = Spdu(1, STK_STATE_RUNNING);
    master.Ctrl.SerialNumber = 43;
    const auto hear = [&](u32 steps, bool with_other) {
      for (u32 step = 0; step < steps; ++step) {
        RunSteps(1);
        HearOnce(master);
        if (with_other) HearOnce(other);
      }
    };
    STK_PRO_ChangeStatus(STK_STATE_RUNNING);
    hear(5, heard_again);
    ASSERT_NE(static_cast<bool>(test::Logged("The switch with the MAC of the master has fallen silent.")), heard_again);

    STK_PRO_ChangeStatus(STK_STATE_ELECTING);
    STK_PRO_ChangeStatus(STK_STATE_COLLECTING);
    hear(2, heard_again);
    STK_PRO_ChangeStatus(STK_STATE_RUNNING);
    Local().Assigned = 1;
    hear(5, false);
    ASSERT_TRUE(test::Logged("The switch with the MAC of the master has fallen silent."));
    test::Forget();
    hear(2, true);
    ASSERT_TRUE(test::Logged("Refuse the SPDUs of a switch with the MAC of the master"));
    HearAlone(other, 51);
  }
};

// Heard only before the first run, it is another stack's master by the second: it stays refused and standby 2 takes
// over.
TEST_F(ASwitchUnderTheMastersMacAndIdAcrossTwoRunsTest, HeardOnlyBeforeAnEarlierRunStaysRefused) {
  RunTwiceThenHearItAlone(false);
  ExpectOtherSwitchsHellos(false);
}

// Heard on until the second run, it may be the master that took standby 2 in: its hellos are taken once the
// master's have been waited for, and standby 2 does not take over.
TEST_F(ASwitchUnderTheMastersMacAndIdAcrossTwoRunsTest, HeardAgainBeforeTheLastRunIsTakenOnceTheMasterIsWaitedOut) {
  RunTwiceThenHearItAlone(true);
  ExpectOtherSwitchsHellos(true);
}

// Member 5 follows master 2 while electing and hears nothing from it for 45 steps, its election time long over. Then
// the better master 1 speaks once, and member 5 joins it. Its wait for master 1's hellos starts with that hello: the
// silence of master 2 does not cut it short.
TEST_F(ElectionTest, AnElectingSlaveThatChangesItsMasterWaitsTheWholeTimeForTheNewOne) {
  Start(5);
  Deliver(Spdu(2, STK_STATE_RUNNING));
  ASSERT_TRUE(pro::IsSlave());
  RunSteps(45);
  ASSERT_EQ(Local().State, STK_STATE_ELECTING);
  Deliver(Spdu(1, STK_STATE_RUNNING, 200));
  ASSERT_EQ(Global().ActiveMasterMac, MacOf(1));
  ASSERT_EQ(Local().State, STK_STATE_COLLECTING);
  RunSteps(50);
  EXPECT_TRUE(pro::IsSlave());
  EXPECT_EQ(Local().State, STK_STATE_COLLECTING);
  RunSteps(1);
  EXPECT_TRUE(pro::IsMaster());  // not given its ID yet, it elects again
  EXPECT_THAT(Reboots(), IsEmpty());
}

// Member 5 has been elected slave of master 2, which falls silent. One that master 2 has not given its ID elects again
// once a standby would take over; one that has its ID waits ten steps more and resets.
// A slave that has lost its master's hellos for 50 steps elects again when it holds nothing of that master's stack
// but them: it has no ID yet, or no list of the master's has reached it. One that holds a list resets 10 steps later.
TEST_F(ElectionTest, ACollectingSlaveThatLosesItsMasterElectsAgainUnlessItHoldsTheMastersList) {
  const struct {
    u8 Assigned;
    bool Listed;
    bool ElectsAgain;
  } kCases[] = {{0, false, true}, {0, true, true}, {1, false, true}, {1, true, false}};
  for (const auto& [assigned, listed, elects_again] : kCases) {
    SCOPED_TRACE(::testing::Message() << "assigned " << +assigned << ", listed " << listed);
    Start(5);
    Deliver(Spdu(2, STK_STATE_RUNNING));
    RunSteps(31);  // its election time runs out
    Deliver(Spdu(2, STK_STATE_RUNNING));
    ASSERT_EQ(Local().State, STK_STATE_COLLECTING);
    Local().Assigned = assigned;
    if (listed) Deliver(MembersList(2, 1, {2, 5}));
    ASSERT_EQ(Member(2).Mac == MacOf(2), listed);
    RunSteps(50);
    ASSERT_TRUE(pro::IsSlave());
    RunSteps(1);
    if (elects_again) {
      EXPECT_TRUE(pro::IsMaster());
      EXPECT_EQ(Local().State, STK_STATE_ELECTING);
      EXPECT_EQ(Global().ActiveMasterMac, MacOf(5));
      RunSteps(10);
      EXPECT_THAT(Reboots(), IsEmpty());
      // Its election over, a master's hello makes it a slave again.
      RunSteps(1);
      Deliver(Spdu(2, STK_STATE_RUNNING));
      EXPECT_TRUE(pro::IsSlave());
      EXPECT_EQ(Global().ActiveMasterMac, MacOf(2));
    } else {
      EXPECT_TRUE(pro::IsSlave());
      RunSteps(9);
      EXPECT_THAT(Reboots(), IsEmpty());
      RunSteps(1);
      EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby));
    }
  }
}

// A collecting slave that holds none of its master's lists and hears a better master's hellos while its own master's
// have stopped has no stack to lose a merge for: it elects again at once to join what it hears rather than restart.
// One that holds the list counts the loss as any member does, and one that knows a standby waits for it; one that
// still hears its master loses the merge, and so does one whose better master runs another package, which it has to
// restart into. Its link manager's loss of the master alone, as when their link goes down and up again, leaves it
// collecting under that master.
TEST_F(ElectionTest, ASlaveThatHoldsNoListOfItsMasterElectsAgainAsSoonAsItHearsABetterMasterInsteadOfItsOwn) {
  enum class Learns { kOutOfReach, kBetterMasterWhileSilent, kBetterMasterBesideItsOwn, kBetterMasterOnAnotherPackage };
  const struct {
    Learns How;
    bool Listed;
    bool KnowsStandby;
    bool ElectsAgain;
  } kCases[] = {{Learns::kOutOfReach, false, false, false},
                {Learns::kBetterMasterWhileSilent, false, false, true},
                {Learns::kBetterMasterWhileSilent, true, false, false},
                {Learns::kBetterMasterWhileSilent, false, true, false},
                {Learns::kBetterMasterBesideItsOwn, false, false, false},
                {Learns::kBetterMasterOnAnotherPackage, false, false, false}};
  for (const auto& [how, listed, knows_standby, elects_again] : kCases) {
    SCOPED_TRACE(::testing::Message() << "case " << static_cast<int>(how) << ", listed " << listed << ", standby "
                                      << knows_standby);
    Start(5);
    Deliver(Spdu(2, STK_STATE_RUNNING));
    RunSteps(31);  // its election time runs out
    Deliver(Spdu(2, STK_STATE_RUNNING));
    ASSERT_EQ(Local().State, STK_STATE_COLLECTING);
    Local().Assigned = 1;
    if (listed) Deliver(MembersList(2, 1, {2, 5}));
    ASSERT_EQ(Member(2).Mac == MacOf(2), listed);
    if (knows_standby) pro::RecordStandby(Global(), 3, 0, MacOf(3));
    if (how == Learns::kOutOfReach) {
      RunSteps(1);
      lcm::AloneList lost{};
      lost.StackId[lost.AloneNum++] = 2;
      ASSERT_EQ(Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lost), kOk);
      RunSteps(3);  // the link carries hellos again
      Deliver(Spdu(2, STK_STATE_RUNNING));
    } else {
      RunSteps(how == Learns::kBetterMasterBesideItsOwn ? 1 : 3);
      if (how == Learns::kBetterMasterBesideItsOwn) Deliver(Spdu(2, STK_STATE_RUNNING));
      STK_PRO_SPDU_S better = Spdu(9, STK_STATE_RUNNING, 200);
      if (how == Learns::kBetterMasterOnAnotherPackage) CopyText(better.Version, "V200R006");
      Deliver(better);
    }
    if (elects_again) {
      EXPECT_EQ(Local().State, STK_STATE_ELECTING);
      EXPECT_FALSE(test::Logged("I need to reboot"));
      EXPECT_TRUE(pro::IsSlave());
      EXPECT_EQ(Global().ActiveMasterMac, MacOf(9));
      RunSteps(20);
      EXPECT_THAT(Reboots(), IsEmpty());
    } else if (how == Learns::kOutOfReach) {
      EXPECT_TRUE(pro::IsSlave());
      EXPECT_EQ(Local().State, STK_STATE_COLLECTING);
      EXPECT_EQ(Global().ActiveMasterMac, MacOf(2));
      EXPECT_THAT(Reboots(), IsEmpty());
    } else {
      EXPECT_TRUE(test::Logged("I need to reboot"));
      pro::ResetAfterLostMerge();  // as its configuration is saved
      EXPECT_THAT(Reboots(), ElementsAre(kRebootCompeteFailed));
    }
  }
}

// A running slave that no list of its master has reached, as when they were lost, elects again too.
TEST_F(ElectionTest, ARunningSlaveThatNoListReachedElectsAgainOnLosingItsMaster) {
  Start(5);
  Info().ElectionTime = 0;
  Deliver(Spdu(2, STK_STATE_RUNNING));
  Local().Assigned = 1;
  Info().CfgRequestAck = 1;
  Deliver(Spdu(2, STK_STATE_RUNNING));
  ASSERT_EQ(Local().State, STK_STATE_RUNNING);
  RunSteps(51);
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Local().State, STK_STATE_ELECTING);
  RunSteps(20);
  EXPECT_THAT(Reboots(), IsEmpty());
}

// Member 9, still collecting, has taken the 28th members' list of master 1, which has not assigned it its ID yet.
// Master 1 starts again under the same MAC, unnoticed, assigns member 9 its ID and numbers its lists afresh.
TEST_F(ElectionTest, AMemberThatJoinsTakesTheListsOfAMasterThatStartedAgainWhileItCollected) {
  Start(9);
  Info().ElectionTime = 0;
  Deliver(Spdu(1, STK_STATE_RUNNING));
  ASSERT_TRUE(pro::IsSlave());
  ASSERT_EQ(Local().State, STK_STATE_COLLECTING);
  Deliver(MembersList(1, 28, {1, 2, 9}));
  ASSERT_EQ(Local().InfoSyncSeriNum, 28U);
  ASSERT_TRUE(Sent(kProPktInfoSynAck).empty());

  Deliver(Spdu(1, STK_STATE_ELECTING));
  Deliver(Spdu(1, STK_STATE_COLLECTING));
  Local().Assigned = 1;
  Info().CfgRequestAck = 1;
  Deliver(Spdu(1, STK_STATE_RUNNING));
  ASSERT_EQ(Local().State, STK_STATE_RUNNING);

  Deliver(MembersList(1, 8, {1, 3, 4, 9}));
  EXPECT_EQ(Local().InfoSyncSeriNum, 8U);
  EXPECT_EQ(Global().StackSwitchNum, 4U);
  EXPECT_TRUE(pro::IsInUse(Member(3)));
  EXPECT_FALSE(pro::IsInUse(Member(2)));
  EXPECT_FALSE(Sent(kProPktInfoSynAck).empty());
  EXPECT_FALSE(test::Logged("Slave receive old info-sync packet"));
}

// The standby arranged only the members that can be parents and missed the old master's topology syncs: what it knows
// of the members that joined since is their records in the members' list. As master it keeps their module IDs, so that
// it can route towards them, but never replaces the IDs of a member that it already holds, and leaves a record without
// IDs alone. A leaf that its table still shows on a member's ID has lost it.
TEST_F(ElectionTest, AStandbyThatTakesOverKeepsTheModuleIdsOfTheListedMembers) {
  Join(2, 8, 1, 2);
  VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;
  ASSERT_EQ(VSTK_PRO_LocalModIdInit(), kOk);
  const auto ids = [](std::initializer_list<u8> mods) {
    std::array<u8, pro::kModIdsPerRecord> record{};
    std::copy(mods.begin(), mods.end(), record.begin());
    return record;
  };
  const std::array<u8, pro::kModIdsPerRecord> records[] = {
      {}, {}, {}, {}, {}, ids({20, 21, 68}), ids({}), ids({28, 68, 68}), ids({32, 33, 68}),
  };
  for (u32 id : Numbers(5, 8)) std::copy_n(records[id].begin(), pro::kModIdsPerRecord, Member(id).ModId);
  const u32 held[] = {29, 68, 68};
  ASSERT_EQ(VSTK_PRO_RecordModIdbySlot(7, CountOf(held), held), kOk);
  table.ModOwner[33] = 101;
  table.ModOwner[40] = 101;
  table.Arranged[101] = 1;

  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
  ASSERT_TRUE(pro::IsMaster());

  struct Case {
    u32 slot;
    STK_ERRCODE rc;
    std::vector<u32> mods;
  };
  for (const Case& c :
       {Case{5, kOk, {20, 21}}, Case{6, ProError(0x156), {}}, Case{7, kOk, {29}}, Case{8, kOk, {32, 33}}}) {
    u32 count = 0;
    u32 mods[vstk::kMaxModsPerSlot] = {};
    ASSERT_EQ(VSTK_PRO_RequireModIdbySlot(c.slot, &count, mods), c.rc) << c.slot;
    if (c.rc == kOk) {
      EXPECT_EQ(std::vector<u32>(mods, mods + count), c.mods) << c.slot;
    }
  }
  EXPECT_EQ(table.ModOwner[28], vstk::kModFree);
  EXPECT_EQ(table.Arranged[101], 0U);
  EXPECT_EQ(table.ModOwner[40], vstk::kModFree);
}

// A network processor's record holds the IDs of its own numbering, member 5's those in the block of member 8: the
// standby takes over the IDs that a sync gives, those of member 5's own block, and member 8 keeps its own.
TEST_F(ElectionTest, AStandbyOnANetworkProcessorTakesOverTheModuleIdsThatASyncGives) {
  Join(2, 8, 1, 2, kDeviceKM2480EI);
  ASSERT_EQ(VSTK_PRO_LocalModIdInit(), kOk);
  u32 count = 0;
  u32 rule[vstk::kMaxModsPerSlot] = {};
  ASSERT_EQ(STK_PRO_GetAllDestSlotTBTP(5, &count, rule), kOk);
  ASSERT_EQ(rule[0], 32U);
  for (u32 id : Numbers(5, 8)) std::fill_n(Member(id).ModId, pro::kModIdsPerRecord, 0);
  Member(5).ModId[0] = 32;
  const u32 synced[] = {32, 33, 34};
  ASSERT_EQ(VSTK_PRO_RecordModIdbySlot(8, CountOf(synced), synced), kOk);

  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
  ASSERT_TRUE(pro::IsMaster());

  u32 mods[vstk::kMaxModsPerSlot] = {};
  EXPECT_EQ(std::vector<u32>(mods, mods + vstk::ListMods(8, vstk::kModIdCount, mods)), (std::vector<u32>{32, 33, 34}));
  EXPECT_EQ(std::vector<u32>(mods, mods + vstk::ListMods(5, vstk::kModIdCount, mods)), (std::vector<u32>{20, 21, 22}));
}

TEST_F(ElectionTest, TheUpgradeAndTheCompetitionDelayChangeTheElectionTime) {
  struct Case {
    upg::Role Role;
    u8 Delay;
    u32 Steps;
  };
  Start();  // without member ports: one step
  for (const Case c : {Case{upg::kRoleNone, 60, 61}, {upg::kRoleNone, 61, 1}, {upg::kRoleOldMaster, 5, 7}}) {
    g_stUpgradeInfo.UpgradeState = c.Role != upg::kRoleNone;
    g_stUpgradeInfo.UpgradeRole = c.Role;
    STK_GetNvramCfg()->CompetitionDelay = c.Delay;
    STK_PRO_InitOvertime();
    EXPECT_EQ(Info().ElectionTime, c.Steps);
  }
}

// The old master's election is twice as long, so that its side runs first; once the master that it follows runs, it
// elects as long as any member. A master that still collects leaves it the long election.
TEST_F(ElectionTest, AnOldMasterThatFollowsARunningMasterElectsAsLongAsAnyMember) {
  for (const u32 state : {STK_STATE_COLLECTING, STK_STATE_RUNNING}) {
    Start(1);
    STK_GetNvramCfg()->LogicPort(1).TotalNum = 1;
    STK_GetNvramCfg()->CompetitionDelay = 0;
    g_stUpgradeInfo.UpgradeState = 1;
    g_stUpgradeInfo.UpgradeRole = upg::kRoleOldMaster;
    STK_PRO_InitOvertime();
    ASSERT_EQ(Info().ElectionTime, 60U);
    u32 steps = 0;
    for (; Local().State == STK_STATE_ELECTING && steps <= 60; ++steps) {
      Deliver(Spdu(2, state, 200));
      ASSERT_TRUE(pro::IsSlave());
      RunSteps(1);
    }
    EXPECT_EQ(steps, state == STK_STATE_RUNNING ? 31U : 61U) << state;
  }
}

TEST_F(ElectionTest, TheBestMemberIsNamedStandbyUntilAllHaveAcknowledged) {
  Join(1, 3, 1);
  Member(3).Priority = 101;
  RunSteps(131);
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());
  RunSteps(1);
  Deliver(Designation(pro::kDesignateAck, 3, MacOf(1)));
  RunSteps(3);
  Deliver(Designation(pro::kDesignateAck, 2, MacOf(1)));
  RunSteps(10);
  const auto sent = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[1].StackId, 3U);
  EXPECT_EQ(Global().StandbyIsDesignated, 1U);
}

// Acknowledgements reach the master both ways round a ring, and can come after the news that their standby or their
// sender was lost. Counted, they would finish the next designation before it went out.
TEST_F(ElectionTest, TheMasterCountsOnlyAcknowledgementsOfTheRecordedStandbyFromItsMembers) {
  Join(1, 4, 1, 4);
  Deliver(Designation(pro::kDesignateAck, 2, MacOf(1)));
  ASSERT_EQ(Local().StandbyDesignateAckFlag, pro::MemberBit(2));
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{2, {3, 4}});
  ASSERT_EQ(Global().StandbyMasterStackId, 0U);
  around_.Packets.clear();
  for (const u32 late : {2U, 3U, 4U}) Deliver(Designation(pro::kDesignateAck, late, MacOf(1)));
  EXPECT_EQ(Local().StandbyDesignateAckFlag, 0U);
  EXPECT_THAT(Sent(kProPktStandbyDesignate, 2), IsEmpty()) << "relayed";
  EXPECT_TRUE(test::Logged("drop the standby Designate-Ack packet"));

  RunSteps(132);
  const auto sent = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].StackId, 2U);
  Deliver(Designation(pro::kDesignateAck, 3, MacOf(1)));  // from a member that has left
  EXPECT_EQ(Local().StandbyDesignateAckFlag, 0U);
  Deliver(Designation(pro::kDesignateAck, 2, MacOf(1)));
  EXPECT_EQ(Global().StandbyIsDesignated, 1U);

  Member(3) = Member(2);  // back, and it has to acknowledge anew
  Member(3).StackId = 3;
  Member(3).Mac = MacOf(3);
  EXPECT_EQ(STK_PRO_ReSendStandbyDesignate(), 1U);
}

// A new stack's first designation waits for its members to join. Once they have, a lost standby's successor is named
// at the next step; during an in-service upgrade the vote is still delayed.
TEST_F(ElectionTest, AMasterThatLosesItsStandbyNamesTheNextAtOnce) {
  Join(1, 4, 1);
  Member(3).Priority = 102;
  Member(4).Priority = 101;
  RunSteps(132);
  ASSERT_EQ(Sent(kProPktStandbyDesignate).size(), 1U);
  for (const u32 id : {2U, 3U, 4U}) Deliver(Designation(pro::kDesignateAck, id, MacOf(1)));
  ASSERT_EQ(Global().StandbyIsDesignated, 1U);

  around_.Packets.clear();
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {3}});
  RunSteps(1);
  const auto sent = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].StackId, 4U);
  EXPECT_EQ(sent[0].IsDelayVote, 0U);
  for (const u32 id : {2U, 4U}) Deliver(Designation(pro::kDesignateAck, id, MacOf(1)));
  ASSERT_EQ(Global().StandbyIsDesignated, 1U);

  pub::WriteEnv(pub::Env::kMemory, pro::kIssuKey, "1");
  around_.Packets.clear();
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {4}});
  RunSteps(119);
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());
  RunSteps(3);
  // The previous standby, lost, is no member to name: the vote names one that is.
  const auto delayed = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(delayed.size(), 1U);
  EXPECT_EQ(delayed[0].IsDelayVote, 1U);
  EXPECT_EQ(delayed[0].StackId, 2U);
  EXPECT_EQ(delayed[0].Mac, MacOf(2));
  EXPECT_EQ(Global().StandbyMasterMac, MacOf(2));
}

// A master may name another standby than the one that it has, as one that leaves its package does; the one before
// steps aside, the stack's backup is given afresh, and the periodic check keeps the one named.
TEST_F(ElectionTest, AMasterNamesAnotherStandbyOnlyForARunningMemberAndKeepsIt) {
  Join(1, 4, 1);
  Member(3).Priority = 102;
  RunSteps(132);
  for (const u32 id : {2U, 3U, 4U}) Deliver(Designation(pro::kDesignateAck, id, MacOf(1)));
  ASSERT_EQ(Global().StandbyMasterStackId, 3U);
  ASSERT_EQ(Global().StandbyIsDesignated, 1U);
  g_stUpgradeInfo.BatchGroupOver = 1;

  Member(2).State = STK_STATE_COLLECTING;
  around_.Packets.clear();
  for (const u32 refused : {0U, 1U, 2U, 17U}) EXPECT_FALSE(pro::DesignateStandby(refused)) << refused;
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());
  EXPECT_EQ(Global().StandbyMasterStackId, 3U);

  ASSERT_TRUE(pro::DesignateStandby(4));
  auto sent = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].StackId, 4U);
  EXPECT_EQ(sent[0].Mac, MacOf(4));
  EXPECT_EQ(Global().StandbyMasterMac, MacOf(4));
  EXPECT_EQ(Global().StandbyIsDesignated, 0U);
  EXPECT_EQ(g_stUpgradeInfo.BatchGroupOver, 0U);

  Member(2).State = STK_STATE_RUNNING;
  for (const u32 id : {2U, 3U, 4U}) Deliver(Designation(pro::kDesignateAck, id, MacOf(1)));
  EXPECT_EQ(Global().StandbyIsDesignated, 1U);
  around_.Packets.clear();
  RunSteps(20);
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());
  EXPECT_EQ(Global().StandbyMasterStackId, 4U);

  pub::WriteEnv(pub::Env::kMemory, pro::kIssuKey, "1");
  EXPECT_FALSE(pro::DesignateStandby(3));
}

// A master that has been alone serves the delay afresh for the member that joins it.
TEST_F(ElectionTest, AMasterLeftAloneWaitsAgainForItsNextStandby) {
  Join(1, 2, 1);
  RunSteps(132);
  ASSERT_EQ(Sent(kProPktStandbyDesignate).size(), 1U);
  Deliver(Designation(pro::kDesignateAck, 2, MacOf(1)));
  const STK_PRO_SWITCH_INFO_S member = Member(2);
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {2}});
  RunSteps(5);
  Member(2) = member;  // registered again
  Global().StackSwitchNum = 2;
  around_.Packets.clear();
  RunSteps(131);
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());
  RunSteps(1);
  EXPECT_EQ(Sent(kProPktStandbyDesignate).size(), 1U);
}

TEST_F(ElectionTest, AnInServiceUpgradeGetsThePreviousStandbyBackLater) {
  Join(1, 3, 1, 3);
  STK_PRO_ClearStandByInfo();
  pub::WriteEnv(pub::Env::kMemory, pro::kIssuKey, "1");
  RunSteps(248);
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());
  RunSteps(1);
  const auto sent = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].StackId, 3U);
  EXPECT_EQ(sent[0].IsDelayVote, 1U);
}

TEST_F(ElectionTest, AChassisMakesItsSecondBoardStandbyWhichThenTakesOver) {
  constexpr u32 kInChassis = 0;  // no stack port
  Join(1, 1, 1);
  around_.PeerBoardSlot = Local().PeerSlot = 10;
  ASSERT_EQ(STK_PRO_SendBoardSlave2StandBy(), kOk);
  EXPECT_EQ(Global().StandbySlotId, 10U);
  const auto designation = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate, kInChassis).at(0);
  EXPECT_EQ(designation.Ctrl.DestSlot, 10U);

  Join(1, 1, 1);
  around_.IsSecondBoard = true;
  around_.PeerBoardSlot = 9;
  Local().LocalSlot = 10;
  Local().LocalRole = STK_ROLE_SLAVE;
  Local().PeerRole = STK_ROLE_MASTER;
  Deliver(designation);
  EXPECT_TRUE(pro::IsStandby());
  EXPECT_EQ(Sent(kProPktStandbyDesignate, kInChassis).at(0).Ctrl.DestSlot, 9U);

  STK_PRO_BoardSlaveChangeToMaster();
  EXPECT_THAT(Reboots(), ElementsAre(kRebootInitIncomplete));
  STK_SetStkBatchBackupFlag(1);
  STK_PRO_BoardSlaveChangeToMaster();
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Global().ActiveSlotId, 10U);
}

TEST_F(ElectionTest, ASwitchoverSwapsTheRolesAndNeedsAStandby) {
  Join(1, 3, 1);
  EXPECT_EQ(SwitchOver(), kOk);
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_THAT(around_.Packets, IsEmpty());

  Join(1, 3, 1, 2);
  SwitchOver();
  EXPECT_TRUE(pro::IsStandby());
  EXPECT_EQ(Global().ActiveMasterMac, MacOf(2));
  const auto degrade = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade).at(0);

  Join(2, 3, 1, 2);
  Deliver(degrade);
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Global().StandbyMasterStackId, 1U);
  EXPECT_EQ(Sent(kProPktMasterDegradeAck).size(), 1U);
}

// The one copy of the degrade that went the standby's way may be lost. The old master sends it again each step, with
// its number, until it hears the master that it named; the acknowledgement reaches only the new master's neighbours.
TEST_F(ElectionTest, TheOldMasterRepeatsItsDegradeUntilItHearsTheNewMaster) {
  Join(1, 3, 1, 2);
  SwitchOver();
  ASSERT_TRUE(pro::IsStandby());
  const u32 first = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade).at(0).SeqNo;
  around_.Packets.clear();
  RunSteps(3);
  const auto repeats = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade);
  ASSERT_EQ(repeats.size(), 3U);
  for (const auto& repeat : repeats) {
    EXPECT_EQ(repeat.SeqNo, first);
    EXPECT_EQ(repeat.StandbyMac, MacOf(2));
    EXPECT_EQ(repeat.Ctrl.DestMember, 2U);
  }

  Deliver(Spdu(2, STK_STATE_RUNNING));
  around_.Packets.clear();
  RunSteps(3);
  EXPECT_THAT(Sent(kProPktMasterDegrade), IsEmpty());
  EXPECT_TRUE(pro::IsStandby());
}

// Standby 2 missed the master's last list, the 22nd, when master 1 hands the stack over: it numbers its lists from 21.
TEST_F(ElectionTest, AMasterThatHandsOverTakesTheListsOfTheNewMasterFromItsCount) {
  Join(1, 3, 1, 2);
  Local().InfoSyncSeriNum = 22;
  ASSERT_EQ(STK_PRO_SendStkInfoSynReport(), kOk);
  SwitchOver();
  ASSERT_TRUE(pro::IsStandby());
  Deliver(MembersList(2, 21, {1, 2, 3, 4}));
  EXPECT_EQ(Local().InfoSyncSeriNum, 21U);
  EXPECT_TRUE(pro::IsInUse(Member(4)));
  EXPECT_FALSE(test::Logged("Slave receive old info-sync packet"));

  // The new master's lists are old by its own count.
  Deliver(MembersList(2, 20, {1, 2, 3}));
  EXPECT_TRUE(pro::IsInUse(Member(4)));
  EXPECT_TRUE(test::Logged("Slave receive old info-sync packet"));
}

TEST_F(ElectionTest, TheOldMasterOfAnUpgradeHandsNothingOver) {
  Join(1, 3, 1, 2);
  g_stUpgradeInfo.UpgradeState = 1;
  g_stUpgradeInfo.UpgradeRole = upg::kRoleOldMaster;
  SwitchOver();
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(Global().StandbyMasterStackId, 2U);
  EXPECT_THAT(Sent(kProPktMasterDegrade), IsEmpty());

  g_stUpgradeInfo.UpgradeState = 0;  // once the upgrade has ended
  SwitchOver();
  EXPECT_TRUE(pro::IsStandby());
  g_stUpgradeInfo = {};
}

// The link manager's message queue, whose messages Run hands to its handlers as the link thread does.
class LinkThreadQueue {
 public:
  LinkThreadQueue() : kept_(std::exchange(g_pstLCMLocalThreadInfo, &thread_)) { EXPECT_EQ(STK_LcmInitMsgQue(), kOk); }
  ~LinkThreadQueue() {
    STK_LCM_DeleteAllMessageQueue();
    g_pstLCMLocalThreadInfo = kept_;
  }
  LinkThreadQueue(const LinkThreadQueue&) = delete;
  LinkThreadQueue& operator=(const LinkThreadQueue&) = delete;

  void Run() {
    pub::ReceiveBuffer buffer;
    while (pub::Receive(STK_LCM_GetMsgThreadQueueID(), &buffer.Message)) STK_LCM_MsgRcvPro(buffer.Message.Body);
  }

 private:
  STK_LCM_THREAD_INFO_S thread_{};
  STK_LCM_THREAD_INFO_S* kept_;
};

// The members acknowledged the topology to the old master. One that is still waiting for a sync, having joined just
// before or in a ring still forming, gets it only from a new master that waits for its acknowledgement. The flags are
// the link manager's: its own thread clears them.
TEST_F(ElectionTest, TheNewMasterOfAHandOverWaitsForEveryMembersAcknowledgementOfTheTopology) {
  lcm::TopoNode units[3] = {};
  for (const u32 i : {0U, 1U, 2U}) {
    units[i].StackId = i == 0 ? 2 : i == 1 ? 1 : 3;  // its own unit first
    units[i].Mac = MacOf(units[i].StackId);
    units[i].TopoSyncAckFlag = 1;
    if (i < 2) units[i].Next = &units[i + 1];
  }
  lcm::TopoNode* const kept = std::exchange(g_pstLCMTopoUnit, units);
  Join(2, 3, 1, 2);
  LinkThreadQueue link_thread;
  Deliver(Degrade(1, 2));
  EXPECT_TRUE(pro::IsMaster());
  EXPECT_EQ(units[1].TopoSyncAckFlag, 1U) << "written by the protocol's thread";
  link_thread.Run();
  g_pstLCMTopoUnit = kept;
  EXPECT_EQ(units[0].TopoSyncAckFlag, 1U) << "its own";
  EXPECT_EQ(units[1].TopoSyncAckFlag, 0U) << "the old master's";
  EXPECT_EQ(units[2].TopoSyncAckFlag, 0U);
}

// The stack IDs of the member records that the protocol has posted to the link manager since the last call.
std::vector<u32> MembersPostedToLinkManager() {
  std::vector<u32> ids;
  pub::ReceiveBuffer buffer;
  while (pub::Receive(STK_LCM_GetMsgThreadQueueID(), &buffer.Message)) {
    const auto* message = static_cast<const STK_PRO_LCM_MSG_S*>(static_cast<void*>(buffer.Message.Body));
    if (message->MsgType != kLcmMsgStkInfo) continue;
    ids.push_back(static_cast<const STK_PRO_SWITCH_INFO_S*>(static_cast<const void*>(message + 1))->StackId);
  }
  return ids;
}

// A table that names the given members on stack ports 1 and 2.
STK_LCM_NBR_INFO_S Naming(std::initializer_list<u32> neighbours) {
  STK_LCM_NBR_INFO_S table{};
  u32 index = 0;
  for (const u32 id : neighbours) {
    table.ExistFlag[index] = 1;
    table.NbrMac[index] = MacOf(id);
    table.NbrStackId[index] = id;
    table.NbrState[index] = STK_STATE_RUNNING;
    ++index;
  }
  return table;
}

// Master 1 hands the stack to member 2 of members 1 to 4, whose topology holds units of itself and of members 1 and 3
// only, its own first. Members 1 and 3 name 2 as their neighbour, and 4 names 3.
class HandOverBesideAnUnheldMember : public ElectionTest {
 protected:
  HandOverBesideAnUnheldMember() {
    for (const u32 i : {0U, 1U, 2U}) {
      units_[i].StackId = i == 0 ? 2 : i == 1 ? 1 : 3;
      units_[i].Mac = MacOf(units_[i].StackId);
      if (i < 2) units_[i].Next = &units_[i + 1];
    }
    kept_ = std::exchange(g_pstLCMTopoUnit, units_);
  }
  ~HandOverBesideAnUnheldMember() override { g_pstLCMTopoUnit = kept_; }

  // Member 3's own table is `table_of_three`.
  void HandOver(const STK_LCM_NBR_INFO_S& table_of_three) {
    Join(2, 4, 1, 2);
    Member(1).NbrInfo = Naming({2});
    around_.Neighbours = Member(2).NbrInfo = Local().NbrInfo = Naming({1, 3});
    Member(3).NbrInfo = table_of_three;
    Member(4).NbrInfo = Naming({3});
    link_thread_.emplace();
    Deliver(Degrade(1, 2));
  }

 private:
  lcm::TopoNode units_[3] = {};
  lcm::TopoNode* kept_ = nullptr;
  std::optional<LinkThreadQueue> link_thread_;
};

// Member 4 is listed, but the new master's topology, which holds members 1 and 3, has no unit of it: it may be gone,
// or have joined while the topologies were late, the unit of its neighbour 3 as late as its own. Its record names 3.
// The members' own tables reach the new master with their acknowledgements of its list, which it asks of every member
// afresh. Once members 1 and 3 have acknowledged, member 4 is handed to the link manager, once, when member 3's table
// names it; it is counted lost, and never handed, when that table does not.
class UnheldMemberAfterAHandOver : public HandOverBesideAnUnheldMember, public ::testing::WithParamInterface<bool> {};

TEST_P(UnheldMemberAfterAHandOver, IsHandedToTheLinkManagerOnlyWhileAWayMayLeadToIt) {
  const bool three_names_four = GetParam();
  HandOver(three_names_four ? Naming({2, 4}) : Naming({2}));
  EXPECT_TRUE(pro::IsRunningMaster());
  for (const u32 id : {1U, 3U, 4U}) EXPECT_EQ(Member(id).StkInfoSyncAckFlag, 0U) << id;
  MembersPostedToLinkManager();

  const auto ack = [this](u32 member) {
    auto packet = From<STK_PRO_INFO_SYN_ACK_PKT_S>(member, kProPktInfoSynAck, Local().Mac);
    packet.Ctrl.SerialNumber = Local().InfoSyncSeriNum;
    packet.StackId = member;
    Deliver(packet);
  };
  ack(1);
  RunSteps(2);
  EXPECT_THAT(MembersPostedToLinkManager(), ElementsAre(1U)) << "member 3 has not acknowledged";
  EXPECT_EQ(Member(4).StackId, 4U) << "member 3's record may still name member 4";
  ack(3);
  EXPECT_THAT(MembersPostedToLinkManager(), ElementsAre(3U));
  RunSteps(1);
  if (three_names_four) {
    EXPECT_THAT(MembersPostedToLinkManager(), ElementsAre(4U));
    EXPECT_EQ(Member(4).StackId, 4U);
  } else {
    EXPECT_THAT(MembersPostedToLinkManager(), IsEmpty());
    EXPECT_EQ(Member(4).StackId, 0U) << "no way leads to member 4";
  }
  RunSteps(2);
  EXPECT_THAT(MembersPostedToLinkManager(), IsEmpty());
}
INSTANTIATE_TEST_SUITE_P(NamedOrNot, UnheldMemberAfterAHandOver, testing::Bool());

// As above, member 4 named by no table but its own, which names 3; member 3's acknowledgements never come. Its word
// is not sure, so member 4 stays listed while the new master waits, but only until the take-over is reported: then
// member 4's own word no longer carries the link alone, and it is counted lost rather than listed for good.
TEST_F(HandOverBesideAnUnheldMember, ANewMasterWaitsForAnAcknowledgementThatNeverComesOnlyUntilItsTakeOverIsReported) {
  HandOver(Naming({2}));
  ASSERT_TRUE(pro::IsRunningMaster());
  auto packet = From<STK_PRO_INFO_SYN_ACK_PKT_S>(1, kProPktInfoSynAck, Local().Mac);
  packet.Ctrl.SerialNumber = Local().InfoSyncSeriNum;
  packet.StackId = 1;
  Deliver(packet);
  RunSteps(pro::kTakeOverReportDelay - 1);
  EXPECT_EQ(Member(4).StackId, 4U) << "member 3, not yet heard from, may still name member 4";
  RunSteps(1);
  EXPECT_EQ(Member(4).StackId, 0U);
  EXPECT_EQ(Member(3).StackId, 3U);
}

// Standby 2 of a ring 1-2-3-4-5 loses master 1, and its calculation finds 4 and 5 alone beside it, its topology late.
// It counts lost only the members that no way of links can reach without the master: 4 and 5 stay listed while 3,
// whose link to 2 is up, names 4; when 3 names only 2, the ring is cut there and they are counted lost.
struct LostBesideTheMaster {
  bool ThreeNamesFour;
  std::vector<u32> Listed;
};

class StandbyLosingItsMaster : public ElectionTest, public ::testing::WithParamInterface<LostBesideTheMaster> {};

TEST_P(StandbyLosingItsMaster, CountsLostOnlyWhatNoWayReaches) {
  const LostBesideTheMaster c = GetParam();
  Join(2, 5, 1, 2);
  Member(1).NbrInfo = Naming({5, 2});
  around_.Neighbours = Member(2).NbrInfo = Local().NbrInfo = Naming({1, 3});
  Member(3).NbrInfo = c.ThreeNamesFour ? Naming({2, 4}) : Naming({2});
  Member(4).NbrInfo = Naming({5});
  Member(5).NbrInfo = Naming({4, 1});
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{3, {1, 5, 4}});
  EXPECT_TRUE(pro::IsMaster());
  std::vector<u32> listed;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) listed.push_back(member.StackId);
  EXPECT_EQ(listed, c.Listed);
}
INSTANTIATE_TEST_SUITE_P(CutOrNot, StandbyLosingItsMaster,
                         testing::Values(LostBesideTheMaster{true, {2, 3, 4, 5}}, LostBesideTheMaster{false, {2, 3}}));

// The switch of member 4 came back as member 5 while the new master waited for acknowledgements: the unit of its MAC
// stands for member 5. Handed the record of member 4, the link manager would rewrite that unit with it; the record is
// counted lost instead, and the wait starts again, as after any loss.
TEST_F(ElectionTest, ANewMasterCountsLostARecordWhoseSwitchIsListedAgainUnderAnotherId) {
  lcm::TopoNode units[4] = {};
  for (const u32 i : {0U, 1U, 2U, 3U}) {
    units[i].StackId = i == 0 ? 2 : i == 1 ? 1 : i == 2 ? 3 : 5;  // its own unit first
    units[i].Mac = MacOf(i == 3 ? 4 : units[i].StackId.Get());
    if (i < 3) units[i].Next = &units[i + 1];
  }
  lcm::TopoNode* const kept = std::exchange(g_pstLCMTopoUnit, units);
  Join(2, 4, 1, 2);
  Member(5) = Member(4);
  Member(5).StackId = 5;
  LinkThreadQueue link_thread;
  Deliver(Degrade(1, 2));
  ASSERT_TRUE(pro::IsRunningMaster());
  MembersPostedToLinkManager();

  const auto ack = [this](u32 member) {
    auto packet = From<STK_PRO_INFO_SYN_ACK_PKT_S>(member, kProPktInfoSynAck, Local().Mac);
    packet.Ctrl.SerialNumber = Local().InfoSyncSeriNum;
    packet.StackId = member;
    Deliver(packet);
  };
  for (const u32 id : {1U, 3U, 5U}) ack(id);
  RunSteps(1);
  EXPECT_EQ(Member(4).StackId, 0U);
  EXPECT_EQ(Member(5).Mac, MacOf(4));
  for (const u32 id : {1U, 3U, 5U}) EXPECT_EQ(Member(id).StkInfoSyncAckFlag, 0U) << id;
  EXPECT_THAT(MembersPostedToLinkManager(), Not(Contains(4U)));
  g_pstLCMTopoUnit = kept;
}

u32 Held() {
  STK_QUEUE_STAT_S status{};
  EXPECT_EQ(STK_GetMessageQueue(STK_LCM_GetMsgThreadQueueID(), &status), kOk);
  return status.MessageCount;
}

// Until the link manager's queue takes no more, of a type that no handler takes.
void FillLinkThreadQueue() {
  const STK_PRO_LCM_MSG_S filler{10, 0};
  for (u32 held = 0;; held = Held()) {
    STK_PRO_SendTreadMsg(&filler, sizeof filler, kModuleLcm);
    if (Held() == held) break;
  }
}

// A link manager's queue that has no room when the new master of a hand-over asks for the flags to be cleared: the
// link thread clears them once the protocol's next tick has found room, as it did when the protocol cleared them.
TEST_F(ElectionTest, ATopologyAcknowledgementThatFindsTheLinkQueueFullIsClearedAtTheNextTick) {
  lcm::TopoNode units[2] = {};
  for (const u32 i : {0U, 1U}) {
    units[i].StackId = 2 - i;  // its own unit first
    units[i].Mac = MacOf(units[i].StackId);
    units[i].TopoSyncAckFlag = 1;
  }
  units[0].Next = &units[1];
  lcm::TopoNode* const kept = std::exchange(g_pstLCMTopoUnit, units);
  Join(2, 3, 1, 2);
  LinkThreadQueue link_thread;
  FillLinkThreadQueue();
  Deliver(Degrade(1, 2));
  ASSERT_TRUE(pro::IsMaster());
  link_thread.Run();
  EXPECT_EQ(units[1].TopoSyncAckFlag, 1U) << "the queue had no room";
  STK_PRO_TimerProcess(0);
  link_thread.Run();
  g_pstLCMTopoUnit = kept;
  EXPECT_EQ(units[0].TopoSyncAckFlag, 1U) << "its own";
  EXPECT_EQ(units[1].TopoSyncAckFlag, 0U) << "the old master's";
}

// Work on the link manager's records that waits for room goes ahead of every notice: while it waits, a notice is lost
// as one that the full queue refused, and once there is room the next notice posts the work first.
TEST_F(ElectionTest, NoNoticeOvertakesTheLinkWorkThatWaitsForRoom) {
  Join(2, 3, 1, 2);
  LinkThreadQueue link_thread;
  FillLinkThreadQueue();
  EXPECT_EQ(pro::AskLinkManagerToForgetTopoSeq(), kProSendFailed);
  EXPECT_EQ(STK_PRO_NotifySlaveToMaster(), kProSendFailed);
  link_thread.Run();
  ASSERT_EQ(Held(), 0U);

  EXPECT_EQ(STK_PRO_NotifySlaveToMaster(), kOk);
  std::vector<u32> types;
  pub::ReceiveBuffer buffer;
  while (pub::Receive(STK_LCM_GetMsgThreadQueueID(), &buffer.Message)) {
    types.push_back(static_cast<const STK_PRO_LCM_MSG_S*>(static_cast<void*>(buffer.Message.Body))->MsgType);
  }
  EXPECT_EQ(types, (std::vector<u32>{kLcmMsgForgetTopoSeq, kLcmMsgSlaveToMaster}));
}

// Member 3 followed master 1's hand-over to member 2 and ignores master 1's lists for a while: a copy sent before the
// hand-over would mark member 2 standby. A hello of master 1 numbered past any that could have been on its way then,
// while member 2 has fallen silent, says that the stack was handed back, and master 1's lists are taken from then on.
TEST_F(ElectionTest, ASlaveThatFollowedAHandOverTakesTheOldMastersListsOnceItIsMasterAgain) {
  struct Case {
    const char* What;
    u32 SilentSteps;  // of member 2, before master 1's hello
    u32 Serial;       // of master 1's hello
    bool Taken;
  };
  for (const Case c : {Case{"handed back", 2, 102, true},
                       {"a late copy while member 2 speaks", 0, 102, false},
                       {"a hello that may have been on its way", 2, 101, false},
                       {"member 2 silent for a step only", 1, 102, false}}) {
    Join(3, 3, 1, 2);
    STK_PRO_SPDU_S old_hello = Spdu(1, STK_STATE_RUNNING);
    old_hello.Ctrl.SerialNumber = 100;
    Deliver(old_hello);
    Deliver(Degrade(1, 2));
    ASSERT_EQ(Global().ActiveMasterMac, MacOf(2)) << c.What;
    Deliver(Spdu(2, STK_STATE_RUNNING));
    RunSteps(c.SilentSteps);
    if (c.SilentSteps == 0) Deliver(Spdu(2, STK_STATE_RUNNING));
    old_hello.Ctrl.SerialNumber = c.Serial;
    Deliver(old_hello);
    test::Forget();
    Deliver(MembersList(1, 7, {1, 2, 3}));
    EXPECT_EQ(test::Logged("Slave drops info-sync packet of the master that handed the stack over."), !c.Taken)
        << c.What;
    EXPECT_EQ(Local().InfoSyncSeriNum == 7, c.Taken) << c.What;
  }
}

// The members acknowledged the designation of the member's first time as master. When it is master again, after it
// handed the stack over and lost the member that took it, it designates a standby of its own.
TEST_F(ElectionTest, AMasterThatHandedTheStackOverDesignatesAStandbyWhenItIsMasterAgain) {
  Join(1, 3, 1, 2);
  Local().StandbyDesignateAckFlag = pro::MemberBit(2) | pro::MemberBit(3);
  SwitchOver();
  ASSERT_TRUE(pro::IsStandby());
  RunSteps(51);  // member 2's hellos stay away
  ASSERT_TRUE(pro::IsMaster());
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {2}});
  EXPECT_EQ(Local().StandbyDesignateAckFlag, 0U);
  RunSteps(132);
  const auto sent = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].StackId, 3U);
}

// Members behind the new master hear the old master's packet only through it: it relays the copy that it takes, and
// passes a repeat on without taking it again. A copy that comes round a ring ends at the old master. An in-service
// upgrade hands the stack over alike.
TEST_F(ElectionTest, TheNewMasterRelaysTheDegradeBeforeAnythingElse) {
  for (const u32 issu : {0, 1}) {
    Join(2, 3, 1, 2);
    auto degrade = Degrade(1, 2, 5);
    degrade.isISSU = issu;
    Deliver(degrade);
    ASSERT_TRUE(pro::IsMaster());
    EXPECT_EQ(STK_PRO_IsISSU(), issu);
    ASSERT_FALSE(around_.Packets.empty());
    EXPECT_EQ(around_.Packets[0].Type, kProPktMasterDegrade);
    EXPECT_EQ(around_.Packets[0].Port, 2U);
    const auto relayed = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade, 2);
    ASSERT_EQ(relayed.size(), 1U);
    EXPECT_EQ(relayed[0].SeqNo, 5U);
    EXPECT_EQ(relayed[0].isISSU, issu);
    EXPECT_EQ(relayed[0].MasterMac, MacOf(1));
    EXPECT_EQ(relayed[0].StandbyMac, MacOf(2));

    around_.Packets.clear();
    Deliver(degrade);
    EXPECT_EQ(Sent(kProPktMasterDegrade, 2).size(), 1U);
    EXPECT_THAT(Sent(kProPktMasterDegradeAck), IsEmpty());

    Join(1, 3, 2, 1);  // the old master
    Deliver(degrade);
    EXPECT_THAT(Sent(kProPktMasterDegrade, 2), IsEmpty());
    pub::WriteEnv(pub::Env::kMemory, pro::kIssuKey, "0");
  }
}

// Member 3 missed the degrade. The members' list of its standby, member 2, names its master as standby; the next
// hello of member 2 makes it the master, as the degrade would have. A list that leaves member 3 out, as when the
// master had counted it lost, makes member 2 its master at once: its hellos then have member 3 report itself.
TEST_F(ElectionTest, ASlaveThatMissedAHandOverFollowsTheStandbyThatTookIt) {
  const auto list_after_hand_over = [this](u32 sender, u32 master, u32 standby) {
    auto sync = From<STK_PRO_INFO_SYN_PKT_S>(sender, kProPktInfoSyn);
    sync.Ctrl.SerialNumber = 2;
    for (const u32 id : Numbers(1, 4)) sync.Members[id - 1] = Member(id);
    sync.Members[master - 1].LocalRole = STK_ROLE_MASTER;
    if (standby != 0) sync.Members[standby - 1].LocalRole = STK_ROLE_STANDBY;
    return sync;
  };
  struct Case {
    const char* What;
    u32 ListFrom, ListedMaster, ListedStandby, HelloFrom;
    u32 MasterAfter;
    bool ListLacksThisMember = false;
    u32 HelloState = STK_STATE_RUNNING;
  };
  for (const Case c : {
           Case{"the hand-over it missed", 2, 2, 1, 2, 2},
           {"a hello before the list", 0, 0, 0, 2, 1},
           {"a standby that took over alone", 2, 2, 0, 2, 1},
           {"a hello of another member", 2, 2, 1, 4, 1},
           {"a list of the hand-over that leaves this member out", 2, 2, 1, 2, 2, true},
           {"a hello of a sender that still elects", 2, 2, 1, 2, 1, false, STK_STATE_ELECTING},
       }) {
    Join(3, 4, 1, 2);
    if (c.ListFrom != 0) {
      auto list = list_after_hand_over(c.ListFrom, c.ListedMaster, c.ListedStandby);
      if (c.ListLacksThisMember) list.Members[3 - 1] = {};
      Deliver(list);
    }
    Deliver(Spdu(c.HelloFrom, c.HelloState, 1));
    EXPECT_EQ(Global().ActiveMasterStackId, c.MasterAfter) << c.What;
    EXPECT_TRUE(pro::IsSlave()) << c.What;
    if (c.MasterAfter != 2) continue;
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(2));
    EXPECT_EQ(Global().PreActiveMasterStackId, 1U);
    EXPECT_EQ(Global().StandbyMasterStackId, 1U);
    EXPECT_EQ(Sent(kProPktSpdu, 2).size(), 1U);  // relayed as the master's
    for (u32 step = 0; step < 70; ++step) {
      Deliver(Spdu(2, STK_STATE_RUNNING, 1));
      RunSteps(1);
    }
    EXPECT_THAT(Reboots(), IsEmpty());
  }
}

// Member 4 still counts member 2 as standby, whose loss passed it by, and missed master 1's designation of member 3 and
// then master 1's degrade to it. Member 3's list marks itself master and member 1 standby, as a hand-over leaves them,
// and holds member 4: member 4 takes it and follows member 3 at its next hello, whatever became of member 2. A list
// that leaves member 4 out makes member 3 its master all the same.
TEST_F(ElectionTest, ASlaveWithAStaleStandbyFollowsAHandOverItMissedByTheList) {
  struct Case {
    const char* What;
    u32 StaleStandbyRole;  // in member 3's list; 0: not in it
    u32 ListedStandby;
    bool ListHoldsThisMember;
    u32 MasterAfter;
  };
  for (const Case c : {
           Case{"the stale standby gone", 0, 1, true, 3},
           {"the stale standby back as a slave", STK_ROLE_SLAVE, 1, true, 3},
           {"a list without this member", 0, 1, false, 3},
           {"a list that marks another standby", 0, 2, true, 1},
       }) {
    Join(4, 4, 1, 2);
    auto list = MembersList(3, 7, {1, 2, 3, 4});
    list.Members[c.ListedStandby - 1].LocalRole = STK_ROLE_STANDBY;
    if (c.StaleStandbyRole == 0) {
      list.Members[2 - 1] = {};
    } else if (c.ListedStandby != 2) {
      list.Members[2 - 1].LocalRole = c.StaleStandbyRole;
    }
    if (!c.ListHoldsThisMember) list.Members[4 - 1] = {};
    Deliver(list);
    Deliver(Spdu(3, STK_STATE_RUNNING, 1));
    EXPECT_EQ(Global().ActiveMasterStackId, c.MasterAfter) << c.What;
    EXPECT_TRUE(pro::IsSlave()) << c.What;
    if (c.MasterAfter != 3) continue;
    EXPECT_EQ(Global().StandbyMasterStackId, 1U) << c.What;
    for (u32 step = 0; step < 70; ++step) {
      Deliver(Spdu(3, STK_STATE_RUNNING, 1));
      RunSteps(1);
    }
    EXPECT_THAT(Reboots(), IsEmpty()) << c.What;
  }
}

// Member 3 and its standby, member 2, both missed the degrade of master 1 and its hellos, so member 2 took over alone
// once it had counted its master lost. Member 1, standby now, sends no hellos and stays in member 2's list. Member 3
// follows member 2 once it has missed member 1's hellos as long as member 2 did, and does not reset for them. Whether
// the list still marks member 1 as master or not changes nothing.
TEST_F(ElectionTest, ASlaveThatLostItsMasterFollowsTheStandbyThatTookOverThoughTheOldMasterIsListed) {
  for (const u32 old_master_role : {STK_ROLE_SLAVE, STK_ROLE_MASTER}) {
    Join(3, 4, 1, 2);
    auto list = MembersList(2, 2, {1, 2, 3, 4});
    list.Members[1 - 1].LocalRole = old_master_role;
    Deliver(list);
    ASSERT_TRUE(pro::IsInUse(Member(1)));
    for (u32 step = 1; step <= 50; ++step) {
      RunSteps(1);
      Deliver(Spdu(2, STK_STATE_RUNNING, 1));
      ASSERT_EQ(Global().ActiveMasterStackId, 1U) << old_master_role << " " << step;
    }
    RunSteps(1);
    Deliver(Spdu(2, STK_STATE_RUNNING, 1));
    EXPECT_EQ(Global().ActiveMasterStackId, 2U) << old_master_role;
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(2));
    EXPECT_EQ(Global().StandbyMasterStackId, 0U);
    EXPECT_TRUE(pro::IsSlave());
    for (u32 step = 0; step < 70; ++step) {
      Deliver(Spdu(2, STK_STATE_RUNNING, 1));
      RunSteps(1);
    }
    EXPECT_THAT(Reboots(), IsEmpty()) << old_master_role;
  }
}

// As above, but member 1 took over too, on losing member 2, and its hellos come back before member 3 would have reset
// waiting for them: member 3 goes back to member 1, the better, as it would have stayed with it, and loses no merge.
// Once it would have reset anyway, the better hellos of member 1 are another stack's.
TEST_F(ElectionTest, ASlaveThatFollowedItsStandbyGoesBackToTheListedMasterThatTookOverToo) {
  for (const u32 steps_with_standby : {1U, 9U, 10U}) {
    Join(3, 4, 1, 2);
    Deliver(MembersList(2, 2, {1, 2, 3, 4}));
    RunSteps(51);
    Deliver(Spdu(2, STK_STATE_RUNNING, 1));
    ASSERT_EQ(Global().ActiveMasterStackId, 2U);
    for (u32 step = 1; step < steps_with_standby; ++step) {
      RunSteps(1);
      Deliver(Spdu(2, STK_STATE_RUNNING, 1));
    }
    RunSteps(1);
    Deliver(Spdu(1, STK_STATE_RUNNING));
    const bool returns = steps_with_standby < 10;
    EXPECT_EQ(STK_GetCompeteFailFlag(), returns ? 0U : 1U) << steps_with_standby;
    if (!returns) continue;
    EXPECT_EQ(Global().ActiveMasterStackId, 1U) << steps_with_standby;
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(1));
    EXPECT_TRUE(pro::IsSlave());
    for (u32 step = 0; step < 70; ++step) {
      Deliver(Spdu(2, STK_STATE_RUNNING, 1));
      Deliver(Spdu(1, STK_STATE_RUNNING));
      RunSteps(1);
    }
    EXPECT_EQ(Global().ActiveMasterStackId, 1U) << steps_with_standby;
    EXPECT_EQ(STK_GetCompeteFailFlag(), 0U);
    EXPECT_THAT(Reboots(), IsEmpty()) << steps_with_standby;
  }
}

// Member 3 was standby under an earlier master and started again; the master took its report again without its role,
// so the lists still mark it standby beside member 1, the standby that the master designated since. When the master
// goes, member 1 takes over and this slave follows it.
TEST_F(ElectionTest, AStaleStandbyMarkInTheMembersListNeverReplacesTheDesignatedStandby) {
  const auto list = [this](u32 sender, u32 serial) {
    auto sync = From<STK_PRO_INFO_SYN_PKT_S>(sender, kProPktInfoSyn);
    sync.Ctrl.SerialNumber = serial;
    for (const u32 id : Numbers(1, 4)) sync.Members[id - 1] = Member(id);
    sync.Members[sender - 1].LocalRole = STK_ROLE_MASTER;
    sync.Members[3 - 1].LocalRole = STK_ROLE_STANDBY;
    return sync;
  };
  struct Case {
    const char* What;
    bool MastersListFirst, StandbysListAfterLoss;
  };
  for (const Case c : {
           Case{"a list of the master that marks its standby too", true, false},
           {"the list of the standby that took over", false, true},
           {"both", true, true},
       }) {
    Join(4, 4, 2, 1);
    if (c.MastersListFirst) {
      auto sync = list(2, 2);
      sync.Members[1 - 1].LocalRole = STK_ROLE_STANDBY;
      Deliver(sync);
      EXPECT_EQ(Global().StandbyMasterStackId, 1U) << c.What;
    }
    Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {2}});
    if (c.StandbysListAfterLoss) {
      auto sync = list(1, 3);
      sync.Members[2 - 1] = {};
      Deliver(sync);
      EXPECT_EQ(Global().StandbyMasterStackId, 1U) << c.What;
    }
    Deliver(Spdu(1, STK_STATE_RUNNING));
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(1)) << c.What;
    EXPECT_EQ(Local().State, STK_STATE_RUNNING) << c.What;
    EXPECT_EQ(STK_GetCompeteFailFlag(), 0U) << c.What;
    for (u32 step = 0; step < 70; ++step) {
      Deliver(Spdu(1, STK_STATE_RUNNING));
      RunSteps(1);
    }
    EXPECT_THAT(Reboots(), IsEmpty()) << c.What;
  }
}

// Member 3 followed the hand-over from member 1 to member 2. A copy of member 1's last members' list, which marks
// member 2 standby, comes after the degrade: had member 3 taken it, it would count member 2 master and standby both,
// and losing member 2 before its next list would reset it. It keeps member 1 as standby and follows it when member 2
// goes. Member 1's lists count again once it has the stack back, and once a late copy can no longer be on its way: when
// member 2 hands back and member 3 misses that, member 1's list and hello bring it back as the degrade would have.
TEST_F(ElectionTest, ASlaveThatFollowedAHandOverTakesNoLateListOfTheOldMaster) {
  const auto list_of_member_1 = [this](u32 serial, u32 standby) {
    auto sync = MembersList(1, serial, {1, 2, 3, 4});
    if (standby != 0) sync.Members[standby - 1].LocalRole = STK_ROLE_STANDBY;
    return sync;
  };
  {
    Join(3, 4, 1, 2);
    Local().InfoSyncSeriNum = 4;  // the last list of member 1
    Deliver(Degrade(1, 2));
    ASSERT_EQ(Global().ActiveMasterMac, MacOf(2));
    ASSERT_EQ(Global().StandbyMasterStackId, 1U);
    Deliver(list_of_member_1(Local().InfoSyncSeriNum, 2));
    EXPECT_EQ(Global().StandbyMasterStackId, 1U) << "a late copy";
    EXPECT_EQ(Global().StandbyMasterMac, MacOf(1));
    Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {2}});
    EXPECT_THAT(Reboots(), IsEmpty());
    Deliver(Spdu(1, STK_STATE_RUNNING));
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(1));
    auto taken_back = list_of_member_1(1, 0);
    taken_back.Members[2 - 1] = {};
    Deliver(taken_back);
    EXPECT_EQ(Global().StackSwitchNum, 3U) << "the list of member 1 as master again";
    RunSteps(10);
  }
  {
    Join(3, 4, 1, 2);
    Local().InfoSyncSeriNum = 4;
    Deliver(Degrade(1, 2, 2));
    for (u32 step = 0; step < 10; ++step) {
      Deliver(Spdu(2, STK_STATE_RUNNING));
      RunSteps(1);
    }
    // Member 2 handed back in a degrade that member 3 missed.
    Deliver(list_of_member_1(Local().InfoSyncSeriNum + 1, 2));
    EXPECT_EQ(Global().StandbyMasterStackId, 2U) << "a hand-over back";
    Deliver(Spdu(1, STK_STATE_RUNNING));
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(1));
    EXPECT_THAT(Reboots(), IsEmpty());
  }
}

// A member that took a degrade sends it on again, the way it went, at its next step and at each step after until a
// hello of the new master reaches it: a copy lost beyond it, or the one copy of a master that sends it once, would
// leave the members there without the hand-over. The new master hears no hello of its own and sends it on once.
TEST_F(ElectionTest, AMemberThatTookADegradeSendsItOnAgainUntilItHearsTheNewMaster) {
  struct Case {
    const char* What;
    u32 Own;
    u32 StepsBeforeHello;
    u32 SentAgain;
  };
  for (const Case c : {Case{"the new master", 2, 3, 1},
                       {"a slave that hears the new master at once", 3, 0, 1},
                       {"a slave that hears the new master three steps on", 3, 3, 3}}) {
    Join(c.Own, 3, 1, 2);
    Deliver(Degrade(1, 2, 5));
    ASSERT_EQ(Global().ActiveMasterMac, MacOf(2)) << c.What;
    around_.Packets.clear();
    if (c.StepsBeforeHello == 0) Deliver(Spdu(2, STK_STATE_RUNNING));
    RunSteps(c.StepsBeforeHello == 0 ? 1 : c.StepsBeforeHello);
    if (c.StepsBeforeHello != 0) Deliver(Spdu(2, STK_STATE_RUNNING));
    RunSteps(3);
    const auto again = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade, 2);
    ASSERT_EQ(again.size(), c.SentAgain) << c.What;
    EXPECT_EQ(again[0].SeqNo, 5U) << c.What;
    EXPECT_EQ(again[0].MasterMac, MacOf(1)) << c.What;
    EXPECT_EQ(again[0].StandbyMac, MacOf(2)) << c.What;
    EXPECT_THAT(Sent(kProPktMasterDegrade, 1), IsEmpty()) << c.What << ": back to the old master";
  }
}

// Member 3 took the degrade from member 1 to member 2 and has not heard member 2 yet. A standby sends no hellos and
// designates no standby: a hello of member 1 numbered past the last that member 3 took from it, or a designation of
// its, was sent by a master again, as when member 2 handed the stack straight back, and member 3 sends the degrade on
// no more. A copy of member 1's last hello from before the degrade, come the long way round, says nothing of that.
TEST_F(ElectionTest, AMemberSendsOnNoDegradeOnceTheOldMasterRunsAsMasterAgain) {
  struct Case {
    const char* What;
    u32 HelloSerial;  // of the hello of member 1 that comes after the degrade; 0 for a designation instead
    u32 SentAgain;
  };
  for (const Case c : {Case{"a copy of the last hello before the degrade", 10, 2},
                       {"a hello sent after the degrade", 11, 0},
                       {"a designation", 0, 0}}) {
    Join(3, 3, 1, 2);
    STK_PRO_SPDU_S hello = Spdu(1, STK_STATE_RUNNING);
    hello.Ctrl.SerialNumber = 10;
    Deliver(hello);
    Deliver(Degrade(1, 2, 5));
    ASSERT_EQ(Global().ActiveMasterMac, MacOf(2)) << c.What;
    around_.Packets.clear();
    if (c.HelloSerial != 0) {
      hello.Ctrl.SerialNumber = c.HelloSerial;
      Deliver(hello);
    } else {
      Deliver(Designation(pro::kDesignate, 3, MacOf(3)));
    }
    RunSteps(2);
    EXPECT_EQ(Sent(kProPktMasterDegrade, 2).size(), c.SentAgain) << c.What;
  }
}

// Member 1 has started again since this member took degrades numbered up to 3, and numbers its own from 0. The
// standby that it names takes its degrade all the same, and so does a slave that counts that standby, which passes it
// on to the members behind it; a degrade of another master, or one that names another member, keeps to the number.
TEST_F(ElectionTest, AMemberTakesADegradeOfItsMasterToItsStandbyNumberedBelowItsOwn) {
  struct Case {
    const char* What;
    u32 Own;
    u32 Sender;
    u32 Addressee;
    u32 MasterAfter;
  };
  for (const Case c : {Case{"the standby that it names", 2, 1, 2, 2},
                       {"the standby, from another master", 2, 4, 2, 1},
                       {"the standby, naming another member", 2, 1, 3, 1},
                       {"a slave that counts that standby", 3, 1, 2, 2},
                       {"a slave, from another master", 3, 4, 2, 1},
                       {"a slave, naming another member", 3, 1, 4, 1}}) {
    Join(c.Own, 4, 1, 2);
    Info().MasterDegradePktSeq = 3;
    Deliver(Degrade(c.Sender, c.Addressee, 1));
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(c.MasterAfter)) << c.What;
    EXPECT_EQ(pro::IsMaster(), c.MasterAfter == c.Own) << c.What;
    EXPECT_EQ(Info().MasterDegradePktSeq, c.MasterAfter == c.Own ? 4U : 3U) << c.What << ": it only grows";
    if (c.Own == 3) {
      EXPECT_EQ(Sent(kProPktMasterDegrade, 2).size(), c.MasterAfter == 2 ? 1U : 0U) << c.What << ": passed on";
    }
  }
}

// Member 3 took the hand-over from member 2 to member 1 numbered 4, from which both number on. A degrade of either
// numbered no higher is a copy of that hand-over or of an earlier one, come late, and member 3 stays with member 1;
// once it has taken member 1 as its master from a hello, after member 1 started again and took over on losing member
// 2, it knows nothing of member 1's numbering and follows its degrade to member 2 whatever its number.
TEST_F(ElectionTest, ASlaveTakesNoDegradeFromBeforeTheHandOverItTookLast) {
  struct Case {
    const char* What;
    u32 Sender;
    u32 Addressee;
    u32 Seq;
    u32 MasterAfter;
  };
  for (const Case c : {Case{"an earlier hand-over to member 2", 1, 2, 2, 1},
                       {"numbered as the hand-over taken", 1, 2, 4, 1},
                       {"a copy of the hand-over taken", 2, 1, 4, 1},
                       {"a later hand-over", 1, 2, 5, 2}}) {
    Join(3, 4, 2, 1);
    Deliver(Degrade(2, 1, 4));
    ASSERT_EQ(Global().ActiveMasterMac, MacOf(1)) << c.What;
    ASSERT_EQ(Global().StandbyMasterMac, MacOf(2)) << c.What;
    Deliver(Degrade(c.Sender, c.Addressee, c.Seq));
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(c.MasterAfter)) << c.What;
  }
  // Member 2 has started again meanwhile and is standby: member 1 is lost, member 3 follows member 2 on its hello, and
  // member 2 names member 1, back again, its standby.
  Join(3, 4, 2, 1);
  Deliver(Degrade(2, 1, 4));
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
  Deliver(Spdu(2, STK_STATE_RUNNING));
  ASSERT_EQ(Global().ActiveMasterMac, MacOf(2));
  pro::RecordStandby(Global(), 1, 0, MacOf(1));
  Deliver(Degrade(2, 1, 1));
  EXPECT_EQ(Global().ActiveMasterMac, MacOf(1));
}

// Member 2 took a degrade numbered 4 from member 1 and handed the stack back to it in a later one, which member 1 took
// and numbers on from. A slave that has heard no master since may still send on copies of that hand-over or of an
// earlier one: none makes member 2 master beside member 1, and a degrade that member 1 numbers past the hand-back does.
TEST_F(ElectionTest, TheStandbyTakesNoDegradeFromBeforeItHandedTheStackToItsMaster) {
  struct Case {
    const char* What;
    u32 PastHandBack;  // how far past the hand-back's number, or 0 for the number given
    u32 Seq;
    bool Takes;
  };
  for (const Case c : {Case{"an earlier hand-over", 0, 2, false},
                       {"the hand-over taken", 0, 4, false},
                       {"numbered as the hand-back", 1, 0, false},
                       {"a later hand-over", 2, 0, true}}) {
    Join(2, 3, 1, 2);
    Info().MasterDegradePktSeq = 3;
    Deliver(Degrade(1, 2, 4));
    ASSERT_TRUE(pro::IsMaster()) << c.What;
    SwitchOver();
    ASSERT_TRUE(pro::IsStandby()) << c.What;
    const u32 hand_back = Sent<STK_PRO_MASTER_DEGRADE_PKT_S>(kProPktMasterDegrade).at(0).SeqNo;
    ASSERT_GT(hand_back, 4U) << c.What;
    Deliver(Degrade(1, 2, c.PastHandBack == 0 ? c.Seq : hand_back + c.PastHandBack - 1));
    EXPECT_EQ(pro::IsMaster(), c.Takes) << c.What;
    EXPECT_EQ(Global().ActiveMasterMac, MacOf(c.Takes ? 2 : 1)) << c.What;
  }
}

// Member 3, still joining, took the degrade from member 1 to member 2, and both went before it heard member 2 as
// master: it elects again once its silence runs out. Member 2 may have started again since, under another ID, and
// member 1 be gone or renumbered: the hand-over belongs to the stack that member 3 left. Running under member 2 again,
// member 3 sends that degrade on no more.
TEST_F(ElectionTest, AMemberThatElectsAgainSendsOnNoDegradeOfTheStackItLeft) {
  Join(3, 3, 1, 2);
  Local().State = STK_STATE_COLLECTING;
  Local().Assigned = 0;
  Deliver(Degrade(1, 2, 5));
  ASSERT_EQ(Global().ActiveMasterMac, MacOf(2));
  RunSteps(51);
  ASSERT_TRUE(pro::IsMaster());
  ASSERT_EQ(Local().State, STK_STATE_ELECTING);
  Join(3, 3, 2);
  RunSteps(3);
  EXPECT_THAT(Sent(kProPktMasterDegrade, 1), IsEmpty());
  EXPECT_THAT(Sent(kProPktMasterDegrade, 2), IsEmpty());
}

// Member 3 missed the first copy of the degrade and took member 2's list, which marks member 1, its master, standby.
// A later copy of the degrade still makes member 2, its addressee, the master.
TEST_F(ElectionTest, ALateCopyOfTheDegradeFollowsItsAddresseeAfterTheNewMastersList) {
  Join(3, 3, 1, 2);
  auto sync = From<STK_PRO_INFO_SYN_PKT_S>(2, kProPktInfoSyn);
  sync.Ctrl.SerialNumber = 2;
  for (const u32 id : Numbers(1, 3)) sync.Members[id - 1] = Member(id);
  sync.Members[2 - 1].LocalRole = STK_ROLE_MASTER;
  sync.Members[1 - 1].LocalRole = STK_ROLE_STANDBY;
  Deliver(sync);
  ASSERT_EQ(Global().ActiveMasterStackId, 1U);
  ASSERT_EQ(Global().StandbyMasterStackId, 1U);
  auto degrade = Degrade(1, 2);
  degrade.Ctrl.DestMember = 2;
  Deliver(degrade);
  EXPECT_EQ(Global().ActiveMasterStackId, 2U);
  EXPECT_EQ(Global().ActiveMasterMac, MacOf(2));
  EXPECT_EQ(Global().StandbyMasterStackId, 1U);
  EXPECT_EQ(Global().PreActiveMasterStackId, 1U);
}

TEST_F(ElectionTest, ADegradeNeverChangesASlavesOwnRole) {
  Join(3, 3, 1);  // it knows no standby
  for (const u32 illegal_id : {0, 17}) {
    auto degrade = Degrade(1, 2, 100);
    degrade.StackId = illegal_id;
    EXPECT_EQ(Deliver(degrade), kOk);
  }
  EXPECT_EQ(Info().MasterDegradePktSeq, 0U);

  Deliver(Degrade(1, 2));
  Deliver(Degrade(1, 2));  // from the other side of the ring, or the old master's repeat
  EXPECT_TRUE(pro::IsSlave());
  EXPECT_EQ(Global().StandbyMasterStackId, 1U);
  // Passed on for the members beyond that missed the first copy, but not taken again.
  EXPECT_EQ(Sent(kProPktMasterDegrade, 2).size(), 2U);
  Deliver(Degrade(4, 2, 1));  // another master's of that number
  EXPECT_EQ(Sent(kProPktMasterDegrade, 2).size(), 2U);
}

// Member 3 knows no standby: it took no members' list that names one. It follows a degrade of its master to the
// member that the degrade is addressed to. When that is member 3 itself, whose designation never reached it, it is
// no standby and takes no master from the degrade: only the old master, now standby, is recorded.
TEST_F(ElectionTest, ASlaveThatKnowsNoStandbyFollowsADegradeToItsAddressee) {
  struct Case {
    const char* What;
    u32 Addressee;
    u32 MasterAfter;
  };
  for (const Case c : {
           Case{"another member", 2, 2},
           {"this member, never designated", 3, 0},
       }) {
    Join(3, 4, 1);
    auto degrade = Degrade(1, c.Addressee);
    degrade.Ctrl.DestMember = c.Addressee;
    Deliver(degrade);
    EXPECT_TRUE(pro::IsSlave()) << c.What;
    EXPECT_EQ(Global().ActiveMasterStackId, c.MasterAfter) << c.What;
    EXPECT_NE(Global().ActiveMasterMac, Local().Mac) << c.What;
    EXPECT_EQ(Global().StandbyMasterStackId, 1U) << c.What;
    EXPECT_EQ(Global().StandbyMasterMac, MacOf(1)) << c.What;
    EXPECT_EQ(STK_PRO_GetBoardStkRole(3), u32{STK_ROLE_SLAVE}) << c.What;
  }
}

TEST_F(ElectionTest, AMasterChangeNoticeEndsAtItsSender) {
  Join(1, 3, 1);
  STK_PRO_NotifyMasterChange();
  auto notice = Sent<STK_PRO_MASTER_CHANGE_PKT_S>(kProPktMasterChange).at(0);
  notice.Ctrl.RecvStackPort = notice.Ctrl.RecvPortState = 1;
  around_.Packets.clear();
  Deliver(notice);
  EXPECT_THAT(around_.Packets, IsEmpty());

  Join(2, 3, 1);
  Deliver(notice);
  EXPECT_EQ(Sent(kProPktMasterChange, 2).size(), 1U);
}

TEST_F(ElectionTest, ASlaveRecordsRelaysAndAcknowledgesAValidDesignation) {
  Join(3, 3, 1);
  auto designation = Designation(pro::kDesignate, 2, MacOf(2));
  designation.Mac = Mac::Broadcast();
  Deliver(designation);
  EXPECT_THAT(around_.Packets, IsEmpty());

  Deliver(Designation(pro::kDesignate, 2, MacOf(2)));
  EXPECT_TRUE(pro::IsSlave());
  EXPECT_EQ(Global().StandbyMasterMac, MacOf(2));
  EXPECT_EQ(Member(2).LocalRole, STK_ROLE_STANDBY);
  EXPECT_EQ(Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate, 2).at(0).IsAck, pro::kDesignate);
  const auto ack = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate).at(0);
  EXPECT_EQ(ack.IsAck, pro::kDesignateAck);
  EXPECT_EQ(ack.StackId, 3U);
  EXPECT_EQ(ack.Ctrl.DestMac, MacOf(1));
}

// A stack next to this one designates its standby through a link that joins them for a while: it is relayed, but this
// member neither counts that standby as its own nor becomes one, nor takes its upgrade delay.
TEST_F(ElectionTest, ASlaveTakesADesignationOnlyFromItsOwnMaster) {
  Join(3, 3, 1, 2);
  for (const u32 named : {5U, 3U}) {
    auto designation = Designation(pro::kDesignate, named, MacOf(named));
    designation.Ctrl.SrcMac = MacOf(4);
    designation.IsDelayVote = 1;
    Deliver(designation);
    EXPECT_EQ(Sent(kProPktStandbyDesignate, 2).size(), 1U) << named;
    around_.Packets.clear();
  }
  EXPECT_EQ(g_ulIsIssuState, 0U);
  EXPECT_TRUE(pro::IsSlave());
  EXPECT_EQ(Global().StandbyMasterStackId, 2U);
  EXPECT_EQ(Global().StandbyMasterMac, MacOf(2));
  EXPECT_THAT(Sent(kProPktStandbyDesignate), IsEmpty());

  // The other main board of this chassis passes the designation on under its own address.
  auto from_peer_board = Designation(pro::kDesignate, 5, MacOf(5));
  from_peer_board.Ctrl.Flag = pro::kInChassisFlag;
  from_peer_board.Ctrl.SrcMac = MacOf(9);
  Deliver(from_peer_board);
  EXPECT_EQ(Global().StandbyMasterStackId, 5U);

  Deliver(Designation(pro::kDesignate, 3, MacOf(3)));
  EXPECT_TRUE(pro::IsStandby());
  EXPECT_EQ(Global().StandbyMasterStackId, 3U);
}

// Member 3 has counted its master lost, whose hellos and designations still reach it: only the standby brings it a
// master back. Named standby by the lost master, it would take over beside it once their silence ran out.
TEST_F(ElectionTest, ASlaveThatCountedItsMasterLostTakesNoDesignationFromIt) {
  Join(3, 4, 1, 2);
  Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lcm::AloneList{1, {1}});
  ASSERT_EQ(Global().ActiveMasterStackId, 0U);
  for (const u32 named : {3U, 4U}) {
    Deliver(Designation(pro::kDesignate, named, MacOf(named)));
    EXPECT_TRUE(pro::IsSlave()) << named;
    EXPECT_EQ(Global().StandbyMasterStackId, 2U) << named;
  }
  EXPECT_EQ(Sent(kProPktStandbyDesignate, 2).size(), 2U) << "relayed";
  EXPECT_THAT(Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate, 1), IsEmpty()) << "acknowledged";
}

// Member 2 became standby in a hand-over that its standby, member 1, missed: member 1 took over when its hellos stayed
// away, and designates by rank. Member 2 gives the role up for the standby that its master names, and only for that.
TEST_F(ElectionTest, AStandbyThatItsMasterPassesOverBecomesASlave) {
  Join(2, 3, 1, 2);
  auto from_another_stack = Designation(pro::kDesignate, 3, MacOf(3));
  from_another_stack.Ctrl.SrcMac = MacOf(4);
  Deliver(from_another_stack);
  EXPECT_TRUE(pro::IsStandby());
  EXPECT_EQ(Global().StandbyMasterStackId, 2U);

  Deliver(Designation(pro::kDesignate, 3, MacOf(3)));
  EXPECT_TRUE(pro::IsSlave());
  EXPECT_EQ(Member(2).LocalRole, STK_ROLE_SLAVE);
  EXPECT_EQ(Member(3).LocalRole, STK_ROLE_STANDBY);
  EXPECT_EQ(Global().StandbyMasterStackId, 3U);
  EXPECT_TRUE(test::Logged("The master designates another standby and the local device becomes slave."));
  EXPECT_THAT(test::LogText(log::kKeyStream),
              HasSubstr(": The master designates another standby and the local device becomes slave. "
                        "(device/slot=2/0, standby=3)\r\n\r\n"));
  const auto ack = Sent<STK_PRO_STANDBY_DESIGNATE_PKT_S>(kProPktStandbyDesignate).at(0);
  EXPECT_EQ(ack.IsAck, pro::kDesignateAck);
  EXPECT_EQ(ack.StackId, 2U);

  // As a slave it lets its master's silence reset it, as every slave does, and leaves the take-over to the standby.
  RunSteps(61);
  EXPECT_THAT(Reboots(), ElementsAre(kRebootLostMasterAndStandby));
  EXPECT_TRUE(pro::IsSlave());
}

}  // namespace
}  // namespace swarm
