#include "pub/os/timer.h"
#include "vstk/common/packets/line_card_state.h"
#include "vstk/common/packets/link_packet_type.h"
#include "vstk/common/packets/master_alive.h"
#include "vstk/common/packets/port_config.h"
#include "vstk/leaf/lcm/detect/config_sync.h"
#include "vstk/leaf/lcm/detect/master_tracking.h"
#include "vstk/leaf/lcm/detect/neighbour_loss.h"
#include "vstk/leaf/lcm/detect/request.h"
#include "vstk/leaf/lcm/link_packet.h"
#include "vstk/leaf/lcm/timer.h"
#include "vstk/leaf/uplink_fixture.h"

namespace swarm::leaf {
namespace {

class LeafParents : public UplinkTest {
 protected:
  void SetUp() override {
    Boot(kDeviceZA2410DO);
    to_old = &Connect(0, 1);
    to_new = &Connect(1, 2);
    g_stRMLCMLocal.SysMasterMAC = ParentMac(1);
    g_stRMLCMLocal.MasterPriority = 100;
  }

  static VSTK_DETECT_BODY_S RivalMaster(u32 priority) {
    VSTK_DETECT_BODY_S body{};
    body.SysMac = body.SystemMasterMAC = ParentMac(2);
    body.MasterPriority = priority;
    return body;
  }

  // A weaker master shows up on logic port 2, and these senders answer the probes.
  void CheckOldMaster(std::initializer_list<u32> senders) {
    const VSTK_DETECT_BODY_S body = RivalMaster(100);
    ASSERT_EQ(STK_RMLCM_MasterMacCheck(this, &body, to_new), kOk);
    EXPECT_TRUE(standin::TableOf(test::ChipPortOf(Port(1))).StpBlocked);
    for (u32 sender : senders) {
      VSTK_CHECK_MASTER_ALIVE_PKT_S ack{};
      ack.PktType = kVstkPktMasterAliveAck;
      ack.DestMAC = local->Mac;
      ack.SrcMAC = ParentMac(sender);
      VSTK_RMLCM_RecvCheckMasterAliveAck(&ack.Ctrl, sizeof(ack));
    }
    u32 ticks = 0;
    for (; ticks < 20 && VSTK_RMLCM_IsInFastCheckMasterPro() == 1; ++ticks) VSTK_RMLCM_FastCheckMasterPro();
    EXPECT_EQ(ticks, 11U);
  }

  Member* to_old = nullptr;
  Member* to_new = nullptr;
};

TEST_F(LeafParents, TwoAnswersKeepTheOldMaster) {
  CheckOldMaster({1, 1});
  EXPECT_TRUE(IsProUp(*to_old));
  EXPECT_FALSE(IsProUp(*to_new));
  EXPECT_EQ(g_stRMLCMLocal.SysMasterMAC, ParentMac(1));
}

TEST_F(LeafParents, OneAnswerAndAStrangersDoNot) {
  CheckOldMaster({1, 3});
  EXPECT_FALSE(IsProUp(*to_old));
  EXPECT_TRUE(IsProUp(*to_new));
  EXPECT_FALSE(standin::TableOf(test::ChipPortOf(Port(1))).StpBlocked);
  EXPECT_TRUE(g_stRMLCMLocal.SysMasterMAC.IsZero());
}

TEST_F(LeafParents, OnlyABetterMasterTurnsTheOldOneDown) {
  VSTK_DETECT_BODY_S body = RivalMaster(99);
  EXPECT_EQ(VSTK_RMLCM_MasterChgProc(&body), kFailed);
  EXPECT_TRUE(IsProUp(*to_old));
  body = RivalMaster(101);
  EXPECT_EQ(VSTK_RMLCM_MasterChgProc(&body), kOk);
  EXPECT_FALSE(IsProUp(*to_old));
  EXPECT_TRUE(IsProUp(*to_new));
}

TEST_F(LeafParents, LineCardChangeCountsDownTheLogicPortThatHoldsTheMember) {
  VSTK_LC_STATE_CHG_PKT_S request{};
  request.Ctrl.RecvStackPort = 1;
  request.Slot = 2;
  ASSERT_EQ(VSTK_RMLCM_RecvLpuStateChgReq(&request.Ctrl, sizeof(request)), kOk);
  EXPECT_EQ(LogicPortAt(*local, 1).ProUpMemberNum, 1U);
  EXPECT_EQ(LogicPortAt(*local, 2).ProUpMemberNum, 0U);
  EXPECT_EQ(ParentOf(1).ValidFlag, kParentValid);
  EXPECT_NE(ParentOf(2).ValidFlag, kParentValid);
  EXPECT_EQ(to_new->PortWaitTime, kWaitAfterLineCardChange);
}

TEST_F(LeafParents, ConfigSyncProgramsOnlyWhatChanged) {
  VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S sync{};
  sync.Ctrl.RecvStackPort = 2;
  sync.Ctrl.RecvPanelPort = Port(1);
  sync.Body.PacketType = vstk::kPortConfigSync;
  sync.Body.HashType = 3;
  sync.Body.DetectTimeOut = 7;
  ASSERT_EQ(VSTK_RMLCM_RecvLogCfgSync(&sync.Ctrl, sizeof(sync)), kOk);
  EXPECT_EQ(ParentOf(2).DetectTime, 7U);
  EXPECT_EQ(standin::Settings().TrunkHashModes[vstk::SubTrunkOf(2)], 3U);

  test::Forget();
  EXPECT_EQ(VSTK_RMLCM_RecvLogCfgSync(&sync.Ctrl, sizeof(sync)), kOk);
  EXPECT_EQ(standin::Calls("FE_XGS_STK_SetTrunkHashMode"), 0U);
  sync.Ctrl.RecvStackPort = 3;
  EXPECT_EQ(VSTK_RMLCM_RecvLogCfgSync(&sync.Ctrl, sizeof(sync)), kFailed);
}

// A link joins its trunk just before the master designates its standby, and the master hands over within the second in
// which the request's copies go out again: each copy names whom the leaf knows as it leaves, with its CRC, or the
// parent that takes over would refuse it as another stack's leaf's and take the link down.
TEST_F(LeafParents, RequestsSentAgainNameTheParentsKnownWhenTheyLeave) {
  for (const Member* member : {to_old, to_new}) test::LinkUp(member->PanelPort);
  g_stRMLCMLocal.StandByMAC = Mac::Broadcast();
  test::Forget();
  ASSERT_EQ(VSTK_RMLCM_PanelPortSendDetect(to_new->PanelPort, 2, kDetectSendTimes), kOk);
  const auto first = test::SentPackets(STK_PKT_MODULE_VSTK_LCM, kVstkPktDetectReq);
  ASSERT_EQ(first.size(), 1U);
  const u32 index = test::As<VSTK_DETECT_PKT_S>(first.front().Packet).Body.PacketIndex;

  const struct {
    u8 Master;
    u8 Standby;
  } views[] = {{1, 2}, {2, 1}};  // the designation, then the hand-over
  for (const auto& view : views) {
    g_stRMLCMLocal.SysMasterMAC = ParentMac(view.Master);
    g_stRMLCMLocal.StandByMAC = ParentMac(view.Standby);
    test::Forget();
    for (u32 tick = 0; tick < pub::kTicksPerSecond / 2; ++tick) VSTK_RMLCM_TimerProc();
    u32 copies = 0;
    for (const test::SentPacket& sent : test::SentPackets(STK_PKT_MODULE_VSTK_LCM, kVstkPktDetectReq)) {
      const auto copy = test::As<VSTK_DETECT_PKT_S>(sent.Packet);
      if (copy.Body.PanelPort != to_new->PanelPort || copy.Body.PacketIndex != index) continue;
      ++copies;
      EXPECT_EQ(copy.Body.SystemMasterMAC, ParentMac(view.Master)) << &view - views;
      EXPECT_EQ(copy.Body.StandbyMasterMAC, ParentMac(view.Standby)) << &view - views;
      EXPECT_EQ(u32{copy.Crc}, DetectCrc(copy.Body)) << &view - views;
    }
    EXPECT_EQ(copies, 1U) << &view - views;
  }
}

}  // namespace
}  // namespace swarm::leaf
