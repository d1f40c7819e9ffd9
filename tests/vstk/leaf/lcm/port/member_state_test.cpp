/*
 * Exercises what follows when a leaf's uplink members change state: trunk membership, the choice
 * of sending port, flood blocking, cabling alarms, board announcements and the relay of neighbour
 * news between parents. Tests that need the chip and the records to agree bring members up with
 * Connect, while those that judge records alone use AddUpMember, which touches no chip. Several
 * outcomes depend on counters kept between calls, so the order and number of calls are part of
 * what is checked.
 */
#include <array>

#include "lcm/link/neighbour_report.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/detect/parent_relay.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/leaf/lcm/port/board_neighbour.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port/dual_chip_alarm.h"
#include "vstk/leaf/lcm/port/flood_block.h"
#include "vstk/leaf/lcm/port/sending_port.h"
#include "vstk/leaf/lcm/timer.h"
#include "vstk/leaf/uplink_fixture.h"

namespace swarm::leaf {
namespace {

using ::testing::ElementsAre;
using LeafMembers = UplinkTest;

// A block and a port reported down by the parent have the same effect: the member leaves the outer
// trunk and its report goes down, while its protocol state stays up.
TEST_F(LeafMembers, ParentThatBlocksOrDropsItsPortTakesTheReportDown) {
  Boot(kDeviceZA2410DO);
  Member& blocked = Connect(0, 1);
  Member& dropped = Connect(1, 1);
  VSTK_DETECT_PKT_S request = Request(1, blocked);
  request.Body.BlockState = kBlocked;
  VSTK_RMLCM_PortStateChg(&request, &blocked);
  EXPECT_THAT(standin::TrunkMembers(vstk::kOuterTrunk), ElementsAre(ChipPort(1)));

  // The request is built afresh so that the block set for the first member does not carry over.
  request = Request(1, dropped);
  request.Ctrl.SendPortState = kPortDown;
  VSTK_RMLCM_PortStateChg(&request, &dropped);
  EXPECT_THAT(standin::TrunkMembers(vstk::kOuterTrunk), ::testing::IsEmpty());
  for (const Member* member : {&blocked, &dropped}) {
    EXPECT_TRUE(IsProUp(*member));
    EXPECT_FALSE(IsReportedUp(*member));
  }
}

TEST_F(LeafMembers, HalfUpMemberGoesDownWithoutTheChip) {
  Boot(kDeviceZA2410DO);
  Member& member = AddUpMember(1, Port(0), 1);
  // Protocol up but reported down, with no neighbour recorded, is the half-up state under test.
  member.ReportState = kReportedDown;
  local->NbrExist[0] = 0;
  // The call returns kFailed, yet the records are still taken down and the domain is dropped.
  EXPECT_EQ(VSTK_RMLCM_MemPortDownProc(&member, 1), kFailed);
  EXPECT_FALSE(IsProUp(member));
  EXPECT_EQ(LogicPortAt(*local, 1).ProState, kPortDown);
  EXPECT_EQ(local->DomainId, kNoDomain);
  // The member was never put in a trunk, so the chip must not be asked to remove it.
  EXPECT_EQ(standin::Calls("FE_XGS_STK_TrunkDelPort"), 0U);
}

TEST_F(LeafMembers, ShutdownBlocksThePortAndMakesItWait) {
  Boot(kDeviceZA2410DO);
  Member& member = Connect(0, 1);
  // A second member keeps the logic port up, so the count falls from 2 to 1 rather than to
  // nothing.
  Connect(1, 1);
  PortCommand command{Port(0)};
  ASSERT_EQ(VSTK_RMLCM_RecvShutdownPort(&command), kOk);
  EXPECT_TRUE(standin::TableOf(test::ChipPortOf(Port(0))).StpBlocked);
  EXPECT_EQ(member.PortWaitTime, kWaitAfterShutdown);
  EXPECT_EQ(LogicPortAt(*local, 1).ProUpMemberNum, 1U);
  // Port(2) has no member record, so the command is refused.
  command.PanelPort = Port(2);
  EXPECT_EQ(VSTK_RMLCM_RecvShutdownPort(&command), kFailed);
}

// The choice is sticky: a chosen port is left when it falls silent, but a former one that recovers
// does not win it back.
TEST_F(LeafMembers, SendingPortStaysWhileHealthy) {
  Boot(kDeviceZA2410DO);
  Member* members[] = {&AddUpMember(1, Port(0), 1), &AddUpMember(1, Port(1), 1), &AddUpMember(1, Port(2), 1)};
  // Each call is a fresh query, but the choice remembered in the records carries over from the
  // previous one.
  const auto chosen = [] {
    STK_PANEL_PORT port = 0;
    EXPECT_EQ(VSTK_RMLCM_GetPortByDestSlot(1, &port), kOk);
    return port;
  };
  EXPECT_EQ(chosen(), Port(2));
  // A silence of 6 is enough to move the choice from Port(2) to Port(1).
  members[2]->DetectTimerCount = 6;
  EXPECT_EQ(chosen(), Port(1));
  members[2]->DetectTimerCount = 0;
  EXPECT_EQ(chosen(), Port(1));

  // Now no member is healthy. Port(1) has CRC errors, while the others have waited 20 and 6 for an
  // acknowledgement.
  members[0]->AckTimerOut = 20;
  members[1]->CrcErrStat.CrcState = 8;
  members[2]->AckTimerOut = 6;
  EXPECT_EQ(chosen(), Port(1)) << "CRC errors weigh less than silence";
  // With Port(1) out, the shorter wait wins: 6 on Port(2) against 20 on Port(0).
  members[1]->ProState = kPortDown;
  EXPECT_EQ(chosen(), Port(2));

  for (Member* member : members) member->ProState = kPortDown;
  STK_PANEL_PORT port = 0;
  EXPECT_EQ(VSTK_RMLCM_GetPortByDestSlot(1, &port), kNoPortToSlot);
}

TEST_F(LeafMembers, FloodBlockIsNeededAcrossPairs) {
  Boot(kDeviceZI3955DO);
  // Ports 1 and 2 form one pair, 3 and 4 the other. Uplinks 1 and 3 touch both pairs, which gives
  // 1, and a further uplink 2 does not alter that; with uplink 5 beside 1 and 3 the result is 0
  // again.
  const std::pair<std::vector<u32>, u32> cases[] = {{{1}, 0},    {{1, 2}, 0},    {{3, 4}, 0},
                                                    {{1, 3}, 1}, {{1, 2, 3}, 1}, {{1, 3, 5}, 0}};
  for (const auto& [numbers, expected] : cases) {
    // New records for each case, or the members of earlier cases would still count.
    MakeLeaf();
    for (u32 number : numbers) AddUpMember(1, Uplink(number), 1);
    EXPECT_EQ(VSTK_RMLCM_FloodBlockCheck(), expected) << ::testing::PrintToString(numbers);
  }
}

TEST_F(LeafMembers, CablingAlarmWaitsBeforeItIsRaisedAndCleared) {
  Boot(kDeviceZI3955DO);
  for (u32 number : {1, 2}) AddUpMember(1, Uplink(number), 1);
  AddUpMember(2, Uplink(3), 2);
  // One pass runs the raising check and then the clearing check. The wait counters live in the
  // records, so successive calls of evaluate add up.
  const auto evaluate = [this](u32 times) {
    while (times-- > 0) {
      VSTK_RMLCM_DoubleChipsAlarm();
      VSTK_RMLCM_DoubleChipsAlarmResume();
    }
    const auto& alarms = local->DualChipAlarm;
    return std::array{alarms[kAlarmPorts1And2].Raised, alarms[kAlarmPorts3And4].Raised, alarms[kAlarmAllPorts].Raised};
  };
  // Ports 1 and 2 both lead to parent 1. Sixty passes raise nothing and the 61st raises the alarm.
  EXPECT_THAT(evaluate(60), ElementsAre(0, 0, 0));
  EXPECT_THAT(evaluate(1), ElementsAre(1, 0, 0));
  EXPECT_TRUE(test::Logged("[INFO]       : [First]In the dual-homing network, 10GE Port 1 and 10GE Port 2 on the"));

  // Port 4 joins port 3 toward parent 2, so the cabling now matches the all-ports alarm instead.
  // The pair alarm holds for 10 passes and clears on the 11th.
  AddUpMember(2, Uplink(4), 2);
  EXPECT_THAT(evaluate(10), ElementsAre(1, 0, 0));
  EXPECT_THAT(evaluate(1), ElementsAre(0, 0, 0));
  // These 50 passes follow the 10 and 1 above: 61 since port 4 was added, the same wait as for the
  // first alarm.
  EXPECT_THAT(evaluate(50), ElementsAre(0, 0, 1));
  LogicPortAt(*local, 2).ProState = kPortDown;
  EXPECT_THAT(evaluate(11), ElementsAre(0, 0, 0));

  // Each line carries its alarm's own text; the all-ports alarm words the echo of its first resume as a clearing.
  constexpr std::string_view kPair =
      "In the dual-homing network, 10GE Port 1 and 10GE Port 2 on the dual-chip leaf "
      "switch are connected to a spine switch.\r\n";
  constexpr std::string_view kAll =
      "In the dual-homing network, 10GE Port 1 and 10GE Port 2 are connected to a spine "
      "switch;10GE Port 3 and 10GE Port 4 are connected to a spine switch.\r\n";
  // Head and text are joined before the search, so a line with the right head but another alarm's
  // text is not counted.
  const auto times = [](std::string_view head, std::string_view text) {
    return test::TimesLogged(std::string(head) + std::string(text));
  };
  for (const std::string_view text : {kPair, kAll}) {
    EXPECT_EQ(times("[INFO][LCM]  : [First]", text), 1U) << text;
    EXPECT_EQ(times("[INFO]       : [First]", text), 1U) << text;
    EXPECT_EQ(times("[INFO][LCM]  : [Alarm]", text), 1U) << text;
    EXPECT_EQ(times("[INFO][LCM]  : [First Resume]", text), 1U) << text;
    EXPECT_EQ(times("[INFO][LCM]  : [Alarm Resume]", text), 1U) << text;
  }
  EXPECT_EQ(times("[INFO]       : [First Resume]", kPair), 1U);
  EXPECT_EQ(times("[INFO]       : [Alarm Resume]", kPair), 0U);
  EXPECT_EQ(times("[INFO]       : [First Resume]", kAll), 0U);
  EXPECT_EQ(times("[INFO]       : [Alarm Resume]", kAll), 1U);
}

using TipcCall = std::array<u32, 4>;
// Kept at namespace scope because the hook is a lambda without captures and could not reach a
// local vector.
std::vector<TipcCall> tipc_calls;

TEST_F(LeafMembers, BoardIsAnnouncedOnceAndLostWithItsLastPort) {
  Boot(kDeviceZA2410DO, kParentChassis);
  VSTK_TipcHookFunctionReg([](u32 kind, u32 stack_id, u32 slot, u32 event) {
    tipc_calls.push_back({kind, stack_id, slot, event});
    return kOk;
  });
  const LogicPort& port = LogicPortAt(*local, 1);
  Member* members[] = {&AddUpMember(1, Port(0), 3), &AddUpMember(1, Port(1), 3)};
  const VSTK_DETECT_BODY_S body{};
  // Both members lead to board 3 of stack 2, so the second must not announce the board again.
  for (Member* member : members) {
    VSTK_RMLCM_UpdateBoardNbrInfo(member, 2);
    VSTK_RMLCM_GetBoardNbrInfo(&body, member);
  }
  // Board 3 still has the other member, so this loss succeeds without a call to the hook.
  EXPECT_EQ(VSTK_RMLCM_BoardNbrLostPro(members[0], &port), kOk);
  EXPECT_THAT(tipc_calls, ElementsAre(TipcCall{7, 2, 3, 1}));
  EXPECT_EQ(VSTK_RMLCM_BoardNbrLostPro(members[1], &port), kOk);
  EXPECT_THAT(tipc_calls, ElementsAre(TipcCall{7, 2, 3, 1}, TipcCall{7, 2, 3, 2}));

  // Marks the boards other than 3 as absent, which leaves board 3 as the last one present.
  for (u32 slot : ParentBoards()) local->BoardNbr[slot].NbrAbsent = slot != 3 ? 1 : 0;
  EXPECT_EQ(VSTK_RMLCM_BoardNbrLostPro(members[1], &port), kFailed) << "the last board's loss is deferred";
  EXPECT_EQ(local->BoardNbr[3].LostDelay, 1U);

  // Board 17 is out of range: both functions refuse it and the hook is not called.
  members[0]->PeerPanelPort = PanelPort().WithSlot(17);
  EXPECT_EQ(VSTK_RMLCM_UpdateBoardNbrInfo(members[0], 2), kFailed);
  EXPECT_EQ(VSTK_RMLCM_GetBoardNbrInfo(&body, members[0]), kLcmBadParameter);
  EXPECT_EQ(tipc_calls.size(), 2U);
}

TEST_F(LeafMembers, TheOnlyBoardPresentIsLostAfterFivePeriods) {
  Boot(kDeviceZA2410DO, kParentChassis);
  // Static so that the hook, which captures nothing, can count in it.
  static u32 losses = 0;
  VSTK_TipcHookFunctionReg([](u32, u32, u32, u32) {
    ++losses;
    return 0U;
  });
  for (u32 board : Numbers(2, kParentBoardCount)) local->BoardNbr[board].NbrAbsent = 1;
  EXPECT_EQ(VSTK_RMLCM_BoardNbrLostPro(&AddUpMember(1, Port(0), 1), &LogicPortAt(*local, 1)), kFailed);
  // Periods 1 to 4 stay quiet, the fifth reports the loss, and 6 and 7 prove that it is not
  // reported again.
  for (u32 period : Numbers(1, 7)) {
    VSTK_RMLCM_ProcDelayNbrLost();
    EXPECT_EQ(losses, period < 5 ? 0U : 1U) << period;
  }
}

TEST_F(LeafMembers, NeighbourChangeOfOneParentGoesToTheOther) {
  Boot(kDeviceZA2410DO);
  for (u32 index : {0, 1}) {
    test::LinkUp(Port(index));
    AddUpMember(index + 1, Port(index), index + 1);
  }
  // The news arrives on logic port 2, so it must leave through Port(0), the uplink of logic port
  // 1, and not return to its sender.
  STK_LCM_NBRINFO_PKT_S change{.Ctrl = {.RecvStackPort = 2}, .Body = {.Type = lcm::kNeighbourLost, .StackId = 2}};
  ASSERT_EQ(VSTK_RMLCM_RecvPRNbrChg(&change.Ctrl, kFullLength<decltype(change)>), kOk);
  const auto sent = test::SentPackets(STK_PKT_MODULE_VSTK_LCM, kVstkPktStackNbrInfo);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_THAT(sent[0].Ports, ElementsAre(static_cast<u16>(Port(0))));
  EXPECT_EQ(test::BytesOf(test::As<STK_LCM_NBRINFO_PKT_S>(sent[0].Packet).Body), test::BytesOf(change.Body));
}

}  // namespace
}  // namespace swarm::leaf
