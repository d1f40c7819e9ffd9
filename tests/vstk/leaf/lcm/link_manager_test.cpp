#include "base/model.h"
#include "base/packet.h"
#include "lcm/queues.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/os/queue.h"
#include "support/switch.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/channels.h"
#include "vstk/leaf/lcm/nego/device_mode.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/queues.h"
#include "vstk/leaf/lcm/start_up.h"
#include "vstk/leaf/lcm/thread.h"
#include "vstk/leaf/lcm/timer.h"
#include "vstk/leaf/leaf_records.h"

namespace swarm::leaf {
namespace {

class LeafLinkManager : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PowerOn({.DeviceType = kDeviceZA2410DO});
    test::LoadIdentity();
    g_stGlobalPort = {4, {test::StackPort(0), test::StackPort(1), test::StackPort(2), test::StackPort(3)}};
  }

  static LogicPort& Build() {
    EXPECT_EQ(VSTK_RMLCM_GlobalVarInit(), kOk);
    EXPECT_EQ(VSTK_RMLCM_ChanelGlobalVarInit(), kOk);
    return LogicPortAt(*VSTK_RMLCM_GetLCMLocalInfo(), 1);
  }
};

TEST_F(LeafLinkManager, FreedRecordsStayReadableAndRebuildsReuseThem) {
  void (*const frees[])() = {
      [] { VSTK_RMLCM_GlobalVarFree(); },
      [] { VSTK_RMLCM_FreeChanelGlobalVar(); },
      [] { VSTK_RMLCM_FreeAllMemPort(); },
  };
  for (const auto release : frees) {
    const Member* held = Build().MemberHead;
    ASSERT_NE(held, nullptr);
    release();
    EXPECT_EQ(VSTK_RMLCM_GetLCMLocalInfo(), nullptr);
    EXPECT_EQ(held->PanelPort, test::StackPort(0));
  }

  // Abandoned members would exhaust their pool well within this many rounds.
  for (u32 round : Numbers(1, 2 * kMaxMemberPorts)) {
    const LogicPort& port = Build();
    ASSERT_EQ(VSTK_RMLCM_ChanelGlobalVarInit(), kOk) << round;
    if (round % 2 == 0) continue;
    VSTK_RMLCM_FreeMemPort(PanelPort(test::StackPort(0)).Type());
    EXPECT_EQ(port.MemberHead, nullptr);
  }
}

TEST_F(LeafLinkManager, SilentMemberIsReportedAfterTheDetectTimeAndDroppedAfterTwice) {
  MakeLeaf();
  const Member& silent = AddUpMember(1, test::StackPort(0), 1);
  Member& healthy = AddUpMember(1, test::StackPort(1), 1);
  ParentOf(1).DetectTime = kMaxDetectTime + 1;  // out of range: the default applies
  for (u32 period : Numbers(1, 81)) {
    healthy.DetectTimerCount = healthy.AckTimerOut = 0;
    VSTK_RMLCM_TimeOutCheck();
    EXPECT_EQ(test::TimesLogged("Member link is abnormal") != 0, period > 40) << period;
    EXPECT_EQ(IsProUp(silent), period <= 80) << period;
  }
  EXPECT_TRUE(IsProUp(healthy));
}

TEST_F(LeafLinkManager, PassDrainsEveryQueueDespiteBadMessages) {
  Build();
  ASSERT_EQ(VSTK_RMLCM_CreateMsgQue(), kOk);
  for (u32 tick = 0; tick < 11; ++tick) {
    pub::PostExact(g_stRMLCMResInfo.TimerQueId, STK_TLV_HEAD_S{pub::kLcmTick, 0}, pub::kWakeNobody);
  }
  for (u32 type : {26U, 3U}) pub::PostExact(g_stRMLCMResInfo.PktQueId, STK_TLV_HEAD_S{type, 0}, pub::kWakeNobody);
  pub::PostExact(g_stRMLCMResInfo.MsgQueId, STK_TLV_HEAD_S{23, 0}, pub::kWakeNobody);
  pub::PostExact(STK_LCM_GetMsgThreadQueueID(), STK_MSG_HEAD_S::For(3, 10, 16), pub::kWakeNobody);

  pub::ReceiveBuffer buffer{};
  u32 monitor = 0;
  EXPECT_EQ(VSTK_RMLCM_ProcNegoMsgEntry(&buffer.Message, 3, &monitor), kFailed);
  EXPECT_EQ(VSTK_RMLCM_ProcMsgEntry(&buffer.Message, sizeof(buffer.Message), &monitor), kOk);
  EXPECT_TRUE(test::Logged("One time receive 11 RMLCM timer messages."));
  EXPECT_TRUE(test::Logged("LCM packet type error, PacketType: 26"));
  EXPECT_TRUE(test::Logged("pro-state is not up. (PacketType=3,"));
  EXPECT_TRUE(test::Logged("Invalid message type(23)"));
  EXPECT_TRUE(test::Logged("RMLCM msg type error. (MsgType = 10)"));
}

TEST_F(LeafLinkManager, AStoppedNegotiationGivesThePortsBack) {
  g_stDevRunState.DevRunMode = STK_RUNNING_STATE_TYPE_UNKNOWN;
  STK_SetDevNegoState(STK_DEV_NEGO_STATE_WAIT);
  ASSERT_EQ(VSTK_RMLCM_StartNegotiation(), kOk);
  EXPECT_EQ(standin::Settings().EthernetTrunks.size(), 2U);
  EXPECT_TRUE(standin::TableOf(test::ChipPortOf(test::StackPort(0))).StpBlocked);

  ASSERT_EQ(VSTK_LCM_StopNegotiation(), kOk);
  EXPECT_EQ(VSTK_RMLCM_GetLeafNegoState(), VSTK_LEAF_NEGO_TIMEOUT);
  EXPECT_EQ(VSTK_RMLCM_GetLCMLocalInfo(), nullptr);
  EXPECT_TRUE(standin::Settings().EthernetTrunks.empty());
  EXPECT_EQ(test::TimesLogged("Send port type change to XE mode"), 4U);

  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindLeaf);
  ASSERT_EQ(VSTK_RMLCM_PortInit(), kOk);
  ASSERT_NE(VSTK_RMLCM_GetLCMLocalInfo(), nullptr);
  EXPECT_EQ(LogicPortAt(*VSTK_RMLCM_GetLCMLocalInfo(), 1).MemberNum, 4U);
}

}  // namespace
}  // namespace swarm::leaf
