#include "lcm/link_fixture.h"

#include "lcm/flags.h"
#include "lcm/link/detect.h"
#include "lcm/port/chip_setup.h"
#include "lcm/port/quit.h"
#include "lcm/topology/blocking.h"
#include "platform/chip.h"

namespace swarm {
namespace {

using namespace lcm;

class ChipSetup : public LinkFixture {
 protected:
  // A detect from the far end of a cable, with its end's protocol state.
  static void PeerSays(u32 stack_port, u32 index, u32 state) {
    auto detect = PeerDetect(stack_port, index);
    detect.Ctrl.SendPortState = state;
    EXPECT_EQ(STK_LCM_PortStateChg(&detect.Ctrl, &Member(stack_port, index)), kOk);
  }
};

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

// A ring's formation opens both stack ports once, and no later topology of the formed ring opens them again: a port
// opened while none of its cables is up has nothing on the chip to open, and each cable that comes up later takes the
// port's state as it joins. Blocking fails no differently, and the block stands.
TEST_F(ChipSetup, ACableThatComesUpOnAStackPortOpenedWithoutCablesJoinsOpen) {
  StartOnChip();
  EXPECT_NE(STK_SetSTPBlockState(kLocalNet, 1, kUnblocked), kOk) << "no cable of the port is up";
  EXPECT_EQ(Local().Port(1).STPBlockState, kUnblocked);
  Plug(1, 1);
  EXPECT_TRUE(IsInTrunk(1, 1));
  EXPECT_FALSE(standin::TableOf(test::ChipPortOf(PortOf(1, 1))).StpBlocked);

  EXPECT_EQ(STK_SetSTPBlockState(kLocalNet, 2, kBlocked), kOk);
  Plug(2, 0);
  standin::Refuse("FE_XGS_STK_SetSTPBlock", FE_E_INTERNAL, 1);
  EXPECT_NE(STK_SetSTPBlockState(kLocalNet, 2, kUnblocked), kOk) << "the chip refuses the cable that is up";
  EXPECT_EQ(Local().Port(2).STPBlockState, kBlocked);
}

// Dropped by the far end on its last cable, a stack port is blocked only where the far end can hold no cable up any
// more, and so has lost us. On a cable that we no longer hear it may still hear us and keep us as its neighbour: then
// no topology would ever open the port again, and the cable that comes back must carry at once.
TEST_F(ChipSetup, AnEmptiedTrunkIsBlockedOnlyWhenTheFarEndCanHoldNoOtherCable) {
  struct Case {
    const char* OtherCable;
    void (*Befall)();
    u32 Block;
  };
  const Case cases[] = {
      {"dropped by the far end", [] { PeerSays(1, 1, kPortDown); }, kBlocked},
      {"without carrier",
       [] {
         standin::SetCarrier(test::ChipPortOf(PortOf(1, 1)), false);
         STK_LCM_TorPortPhyStateCheck();
       },
       kBlocked},
      {"refused by the far end",
       [] {
         auto detect = PeerDetect(1, 1);
         detect.Ctrl.DownReason = kLinkInvalid;
         Dispatch(detect);
       },
       kBlocked},
      {"no longer heard", [] { STK_MemPortQuitPro(&Member(1, 1), kLocalNet, 1); }, kUnblocked},
  };
  StartOnChip();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.OtherCable);
    Plug(1, 0);
    Plug(1, 1);
    ASSERT_EQ(STK_SetSTPBlockState(kLocalNet, 1, kUnblocked), kOk);
    c.Befall();
    ASSERT_FALSE(IsInTrunk(1, 1));
    EXPECT_EQ(Local().Port(1).STPBlockState, kUnblocked) << "cable 0 still carries";

    PeerSays(1, 0, kPortDown);
    EXPECT_FALSE(IsInTrunk(1, 0));
    EXPECT_EQ(Local().Port(1).ProState, kPortUp) << "the neighbour is kept";
    EXPECT_EQ(Local().Port(1).STPBlockState, c.Block);
    PeerSays(1, 0, kPortUp);
    EXPECT_TRUE(IsInTrunk(1, 0));
    EXPECT_EQ(standin::TableOf(test::ChipPortOf(PortOf(1, 0))).StpBlocked, c.Block == kBlocked);
  }
}

// The trunk may empty by a cable of ours losing its carrier too: when the far end has dropped the others, it has lost
// us while we still hear it and keep it, and the stack port is blocked as when its detects drop the last cable.
TEST_F(ChipSetup, ACableWhoseCarrierGoesLastBlocksTheStackPortWhenTheFarEndHasDroppedTheOthers) {
  struct Case {
    const char* OtherCable;
    void (*Befall)();
    u32 Block;
  };
  const Case cases[] = {
      {"dropped by the far end", [] { PeerSays(1, 1, kPortDown); }, kBlocked},
      {"still in the trunk", [] {}, kUnblocked},
  };
  StartOnChip();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.OtherCable);
    Plug(1, 0);
    Plug(1, 1);
    ASSERT_EQ(STK_SetSTPBlockState(kLocalNet, 1, kUnblocked), kOk);
    c.Befall();
    EXPECT_EQ(Local().Port(1).STPBlockState, kUnblocked) << "cable 0 still carries";

    standin::SetCarrier(test::ChipPortOf(PortOf(1, 0)), false);
    STK_LCM_TorPortPhyStateCheck();
    ASSERT_FALSE(IsInTrunk(1, 0));
    EXPECT_EQ(Local().Port(1).ProState, kPortUp) << "the neighbour is kept";
    EXPECT_EQ(Local().Port(1).STPBlockState, c.Block);
    PeerSays(1, 1, kPortUp);
    EXPECT_TRUE(IsInTrunk(1, 1));
    EXPECT_EQ(standin::TableOf(test::ChipPortOf(PortOf(1, 1))).StpBlocked, c.Block == kBlocked);
  }
}

// When the far end takes a cable of a port so blocked up again before any topology has given the port a block, it may
// never have lost the link (its detect saying that it took the cable was on the way as our last cable went), and no
// topology would follow to open the port: the link is reported as found, and the port stays blocked until the topology
// that follows. A port that a topology has set since waits for nothing more.
TEST_F(ChipSetup, AStackPortBlockedForTheFarEndReportsTheLinkFoundWhenACableComesBack) {
  StartOnChip();
  Self().State = STK_STATE_RUNNING;
  Local().NbrInfo.ExistFlag[0] = 1;
  for (const bool set_since : {false, true}) {
    SCOPED_TRACE(set_since ? "a topology set the port since" : "no topology since");
    Plug(1, 0);
    Plug(1, 1);
    ASSERT_EQ(STK_SetSTPBlockState(kLocalNet, 1, kUnblocked), kOk);
    PeerSays(1, 1, kPortDown);
    PeerSays(1, 0, kPortDown);
    ASSERT_EQ(Local().Port(1).STPBlockState, kBlocked);
    if (set_since) {
      ASSERT_EQ(STK_SetSTPBlockState(kLocalNet, 1, kBlocked), kOk);
    }
    Local().Port(1).NbrInfoAckFlag = 0;

    PeerSays(1, 0, kPortUp);
    EXPECT_TRUE(IsInTrunk(1, 0));
    EXPECT_EQ(Local().Port(1).STPBlockState, kBlocked);
    EXPECT_EQ(Local().Port(1).NbrInfoAckFlag == kFoundPending, !set_since);
    Local().Port(1).NbrInfoAckFlag = 0;
    PeerSays(1, 1, kPortUp);
    EXPECT_NE(Local().Port(1).NbrInfoAckFlag, kFoundPending) << "asked once";
  }
}

// A cell-fabric port joins only an open stack port, so there the block keeps the cable out of the trunk.
TEST_F(ChipSetup, ACellFabricStackPortIsBlockedLikeAnyOtherWhenTheFarEndLeavesEveryCable) {
  StartOnChip(kDeviceKM2470EI);
  for (const u32 number : StackPortIds()) {
    Local().Port(number).STPBlockState = kUnblocked;
    for (const u32 index : {0U, 1U}) {
      standin::SetCarrier(test::ChipPortOf(PortOf(number, index)), true);
      STK_LCM_TorPortPhyStateCheck();
      Member(number, index).ProState = kPortUp;
      PeerSays(number, index, kPortUp);
      ASSERT_EQ(Member(number, index).ReportState, kReportedUp);
    }
  }
  PeerSays(1, 1, kPortDown);
  STK_MemPortQuitPro(&Member(2, 1), kLocalNet, 2);  // its detects stopped
  for (const u32 number : StackPortIds()) {
    EXPECT_EQ(Local().Port(number).STPBlockState, kUnblocked);
    PeerSays(number, 0, kPortDown);
  }
  EXPECT_EQ(Local().Port(1).STPBlockState, kBlocked) << "the far end dropped both cables";
  EXPECT_EQ(Local().Port(2).STPBlockState, kUnblocked) << "the far end may still hear us on the second";

  for (const u32 number : StackPortIds()) PeerSays(number, 0, kPortUp);
  EXPECT_EQ(Member(1, 0).ReportState, kReportedDown);
  EXPECT_EQ(Member(2, 0).ReportState, kReportedUp);
  Local().Port(1).STPBlockState = kUnblocked;  // as a topology leaves it
  PeerSays(1, 0, kPortUp);
  EXPECT_EQ(Member(1, 0).ReportState, kReportedUp);
}

}  // namespace
}  // namespace swarm
