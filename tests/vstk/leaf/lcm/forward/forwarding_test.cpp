#include <string>

#include "vstk/common/chip/eth_trunk.h"
#include "vstk/leaf/lcm/forward/eth_trunk.h"
#include "vstk/leaf/lcm/forward/mod_lookup.h"
#include "vstk/leaf/lcm/forward/route_table.h"
#include "vstk/leaf/lcm/forward/routes.h"
#include "vstk/leaf/lcm/forward/sub_trunk.h"
#include "vstk/leaf/lcm/forward/traffic_maximize.h"
#include "vstk/leaf/lcm/forward/trunk_order.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/lcm/up_flow.h"
#include "vstk/leaf/uplink_fixture.h"

namespace swarm::leaf {
namespace {

using standin::RoutesTo;
using standin::TrunkMembers;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using LeafForwarding = UplinkTest;

TEST_F(LeafForwarding, EachParentHasItsSubTrunkUntilOneIsLost) {
  Boot(kDeviceZA2410DO);
  Connect(0, 1);
  EXPECT_THAT(RoutesTo(ModOf(1)), ElementsAre(vstk::kOuterTrunk));
  EXPECT_THAT(RoutesTo(kOwnMod), IsEmpty());
  EXPECT_THAT(RoutesTo(kUnroutedMod), IsEmpty());

  Member& first = Connect(1, 2);
  Member& second = Connect(2, 2);
  EXPECT_THAT(RoutesTo(ModOf(1)), ElementsAre(2));
  EXPECT_THAT(RoutesTo(ModOf(2)), ElementsAre(3));
  EXPECT_THAT(RoutesTo(kOtherLeafMod), ElementsAre(vstk::kOuterTrunk));
  EXPECT_THAT(TrunkMembers(2), ElementsAre(ChipPort(0)));

  ASSERT_EQ(VSTK_RMLCM_MemPortDownProc(&first, 2), kOk);
  EXPECT_THAT(TrunkMembers(3), ElementsAre(ChipPort(2)));
  EXPECT_THAT(RoutesTo(ModOf(2)), ElementsAre(3));

  ASSERT_EQ(VSTK_RMLCM_MemPortDownProc(&second, 2), kOk);
  for (u32 parent : {1, 2}) {
    EXPECT_THAT(RoutesTo(ModOf(parent)), ElementsAre(vstk::kOuterTrunk));
    EXPECT_THAT(TrunkMembers(vstk::SubTrunkOf(parent)), IsEmpty());
  }
  EXPECT_THAT(TrunkMembers(vstk::kOuterTrunk), ElementsAre(ChipPort(0)));
}

// How a cable toward a parent stops forwarding. A cable that its parent blocks or reports down stays protocol-up.
enum class Leaving { kBlocked, kReportedDown, kDown };

struct TwoCables {
  Leaving first;
  Leaving second;
};

class LeafCabledTwice : public UplinkTest, public ::testing::WithParamInterface<TwoCables> {
 protected:
  // Parent 1 by two cables, parent 2 by one.
  void Cable() {
    Boot(kDeviceZA2410DO);
    first = &Connect(0, 1);
    second = &Connect(1, 1);
    Connect(2, 2);
  }

  static void Leave(Member& member, Leaving how) {
    VSTK_DETECT_PKT_S request = Request(1, member);
    switch (how) {
      case Leaving::kBlocked:
        request.Body.BlockState = kBlocked;
        VSTK_RMLCM_PortStateChg(&request, &member);
        break;
      case Leaving::kReportedDown:
        request.Ctrl.SendPortState = kPortDown;
        VSTK_RMLCM_PortStateChg(&request, &member);
        break;
      case Leaving::kDown:
        ASSERT_EQ(VSTK_RMLCM_MemPortDownProc(&member, 1), kOk);
        break;
    }
    EXPECT_FALSE(IsReportedUp(member));
  }

  Member* first = nullptr;
  Member* second = nullptr;
};

// Parent 1's module IDs stay on its sub-trunk while either cable is in it, and go back to the base trunk with the
// second, with parent 2's.
TEST_P(LeafCabledTwice, ParentsRoutesLeaveTheSubTrunkWithItsLastCable) {
  Cable();
  ASSERT_THAT(RoutesTo(ModOf(1)), ElementsAre(2));
  ASSERT_THAT(TrunkMembers(2), UnorderedElementsAre(ChipPort(0), ChipPort(1)));

  Leave(*first, GetParam().first);
  EXPECT_THAT(RoutesTo(ModOf(1)), ElementsAre(2));
  EXPECT_THAT(TrunkMembers(2), ElementsAre(ChipPort(1)));

  Leave(*second, GetParam().second);
  for (u32 parent : {1, 2}) {
    EXPECT_THAT(RoutesTo(ModOf(parent)), ElementsAre(vstk::kOuterTrunk));
    EXPECT_THAT(TrunkMembers(vstk::SubTrunkOf(parent)), IsEmpty());
  }
}

constexpr TwoCables kWays[] = {
    {Leaving::kBlocked, Leaving::kBlocked}, {Leaving::kReportedDown, Leaving::kBlocked},
    {Leaving::kBlocked, Leaving::kDown},    {Leaving::kReportedDown, Leaving::kDown},
    {Leaving::kDown, Leaving::kBlocked},    {Leaving::kDown, Leaving::kDown},
};

std::string NameOf(const ::testing::TestParamInfo<TwoCables>& info) {
  constexpr const char* kWords[] = {"Blocked", "ReportedDown", "Down"};
  return std::string(kWords[static_cast<int>(info.param.first)]) + "Then" + kWords[static_cast<int>(info.param.second)];
}

INSTANTIATE_TEST_SUITE_P(Ways, LeafCabledTwice, ::testing::ValuesIn(kWays), NameOf);

// A cable that its parent blocks stays out of the sub-trunk that the other parent's arrival sets up, and joins it when
// its parent opens it again.
TEST_F(LeafForwarding, BlockedCableStaysOutOfTheSubTrunkSetUpWithoutIt) {
  Boot(kDeviceZA2410DO);
  Member& blocked = Connect(0, 1);
  Connect(1, 1);
  VSTK_DETECT_PKT_S request = Request(1, blocked);
  request.Body.BlockState = kBlocked;
  VSTK_RMLCM_PortStateChg(&request, &blocked);
  ASSERT_TRUE(IsProUp(blocked));

  Connect(2, 2);
  EXPECT_THAT(RoutesTo(ModOf(1)), ElementsAre(2));
  EXPECT_THAT(TrunkMembers(2), ElementsAre(ChipPort(1)));

  request.Body.BlockState = kForwarding;
  VSTK_RMLCM_PortStateChg(&request, &blocked);
  EXPECT_THAT(TrunkMembers(2), UnorderedElementsAre(ChipPort(0), ChipPort(1)));
}

TEST_F(LeafForwarding, SubTrunkHashStopsAtTheFirstRefusal) {
  Boot(kDeviceZA2410DO);
  Connect(0, 1);
  Connect(1, 2);
  ASSERT_EQ(VSTK_RMLCM_SetSubTrunkHash(2, 0, 3), kOk);
  standin::Refuse("FE_XGS_STK_SetTrunkHashMode", FE_E_INTERNAL, 1);
  EXPECT_EQ(VSTK_RMLCM_SetSubTrunkHash(2, 0, 4), kFailed);
  for (u32 trunk : {2, 3}) EXPECT_EQ(standin::Settings().TrunkHashModes[trunk], 3U);
}

TEST_F(LeafForwarding, TrunkIsWrittenWhileAThirdMemberHasNotJoinedYet) {
  Boot(kDeviceZE3910DO);
  AddUpMember(1, Port(0), 1);
  AddUpMember(2, Port(1), 2);
  AddUpMember(2, Port(2), 2).ReportState = kReportedDown;
  EXPECT_EQ(VSTK_RMLCM_SetPortTrunkFor3910(), kOk);
  EXPECT_THAT(TrunkMembers(vstk::kOuterTrunk), ::testing::UnorderedElementsAre(ChipPort(0), ChipPort(1)));
}

TEST_F(LeafForwarding, NineMembersLeaveTheTrunkAlone) {
  Boot(kDeviceZA2410DO);
  for (u32 number : Numbers(1, 9)) AddUpMember(1, Uplink(number), 1);
  EXPECT_EQ(VSTK_RMLCM_SetPortTrunkFor2400(), kFailed);
  EXPECT_EQ(standin::Calls("FE_XGS_STK_AddPortInHgtrunk"), 0U);
}

TEST_F(LeafForwarding, OverridesFollowTheTrafficModeAndTheLastMember) {
  Boot(kDeviceZE3910DO);
  ASSERT_EQ(STK_GetChipCount(), 1U);
  const auto flags = [] { return std::vector{VSTK_RMLCM_GetOverrideFlag(1), VSTK_RMLCM_GetOverrideFlag(2)}; };
  AddUpMember(1, Port(0), 1);
  Member& last = AddUpMember(2, Port(1), 2);

  VSTK_RMLCM_UpdateRouteTablePro(Port(1), kRouteAdd);
  EXPECT_THAT(flags(), ElementsAre(kSteeringSet, kSteeringSet));
  VSTK_RMLCM_UpLinkTrafficChange(kUpFlowMaximized);
  EXPECT_THAT(flags(), ElementsAre(kSteeringUndone, kSteeringUndone));
  VSTK_RMLCM_UpLinkTrafficChange(0);
  EXPECT_THAT(flags(), ElementsAre(kSteeringSet, kSteeringSet));
  VSTK_RMLCM_MemPortDownProc(&last, 2);
  EXPECT_THAT(flags(), ElementsAre(kSteeringUndone, kSteeringUndone));
}

TEST_F(LeafForwarding, LostRouteMessageFailsOnlyItsSender) {
  Boot(kDeviceZE3910DO);
  AddUpMember(1, Port(0), 1);
  const VSTK_RMLCM_ROUTE_UPDATE_S update{};
  EXPECT_EQ(VSTK_RMLCM_NotifyUpdateRouteTable(&update), kFailed);
  EXPECT_EQ(VSTK_RMLCM_UpdateRouteTableByPannelPort(Port(0), kRouteAdd), kOk);
  EXPECT_EQ(test::TimesLogged("RMLCM failed to notify RMPRO to update route table."), 2U);
}

TEST_F(LeafForwarding, ParentWithTooManyModuleIdsGivesFour) {
  Boot(kDeviceZA2410DO);
  AddUpMember(1, Port(0), 1);
  for (u32 mod : Numbers(40, 50)) GiveMod(1, mod);
  VSTK_RMLCM_PARENTMODE_INFO parents[2] = {};
  ASSERT_EQ(VSTK_RMLCM_GetLinkParentMod(Port(0), &parents[0].ulModNum, parents[0].aulMod), kOk);
  EXPECT_EQ(parents[0].ulModNum, 4U);
  EXPECT_EQ(parents[1].ulModNum, 0U);
}

TEST_F(LeafForwarding, EthTrunkListsHoldTheMembersThatStay) {
  Boot(kDeviceZA2410DO, kParentChassis);
  for (u32 index : {0, 1}) AddUpMember(1, Port(index), 1);
  VSTK_ETH_TRUNK_PORT_INFO_S joining{};
  VSTK_ETH_TRUNK_PORT_INFO_S leaving{};
  ASSERT_EQ(VSTK_RMLCM_FillPortInfoForEthTrunk(Port(0), 1, &joining, kEthTrunkJoin), kOk);
  ASSERT_EQ(VSTK_RMLCM_FillPortInfoForEthTrunk(Port(0), 1, &leaving, kEthTrunkLeave), kOk);
  EXPECT_EQ(joining.AllUpPortList.PortNum, 2U);
  EXPECT_EQ(leaving.AllUpPortList.PortNum, 1U);
  EXPECT_EQ(leaving.ChangePortList.Port[0], joining.AllUpPortList.Port[0]);
  EXPECT_EQ(leaving.AllUpPortList.Port[0], joining.AllUpPortList.Port[1]);
  EXPECT_NE(joining.AllUpPortList.Port[0], joining.AllUpPortList.Port[1]);

  for (u32 number : Numbers(1, 8)) AddUpMember(1, Uplink(number), 1);
  VSTK_RMLCM_FillPortInfoForEthTrunk(Port(0), 1, &joining, kEthTrunkJoin);
  EXPECT_EQ(joining.AllUpPortList.PortNum, vstk::kMaxFabricMemberPorts);
}

TEST_F(LeafForwarding, TwoChipsSteerOnlyWhereAUnitReachesBothParents) {
  Boot(kDeviceZE3910DO, kParentBox, 0x12000609);
  ASSERT_EQ(STK_GetChipCount(), 2U);
  AddUpMember(1, Port(0), 1);
  Member& partner = AddUpMember(2, Port(1), 2);
  AddUpMember(1, Port(2), 1);
  AddUpMember(1, Port(3), 1);

  EXPECT_EQ(VSTK_RMLCM_UpdateRouteTablePro(Port(3), kRouteAdd), kOk);
  EXPECT_EQ(test::TimesLogged("the panelport begins up."), 0U);
  EXPECT_EQ(VSTK_RMLCM_UpdateRouteTablePro(Port(1), kRouteAdd), kOk);
  EXPECT_EQ(test::TimesLogged("the panelport begins up."), 1U);
  EXPECT_EQ(VSTK_RMLCM_MemPortDownProc(&partner, 2), kOk);
  EXPECT_EQ(test::TimesLogged("the panelport begins DOWN."), 1U);
  EXPECT_EQ(test::TimesLogged("Failed to set panelport override."), 0U);
}

}  // namespace
}  // namespace swarm::leaf
