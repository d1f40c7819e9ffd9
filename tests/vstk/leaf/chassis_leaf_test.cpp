// A whole switch, started as the host starts it, under a scripted chassis parent.
#include <array>

#include "pub/board/reboot.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/mode/boot_keys.h"
#include "vstk/common/packets/line_card_state.h"
#include "vstk/leaf/collecting_leaf.h"
#include "vstk/leaf/lcm/port/tipc_port.h"
#include "vstk/leaf/scripted_chassis.h"

namespace swarm::leaf {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// What the TIPC hook was told: node kind, parent, board, event.
using Notice = std::array<u32, 4>;
// The hooks capture nothing, so what they are told has to be kept at namespace scope.
std::vector<Notice> notices;
u32 acl_requests = 0;

constexpr Notice Found(u32 board) { return {7, ScriptedChassis::kStackId, board, 1}; }
constexpr Notice Lost(u32 board) { return {7, ScriptedChassis::kStackId, board, 2}; }
// Empties the list as it hands it over, so a check sees only what came since the previous one.
std::vector<Notice> TakeNotices() { return std::exchange(notices, {}); }

// The uplinks, by index, that carry traffic in the Eth-Trunk of logic port 1.
std::vector<u32> EthTrunk() {
  std::vector<u32> uplinks;
  const standin::EthernetTrunk trunk = standin::Settings().EthernetTrunks[1];
  EXPECT_EQ(trunk.Members, trunk.Enabled);
  for (u32 index : Numbers(0, 3)) {
    const standin::ChipPort port = test::ChipPortOf(test::StackPort(index));
    for (const auto& [mod, number] : trunk.Enabled) {
      if (number == port.Port && !standin::TableOf(port).StpBlocked) uplinks.push_back(index);
    }
  }
  // Fails if an enabled trunk port is blocked or belongs to none of the four uplinks, since such a
  // port adds nothing to the list.
  EXPECT_EQ(uplinks.size(), trunk.Enabled.size());
  return uplinks;
}

// Values of the configured switch mode.
constexpr char kChassisLeaf[] = "3";
constexpr char kEitherType[] = "1";
constexpr char kBlank[] = "";

class ChassisLeaf : public ::testing::Test {
 protected:
  void Join(const std::string& mode) {
    test::Setup setup{.DeviceType = kDeviceZA2410DO};
    if (!mode.empty()) setup.Environment[vstk::kUserModeKey] = mode;
    test::PowerOn(setup);
    // Registered before start-up so that the first notices are not missed.
    VSTK_TipcHookFunctionReg([](u32 kind, u32 stack_id, u32 board, u32 event) {
      notices.push_back({kind, stack_id, board, event});
      return 0U;
    });
    VSTK_TipcAddAclEntryReg([] {
      ++acl_requests;
      return 0U;
    });
    ASSERT_EQ(test::StartUp(), kOk);
    // Two uplinks lead to board 3 and one to board 16, so losing a single cable can cost the leaf
    // board 16 but not board 3.
    parent.Plug(test::StackPort(0), 3);
    parent.Plug(test::StackPort(1), 3);
    parent.Plug(test::StackPort(2), 16);
    parent.Play(25s);  // an open type is proposed as chassis leaf only from the tenth second
    ASSERT_EQ(VSTK_RMPRO_GetLocalRuningStatus(), STK_STATE_RUNNING);
  }

  ScriptedChassis parent;
};

class ChassisLeafInMode : public ChassisLeaf, public ::testing::WithParamInterface<std::string> {
  void SetUp() override { Join(GetParam()); }
};

TEST_P(ChassisLeafInMode, JoinsFillsItsEthTrunkAndTellsTipc) {
  EXPECT_TRUE(parent.assignment_acknowledged);
  EXPECT_TRUE(test::Logged("Member ID .................................................... 101"));
  EXPECT_THAT(EthTrunk(), ElementsAre(0, 1, 2));
  // Three uplinks but two notices: a board is announced once, however many cables lead to it.
  EXPECT_THAT(TakeNotices(), UnorderedElementsAre(Found(3), Found(16)));
  EXPECT_EQ(acl_requests, 1U);

  STK_PANEL_PORT port = 0;
  EXPECT_EQ(VSTK_LCM_GetPanelPortBySlotForTipc(ScriptedChassis::kStackId, 16, &port), kOk);
  EXPECT_EQ(port, PanelPort(test::StackPort(2)).WithChassis(kTestSlot).WithSlot(kChassisLeafSlot));

  parent.Play(65s);  // past every watchdog
  EXPECT_THAT(TakeResets(), IsEmpty());
  EXPECT_THAT(TakeNotices(), IsEmpty());
}

TEST_P(ChassisLeafInMode, LosesABoardWithItsLastUplinkAndResetsWithTheLastOfAll) {
  TakeNotices();
  // Board 3 can still be reached over uplink 1, so the trunk shrinks without a notice.
  test::LinkDown(test::StackPort(0));
  parent.Play(1s);
  EXPECT_THAT(EthTrunk(), ElementsAre(1, 2));
  EXPECT_THAT(TakeNotices(), IsEmpty());

  // The news about slot 16 arrives on board 3's cable. Uplink 2 leaves the trunk although its link
  // stays up, and within three seconds it is taken in again and board 16 is announced anew.
  ScriptedChassis::Send(parent.cables[1], STK_PKT_MODULE_VSTK_LCM, kVstkPktLineCardState,
                        VSTK_LC_STATE_CHG_PKT_S{.Slot = 16});
  test::Run(100ms);
  EXPECT_THAT(EthTrunk(), ElementsAre(1));
  EXPECT_THAT(TakeNotices(), ElementsAre(Lost(16)));
  parent.Play(3s);
  EXPECT_THAT(EthTrunk(), ElementsAre(1, 2));
  EXPECT_THAT(TakeNotices(), ElementsAre(Found(16)));
  EXPECT_THAT(TakeResets(), IsEmpty());

  // With the last two uplinks gone, both boards are reported lost and a single reset follows.
  test::LinkDown(test::StackPort(1));
  test::LinkDown(test::StackPort(2));
  parent.Play(1s);
  EXPECT_THAT(TakeNotices(), ElementsAre(Lost(3), Lost(16)));
  EXPECT_THAT(TakeResets(), ElementsAre(kRebootLostMasterAndStandby));
}

TEST_F(ChassisLeaf, ALinkThatIsBackBeforeThePollIsWatchedAgain) {
  // A fatal assertion in Join ends only Join, so it has to be caught here to stop the case.
  ASSERT_NO_FATAL_FAILURE(Join(kChassisLeaf));
  for (int flap = 0; flap < 2; ++flap) {
    // No time runs between down and up, so a poll finds the link up before and after. The uplink
    // must leave the trunk all the same and return within three seconds; the second round shows
    // that it is still watched after the first.
    test::LinkDown(test::StackPort(0));
    test::LinkUp(test::StackPort(0));
    test::Run(100ms);
    EXPECT_THAT(EthTrunk(), ElementsAre(1, 2)) << flap;
    parent.Play(3s);
    EXPECT_THAT(EthTrunk(), ElementsAre(0, 1, 2)) << flap;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ChassisLeafInMode, ::testing::Values(kChassisLeaf, kEitherType, kBlank),
                         [](const auto& mode) {
                           // The parameter is a std::string, so these comparisons go by content
                           // and not by address.
                           return mode.param == kChassisLeaf  ? "Chassis"
                                  : mode.param == kEitherType ? "EitherType"
                                                              : "Blank";
                         });

}  // namespace
}  // namespace swarm::leaf
