#include "lcm/link_fixture.h"

#include "lcm/flags.h"
#include "lcm/link/detect.h"
#include "lcm/port/chip_setup.h"
#include "lcm/topology/blocking.h"
#include "platform/chip.h"

namespace swarm {
namespace {

using namespace lcm;
using ChipSetup = LinkFixture;

TEST_F(ChipSetup, APortThatFailsDoesNotHoldUpTheOthers) {
  StartOnChip(kDeviceKM2460EI, [] { standin::Refuse("CPM_Cpmi_StkSetPortType", FE_E_INTERNAL, 1); });
  EXPECT_EQ(test::StateOf(PortOf(1)).Type, platform::kServicePort);
  for (const STK_PANEL_PORT port : {PortOf(1, 1), PortOf(2, 0), PortOf(2, 1)}) {
    EXPECT_EQ(test::StateOf(port).Type, platform::kStackPort);
    EXPECT_TRUE(test::StateOf(port).Transmits());
    EXPECT_TRUE(standin::TableOf(test::ChipPortOf(port)).StpBlocked);
  }
}

TEST_F(ChipSetup, PortsAreLitAgainUntilTheirOpticsAreReady) {
  StartOnChip(kDeviceKM2460EI, [] { standin::Refuse("CPM_Cpmi_Optical_Disable_Set_Stack", kOpticsNotReady); });
  EXPECT_TRUE(standin::TableOf(test::ChipPortOf(PortOf(1))).StpBlocked);
  STK_LCM_ReLightEnable();
  EXPECT_EQ(STK_LCM_GetOptNotReadyFlag(), 1U);
  standin::Allow("CPM_Cpmi_Optical_Disable_Set_Stack");
  STK_LCM_ReLightEnable();
  EXPECT_EQ(STK_LCM_GetOptNotReadyFlag(), 0U);
}

TEST_F(ChipSetup, ACellFabricPortJoinsItsTrunkOnlyOnAnOpenStackPortAndWhileThePeerIsUp) {
  StartOnChip(kDeviceKM2470EI);
  EXPECT_EQ(test::StateOf(PortOf(1)).Type, platform::kServicePort) << "until the link is negotiated";
  Member(1).ProState = kPortUp;
  struct Step {
    u32 Block;
    u32 PeerState;
    u32 PeerTraps;
    u32 Reported;
  };
  for (const Step& step : {Step{kBlocked, kPortUp, 0, kReportedDown},
                           {kUnblocked, kPortUp, 1, kReportedDown},
                           {kUnblocked, kPortUp, 0, kReportedUp},
                           {kUnblocked, kPortDown, 0, kReportedDown}}) {
    Local().Port(1).STPBlockState = step.Block;
    auto detect = PeerDetect(1);
    detect.Ctrl.SendPortState = step.PeerState;
    detect.Ctrl.TrapFlag = step.PeerTraps;
    EXPECT_EQ(STK_LCM_PortStateChg(&detect.Ctrl, &Member(1)), kOk);
    EXPECT_EQ(Member(1).ReportState, step.Reported);
  }
}

// The stack port keeps its neighbour, but once the far end has dropped every cable the topology may have moved on.
TEST_F(ChipSetup, AStackPortWhoseLastCableThePeerDropsStaysBlockedWhenTheCableComesBack) {
  StartOnChip();
  Plug(1, 0);
  Plug(1, 1);
  ASSERT_EQ(STK_SetSTPBlockState(kLocalNet, 1, kUnblocked), kOk);
  const auto peer_says = [](u32 index, u32 state) {
    auto detect = PeerDetect(1, index);
    detect.Ctrl.SendPortState = state;
    EXPECT_EQ(STK_LCM_PortStateChg(&detect.Ctrl, &Member(1, index)), kOk);
  };

  peer_says(0, kPortDown);
  EXPECT_EQ(Local().Port(1).STPBlockState, kUnblocked) << "the other cable still carries";
  peer_says(1, kPortDown);
  EXPECT_EQ(Local().Port(1).STPBlockState, kBlocked);
  peer_says(1, kPortUp);
  EXPECT_TRUE(IsInTrunk(1, 1));
  EXPECT_TRUE(standin::TableOf(test::ChipPortOf(PortOf(1, 1))).StpBlocked);
  EXPECT_EQ(Local().Port(1).ProState, kPortUp);
}

}  // namespace
}  // namespace swarm
