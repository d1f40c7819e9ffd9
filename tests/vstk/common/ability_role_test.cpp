#include "pub/fabric/ability_role.h"

#include "base/board_types.h"
#include "cfg/forward_model.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/alone_list.h"
#include "vstk/common/fabric_fixture.h"
#include "vstk/common/front/dispatch.h"
#include "vstk/common/front/link_front.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/mode/forward_model.h"

namespace swarm {
namespace {

using RoleTest = test::FabricTest;

TEST_F(RoleTest, FollowsTheModelAndForOneModelTheBoard) {
  const std::pair<u32, u32> kCases[] = {
      {kBoardKM2450EIv3, VSTK_ABILITY_ROLE_PARENT}, {kBoardKM2450EIv4, VSTK_ABILITY_ROLE_REMOTE},
      {kBoardKM1750EI, VSTK_ABILITY_ROLE_PARENT},   {kBoardZE3910DOv1, VSTK_ABILITY_ROLE_REMOTE},
      {kBoardZA2450VIv1, VSTK_ABILITY_ROLE_REMOTE}, {kBoardKM2470EIv1, VSTK_ABILITY_ROLE_NONE},
  };
  for (const auto& [board, role] : kCases) {
    SCOPED_TRACE(board);
    PowerOn({.BoardType = board});
    EXPECT_EQ(vstk::Role(), role);
    EXPECT_EQ(vstk::RoleForTimer(), role);
    EXPECT_EQ(vstk::IsTorParent(), role == VSTK_ABILITY_ROLE_PARENT);
    EXPECT_EQ(VSTK_ADP_IsRemoteAbilityRole(), role == VSTK_ABILITY_ROLE_REMOTE);
  }
}

TEST_F(RoleTest, OnlyASwitchableModelChangesSides) {
  PowerOn({.DeviceType = kDeviceZE3910DO});
  VSTK_ADP_SetParentAbilityRole();
  EXPECT_EQ(vstk::Role(), VSTK_ABILITY_ROLE_REMOTE);

  PowerOn({.DeviceType = kDeviceZA2450VI});
  VSTK_ADP_SetParentAbilityRole();
  VSTK_ADP_SetParentAbilityRole();
  EXPECT_EQ(test::TimesLogged("Add device to the parent ability table"), 1U);
  EXPECT_EQ(vstk::Role(), VSTK_ABILITY_ROLE_PARENT);
  EXPECT_EQ(vstk::SwitchMode(), STK_RUNNING_STATE_TYPE_SWITCH);
  u32 role = 0;
  EXPECT_EQ(VSTK_ADP_GetZTPAbilityRole(&role), kOk);
  EXPECT_EQ(role, VSTK_ABILITY_ROLE_REMOTE);

  VSTK_ADP_SetRemoteAbilityRole();
  EXPECT_EQ(vstk::Role(), VSTK_ABILITY_ROLE_REMOTE);
}

TEST_F(RoleTest, FrontsGiveFixedAnswersWithoutARole) {
  PowerOn({.DeviceType = kDeviceKM2460EI});
  int queue = 77;
  u32 word = 77;
  EXPECT_EQ(VSTK_LCM_GetMsgQue(&queue), kFailed);
  EXPECT_EQ(VSTK_LCM_GetTimerQue(&queue), kOk);
  EXPECT_EQ(VSTK_LCM_GetPortByDestSlot(101, &word), 0x20BU);
  EXPECT_EQ(VSTK_LCM_GetPhyportByLogPort(1, &word), kFailed);
  EXPECT_EQ(VSTK_ADP_GetEnableFlag(&word), kFailed);
  EXPECT_EQ(queue, 77);
  EXPECT_EQ(word, 77U);
  EXPECT_EQ(VSTK_LCM_GetLogPortState(nullptr), kLcmNullArgument);
  EXPECT_EQ(VSTK_PRO_GetRecvPacketQueueID(), -1);
  EXPECT_EQ(VSTK_PRO_GetLCInfoHead(), nullptr);
  EXPECT_EQ(VSTK_PRO_DeleteUnitCheck(nullptr), 1U);
  EXPECT_EQ(VSTK_PRO_Init(), kOk);
}

TEST_F(RoleTest, FrontsTellAnUnreadableRoleFromNone) {
  test::PowerOn({.DeviceType = kDeviceKM2460EI});
  g_enDeviceType = kDeviceUnknown;
  standin::Refuse("TLV_IOFI_BOARD_DEVICE_TYPE", 1);
  u32 word = 0;
  EXPECT_EQ(VSTK_LCM_GetPortByDestSlot(101, &word), kOk);
  EXPECT_EQ(VSTK_PRO_Init(), kFailed);
  EXPECT_EQ(STK_GetSwitchMode(&word), kFailed);
}

TEST_F(RoleTest, ParentCreatesATrunkForEachFabricPort) {
  PowerOn({.DeviceType = kDeviceKM1750EI});
  EXPECT_EQ(VSTK_LCM_CreateTrunk(), kOk);
  const standin::ChipTables tables = standin::Tables();
  for (u32 trunk = 0; trunk < standin::kTrunks; ++trunk) {
    EXPECT_EQ(tables.Units[0].Trunks[trunk].Exists, trunk >= 2 && trunk <= 25) << trunk;
  }
}

TEST_F(RoleTest, LeafIsEnabledAsALeafOrWhileItNegotiates) {
  PowerOn({.DeviceType = kDeviceZA2410DO});
  EXPECT_FALSE(vstk::IsFabricEnabled());
  STK_SetDevNegoState(STK_DEV_NEGO_STATE_RUNNING);
  EXPECT_TRUE(vstk::IsFabricEnabled());
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_SWITCH);
  EXPECT_FALSE(vstk::IsFabricEnabled());
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_TOR_LEAF);
  EXPECT_TRUE(vstk::IsFabricEnabled());
}

TEST_F(RoleTest, ChassisLeafModeTravelsThroughTheEnvironmentAndMarksPackets) {
  Join({.DeviceType = kDeviceZA2410DO});
  ASSERT_EQ(VSTK_SetVStkEnableMode(VSTK_ENABLE_MODE_LEAF), kOk);
  EXPECT_EQ(standin::Env("productlinktype"), "4");
  g_stDevRunState.LeafEnableMode = VSTK_ENABLE_MODE_NONE;
  ASSERT_EQ(VSTK_GetEnableModeFromEnv(), kOk);

  STK_CTRL_WORD_S ctrl{};
  VSTK_PRO_FillPacketHead(&ctrl);
  EXPECT_EQ(ctrl.Flag, 1U);
  EXPECT_EQ(ctrl.SendMode, STK_SEND_MODE_FABRIC_PORT);
  EXPECT_THAT(ModsOf(200), ::testing::ElementsAre(4, 5));

  ASSERT_EQ(VSTK_SetVStkEnableMode(VSTK_ENABLE_MODE_PARENT), kOk);
  EXPECT_EQ(standin::Env("productlinktype"), "");
}

TEST_F(RoleTest, LeafThatCannotForwardAloneTakesTheHybridModel) {
  PowerOn({.DeviceType = kDeviceZA2410DO});
  EXPECT_EQ(VSTK_ADP_SetRemoteForward(kForwardDistributed), kOk);
  EXPECT_EQ(VSTK_ADP_SetRemoteForward(3), kFailed);
  EXPECT_EQ(standin::SavedEnv("vstack_forward_model"), "2");
  EXPECT_EQ(VSTK_ADP_GetRemoteForward(), kForwardDistributed);
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_TOR_LEAF);
  EXPECT_EQ(VSTK_ADP_GetRemoteForward(), kForwardHybrid);
}

TEST_F(RoleTest, AloneListKeepsOnlyMembersAndLeaves) {
  PowerOn({});
  lcm::AloneList alone{3, {2, 300, 101, 4}};
  ASSERT_EQ(VSTK_PRO_RefreshAloneUnit(&alone), kOk);
  EXPECT_EQ(test::BytesOf(alone), test::BytesOf(lcm::AloneList{2, {2, 101}}));
}

}  // namespace
}  // namespace swarm
