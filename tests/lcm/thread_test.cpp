/*
 * Drives the link thread's message handling, its dispatch and its periodic work by direct calls,
 * so each test decides how many ticks or packets arrive and when. Queue tests post without waking
 * a thread and then drain once; timer tests pass a tick count straight to the timer handler. Work
 * meant for the protocol's thread stays queued until the test lets that thread take it.
 */
#include "lcm/thread.h"
#include "lcm/board/port_state.h"
#include "lcm/link_fixture.h"
#include "lcm/port/physical_state.h"
#include "lcm/protocol_messages.h"
#include "lcm/queues.h"
#include "lcm/timer.h"
#include "upg/state.h"

namespace swarm {
namespace {

using namespace lcm;

class LinkThread : public LinkFixture {
 protected:
  static constexpr u32 kPatchType = kLcmPktPatch1;

  void SetUp() override { Start(); }

  // With nobody woken, the messages stay queued until Drain, which keeps the counts exact.
  static void Post(i32 queue, u32 type, u32 count) {
    for (u32 i = 0; i < count; ++i) ASSERT_EQ(pub::PostExact(queue, STK_TLV_HEAD_S{type, 0}, pub::kWakeNobody), kOk);
  }

  static u32 Waiting(i32 queue) {
    STK_QUEUE_STAT_S status{};
    EXPECT_EQ(STK_GetMessageQueue(queue, &status), kOk);
    return status.MessageCount;
  }

  static void Drain() {
    pub::ReceiveBuffer buffer{};
    u32 heartbeat = 0;
    STK_LCM_ProcMsgEntry(&buffer.Message, &heartbeat);
  }
};

TEST_F(LinkThread, ADrainServesSevenPacketsATickUpToTwentyTicks) {
  ASSERT_EQ(STK_LcmInitMsgQue(), kOk);
  const i32 packets = STK_LCM_GetPacketThreadQueueID();
  Post(packets, kPatchType, 200);
  // The queue keeps its remainder from step to step: 1 + 14 + 140 = 155 of the 200 packets are
  // served, so it never runs empty and hides a limit. The 25 ticks count as 20, at seven packets
  // each.
  for (const auto& [ticks, served] : {std::pair{0U, 1U}, {2U, 14U}, {25U, 140U}}) {
    const u32 before = Waiting(packets);
    Post(STK_LCM_GetTimerMsgQueueID(), pub::kLcmTick, ticks);
    Drain();
    EXPECT_EQ(before - Waiting(packets), served) << ticks;
  }
  EXPECT_EQ(test::TimesLogged("One time receive 25 LCM timer messages."), 2U);
  EXPECT_EQ(standin::Host().RunningMonitors, 0);
}

TEST_F(LinkThread, DispatchRefusesWhatHasNoHandler) {
  struct Case {
    u32 Type;
    STK_ERRCODE Result;
  };
  for (const auto& [type, result] : {Case{0, kOk}, {7, kFailed}, {56, kOk}, {0xFFFFFFFF, kOk}}) {
    EXPECT_EQ(Dispatch(BarePacket{.Head = {.Type = type}}), result) << type;
  }
  for (const u32 type : {0U, 5U, 9U, 10U, 0xFFFFFFFFU}) {
    STK_PRO_LCM_MSG_S message{type, 0};
    EXPECT_EQ(STK_LCM_MsgRcvPro(&message), kOk);
  }
  // Only type 7 fails and is logged; the other three types return kOk without this line. The
  // protocol messages below differ: each returns kOk although it is logged as an error.
  EXPECT_EQ(test::TimesLogged("err message type."), 1U);
  EXPECT_EQ(test::TimesLogged("LCM msg type error."), 5U);
}

TEST_F(LinkThread, ASyncThatArrivedBeforeItsStackPortCameUpIsDropped) {
  // The packet is built while the stack port is still down, so it carries pro-state 0 and no
  // longer matches once the port is up.
  const PairSync early = SyncFromPeer(kLcmPktTopoSync, 1);
  BringStackPortUp(kStackPort1);
  Dispatch(early);
  EXPECT_TRUE(test::TakePackets(kLcmPktTopoSync).empty());
  EXPECT_TRUE(test::Logged("The pre logic type pro-state 0, now logic pro-state is 1."));
}

TEST_F(LinkThread, ABurstOfTicksRunsOnePeriodAndAfterAStallSendsAHello) {
  test::LinkUp(PortOf(1));
  BringMemberUp(kStackPort1);
  struct Step {
    u32 Ticks;
    u32 Detects;
    size_t Hellos;
  };
  // The ticks add up to 3, 6, 10, 25, 30 and 35. Each step but the first reaches or passes a
  // multiple of five, and the 15 ticks still run one period, not three.
  for (const auto& [ticks, detects, hellos] : {Step{3, 0, 0}, {3, 1, 0}, {4, 1, 1}, {15, 1, 1}, {5, 1, 1}, {5, 1, 0}}) {
    const u32 before = Member(1).DetectSndCnt;
    STK_LCM_TimerPro(ticks);
    EXPECT_EQ(Member(1).DetectSndCnt - before, detects) << ticks;
    EXPECT_EQ(test::TakePackets(kLcmPktHello).size(), hellos) << ticks;
  }
}

// The request is the upgrade's record: the link thread restores the attributes once and has the protocol's thread
// clear it.
TEST_F(LinkThread, PortAttributesAreRestoredThirtySecondsAfterAnUpgrade) {
  g_stUpgradeInfo.ChangePortAttr = 1;
  // A period is five ticks, half a second, so 59 periods stop just short of the thirty seconds and
  // the next one completes them.
  for (u32 period = 1; period < 60; ++period) STK_LCM_TimerPro(5);
  EXPECT_EQ(test::LetProtocolTakeItsMessages(), 0U);
  STK_LCM_TimerPro(5);
  for (u32 period = 0; period < 60; ++period) STK_LCM_TimerPro(5);
  // The request stays set through sixty more periods, yet only one message waits: the link thread
  // remembers that it has restored the attributes.
  EXPECT_EQ(g_stUpgradeInfo.ChangePortAttr, 1U);
  EXPECT_EQ(test::LetProtocolTakeItsMessages(), 1U) << "restored once";
  EXPECT_EQ(g_stUpgradeInfo.ChangePortAttr, 0U);
}

TEST_F(LinkThread, APortThatHearsNothingHasItsTypeForcedOnce) {
  STK_LCM_MEMPORT_S& member = Member(1);
  // The member's own detect counter drives the loop, so the check sees every value from 395 to 429
  // and must act at just one of them.
  for (member.DetectSndCnt = 395; member.DetectSndCnt < 430; ++member.DetectSndCnt) STK_LCM_CheckPortType(&member);
  EXPECT_EQ(test::TimesLogged("need change port type"), 1U);
  EXPECT_EQ(test::StateOf(member.PanelPort).Type, platform::kStackPort);
}

TEST_F(LinkThread, TheBoardSlaveReportsADownOnlyOnceItsLinksHaveSettled) {
  test::PlayControlBoard(test::ControlBoard::kSlave);
  STK_LCM_MEMPORT_S& member = Member(2);
  // After 299 checks a down is still ignored and the member stays up; the 300th check makes the
  // same call take effect and send one report.
  for (u32 check = 1; check < 300; ++check) STK_LCM_PortPhyStateCheck();
  STK_PortStateFromUpToDownProcess(&member, kLocalNet, 1);
  EXPECT_EQ(member.LinkState, kPortUp);

  STK_LCM_PortPhyStateCheck();
  STK_PortStateFromUpToDownProcess(&member, kLocalNet, 1);
  EXPECT_EQ(member.LinkState, kPortDown);
  EXPECT_EQ(member.ReportState, kReportedPhyDown);
  const auto reports = test::TakePackets(kLcmPktPortState);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(test::As<PortStatePacket>(reports[0]).Body.PhyPortStatus, kWentDown);
}

}  // namespace

}  // namespace swarm
