#include "lcm/link/upgrade_hold.h"

#include "base/packet.h"
#include "lcm/link/detect.h"
#include "link_fixture.h"
#include "pro/packet_types.h"
#include "upg/side/side.h"
#include "upg/state.h"

namespace swarm {
namespace {

// Member 2, an old standby in the standby's half whose stack port 1 leads to the old master.
class HoldFromOldMaster : public LinkFixture {
 protected:
  void SetUp() override {
    Start();
    g_stUpgradeInfo = {};
    g_stUpgradeInfo.UpgradeState = 1;
    g_stUpgradeInfo.UpgradeRole = upg::kRoleOldStandby;
    g_stUpgradeInfo.FsmState = STK_UPG_STATE_STANDBY;
    g_stUpgradeInfo.OldMasterMac = kPeerMac;
    upg::SideFollowsRecord();  // as every writer of the record has it
    Member(1).PeerMAC = kPeerMac;
  }
  void TearDown() override {
    g_stUpgradeInfo = {};
    upg::SideFollowsRecord();
  }

  static bool Held(u32 module, u32 type, u32 stack_port) {
    BarePacket packet{};
    packet.Head = STK_PKT_HEAD_S::For(module, type, sizeof(packet));
    packet.Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
    packet.Ctrl.OutPort = stack_port;
    return lcm::IsHeldFromOldMaster(packet.Head);
  }
};

TEST_F(HoldFromOldMaster, HoldsOnlyTheStacksOwnLinkPacketsTowardTheOldMaster) {
  struct Case {
    const char* What;
    u32 Module;
    u32 Type;
    u32 StackPort;
    bool Held;
  };
  const Case cases[] = {
      {"hello to the old master", STK_PKT_MODULE_LCM, kLcmPktHello, 1, true},
      {"topology sync to the old master", STK_PKT_MODULE_LCM, kLcmPktTopoSync, 1, true},
      {"detect to the old master", STK_PKT_MODULE_LCM, kLcmPktDetect, 1, false},
      {"hello to the side", STK_PKT_MODULE_LCM, kLcmPktHello, 2, false},
      // The fabric's parents go on as before, whatever number their packet shares with a link packet.
      {"fabric heartbeat to the old master", STK_PKT_MODULE_VSTK_PRO, kProPktLcHeartbeat, 1, false},
      {"fabric packet numbered as a hello", STK_PKT_MODULE_VSTK_PRO, kLcmPktHello, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Held(c.Module, c.Type, c.StackPort), c.Held) << c.What;

  g_stUpgradeInfo.FsmState = STK_UPG_STATE_MASTER_GROUP;  // the side has opened: nothing is held
  upg::SideFollowsRecord();
  EXPECT_FALSE(Held(STK_PKT_MODULE_LCM, kLcmPktHello, 1));
}

// A link to the old master is one that it refuses while this end has taken it up and the old master's detects have
// shown its own end down for longer than a peer takes to bring a link up: what it sends out of that stack port never
// comes over it. A link that has just come up at this end, its end up again, or a link that this end has not taken up,
// may carry its answer.
TEST_F(HoldFromOldMaster, TheOldMastersDetectsTellALinkThatItRefuses) {
  using L = upg::LinkToOldMaster;
  constexpr u32 kBringingUp = lcm::kDetectsHeldInUpgrade + lcm::kDetectsToComeUp;
  ASSERT_NO_FATAL_FAILURE(BringMemberUp(1));
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kOpen) << "the old master may still be bringing the link up";
  for (u32 shown_down = lcm::kDetectsToComeUp; shown_down < kBringingUp; ++shown_down) Dispatch(PeerDetect(1));
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kOpen) << "as long as a peer may take to bring it up";
  Dispatch(PeerDetect(1));
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kRefused);

  // Its end up again starts the count again: one detect down after it is no refusal.
  auto up = PeerDetect(1);
  up.Ctrl.SendPortState = lcm::kPortUp;
  Dispatch(up);
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kOpen);
  Dispatch(PeerDetect(1));
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kOpen);
  for (u32 shown_down = 1; shown_down <= kBringingUp; ++shown_down) Dispatch(PeerDetect(1));
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kRefused);

  Member(1).ProState = lcm::kPortDown;
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kOpen);
  Member(1).ProState = lcm::kPortUp;

  g_stUpgradeInfo.OldMasterMac = kStrangerMac;  // the peer is another member of the side
  EXPECT_EQ(lcm::ReadLinkToOldMaster(), L::kNone);
}

}  // namespace
}  // namespace swarm
