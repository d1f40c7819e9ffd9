/*
 * Drives the chip layer of the switch against a simulated driver and checks what ends up in the
 * chip's ports, trunks, routes, groups and ACL rules. A test first brings up a unit, either a
 * running member through test::StartMember or just power and identity through test::PowerOn and
 * test::LoadIdentity. It then calls the STK_ or VSTK_ functions and reads the outcome back from
 * the standin tables. standin::Refuse makes a named driver function fail, which shows whether the
 * caller carries on, stops or reports the error.
 */
#include <algorithm>
#include <span>

#include "adp/chip/blocks.h"
#include "adp/chip/chips.h"
#include "adp/chip/counters.h"
#include "adp/chip/failover.h"
#include "adp/chip/groups.h"
#include "adp/chip/isolation.h"
#include "adp/chip/module_ids.h"
#include "adp/chip/port_settings.h"
#include "adp/chip/routes.h"
#include "adp/chip/trunks.h"
#include "adp/chip/vlans.h"
#include "base/port_codes.h"
#include "platform/chip_trunks.h"
#include "pub/board/flags.h"
#include "running_switch.h"

namespace swarm {
namespace {

using Numbers32 = std::vector<u32>;

u32 ChipPort(u32 index) { return test::ChipPortOf(test::StackPort(index)).Port; }
standin::PortSettings SettingsOf(u32 index) { return standin::SettingsOf(test::ChipPortOf(test::StackPort(index))); }
standin::PortTable TableOf(u32 index) { return standin::TableOf(test::ChipPortOf(test::StackPort(index))); }

Numbers32 Range(u32 first, u32 last) {
  Numbers32 numbers;
  for (u32 number : Numbers(first, last)) numbers.push_back(number);
  return numbers;
}

// A gtest ASSERT cannot stand in a function that returns a value, so a wrong count only marks the
// test as failed here; a test that indexes the result has to check its size first.
Numbers32 ModIds(u32 slot) {
  const adp::SlotModIds ids = adp::ModIdsOf(slot);
  EXPECT_EQ(ids.Count, 2U);
  return {ids.begin(), ids.end()};
}

TEST(Chip, AfterStartUpHoldsTheVlansGroupsAndBlocks) {
  test::StartMember();
  const standin::UnitSettings chip = standin::Settings();
  for (u32 vlan : Numbers(2, 4095)) ASSERT_TRUE(chip.Vlans.Has(vlan)) << vlan;
  EXPECT_TRUE(chip.Layer2Groups.at(adp::kStackGroup).Has(platform::kCpuPort));
  EXPECT_EQ(chip.IpGroups.Count(), 8000U);
  EXPECT_EQ(TableOf(5).BlockedSources.List(), Range(68, 255)) << "on a port that is no stack port";
}

TEST(Chip, TheStartUpBlockSparesGePortsAndGoesCardByCard) {
  test::PowerOn({.DeviceType = 5});
  test::LoadIdentity();
  STK_ADP_BlockAllPanelPort(adp::kAllCards);
  for (const standin::PortState& port : standin::Ports()) {
    // 188 is the number of source IDs from 68 to 255 with both ends counted (255 - 68 + 1).
    EXPECT_EQ(standin::TableOf(port.Chip).BlockedSources.Count(), port.Name.Type == kIfGe ? 0U : 188U);
  }

  test::PowerOn({.DeviceType = 19});
  test::LoadIdentity();
  ASSERT_TRUE(standin::SetCard(2, 0x18000003));
  STK_ADP_BlockAllPanelPort(2);
  for (const standin::PortState& port : standin::Ports()) {
    // Source 68, the first of the blocked range, stands for the whole range. Ports of the other
    // cards must stay open, because only card 2 was named in the call.
    EXPECT_EQ(standin::TableOf(port.Chip).BlockedSources.Has(68), port.Name.Card == 2);
  }
}

TEST(Failover, EachPortOfATrunkBacksTheOthers) {
  test::StartMember(3);
  test::MarkUp(test::StackPort(0));
  test::MarkUp(test::StackPort(1));
  for (u32 i : {0, 1}) ASSERT_EQ(STK_TrunkAddPort(test::StackPort(i), 1), kOk);
  EXPECT_EQ(SettingsOf(1).Failover.Backups, Numbers32{ChipPort(0)}) << "a port that is up already does not back itself";

  ASSERT_EQ(STK_TrunkAddPort(test::StackPort(2), 1), kOk);
  // Stack ports count from 1 and the chip's trunks from 0, so stack port 1 is trunk 0.
  EXPECT_EQ(standin::TrunkMembers(0), (Numbers32{ChipPort(0), ChipPort(1), ChipPort(2)}));
  // A third member changes the lists of the two earlier ones too: each port lists the whole trunk
  // except itself.
  EXPECT_EQ(SettingsOf(0).Failover.Backups, (Numbers32{ChipPort(1), ChipPort(2)}));
  EXPECT_EQ(SettingsOf(1).Failover.Backups, (Numbers32{ChipPort(0), ChipPort(2)}));
  EXPECT_EQ(SettingsOf(2).Failover.Backups, (Numbers32{ChipPort(0), ChipPort(1)}));

  // Taking out ports 2 and 1 leaves port 0 alone in the trunk. Its list must empty as well,
  // although port 0 itself was not removed.
  for (u32 i : {2, 1}) ASSERT_EQ(STK_TrunkDelPort(test::StackPort(i), 1), kOk);
  for (u32 i : {0, 1, 2}) EXPECT_TRUE(SettingsOf(i).Failover.Backups.empty()) << i;
}

TEST(Trunks, RepeatsSucceedAndRefusalsAreReported) {
  test::StartMember();
  const STK_PANEL_PORT port = test::StackPort(0);
  // Start-up has already made trunk 1, and the driver's answer comes back to the caller unchanged.
  EXPECT_EQ(STK_CreateTrunk(1), static_cast<u32>(FE_E_EXISTS));
  EXPECT_EQ(STK_CreateTrunk(27), kBadParameter);
  // The second pass of each loop repeats a finished change, which has to count as success and
  // leave no error in the log.
  for (u32 i = 0; i < 2; ++i) EXPECT_EQ(STK_TrunkAddPort(port, 1), kOk);
  for (u32 i = 0; i < 2; ++i) EXPECT_EQ(STK_TrunkDelPort(port, 1), kOk);
  EXPECT_FALSE(test::Logged("in trunk failed"));

  standin::Refuse("FE_XGS_STK_TrunkAddPort", FE_E_RESOURCE);
  EXPECT_EQ(STK_TrunkAddPort(port, 1), static_cast<u32>(FE_E_RESOURCE));
  // The driver's negative code is logged as unsigned hexadecimal: fffffff2 is -14.
  EXPECT_TRUE(test::Logged("[ERR]        : Add port in trunk failed. Ret: fffffff2, UNIT: 0"));
}

TEST(Routes, FollowEveryModuleIdOfAMember) {
  test::StartMember();
  const Numbers32 mod_ids = ModIds(3);
  ASSERT_EQ(mod_ids.size(), 2U);
  // Only the first driver call is refused, so the first module ID of member 3 gets no route while
  // the second does. The caller still sees kOk, and the log is the sole sign of the failure.
  standin::Refuse("FE_XGS_STK_AddRouteTrunk", FE_E_INTERNAL, 1);
  EXPECT_EQ(STK_AddRouteTrunk(3, 2), kOk);
  EXPECT_TRUE(test::Logged("Add route trunk failed."));
  // Stack port 2 shows up as trunk 1 in the route table of the chip.
  EXPECT_EQ(standin::RoutesTo(mod_ids[1]), Numbers32{1}) << "a refusal does not stop the rest";
  EXPECT_TRUE(standin::RoutesTo(mod_ids[0]).empty());

  EXPECT_EQ(STK_AddRouteTrunk(3, 2), kOk);
  Numbers32 by_member(16);
  ASSERT_EQ(STK_GetSDKRouteTrunk(0, by_member.data(), 16), kOk);
  // The array is indexed by member number less one and holds stack port numbers, with 0 for no
  // route: member 3 sits at index 2 and is reached through stack port 2.
  EXPECT_EQ(by_member, (Numbers32{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(STK_DelRouteTrunk(3, 2), kOk);
  EXPECT_TRUE(standin::RoutesTo(mod_ids[1]).empty());
}

TEST(Blocks, StpBlocksEveryMemberButOpensOnlyThoseThatAreUp) {
  test::StartMember(3);
  // Opening needs at least one member that is up, whereas blocking works on ports that are down.
  EXPECT_EQ(STK_SetLogPortSTPBlock(1, adp::kUnblock), kFailed) << "none is up";
  test::MarkUp(test::StackPort(1));
  ASSERT_EQ(STK_SetLogPortSTPBlock(1, adp::kBlock), kOk);
  ASSERT_EQ(STK_SetLogPortSTPBlock(1, adp::kUnblock), kOk);
  // All three ports were blocked first and only port 1 is up, so only port 1 is open again.
  for (u32 i : {0, 1, 2}) EXPECT_EQ(TableOf(i).StpBlocked, i != 1) << i;

  standin::Refuse("FE_XGS_STK_SetSTPBlock", FE_E_INTERNAL, 1);
  // One refusal among three members gives kSomePortsFailed, a result distinct from kFailed. Port 1
  // was the only open member, so finding it blocked proves that its own call went through.
  EXPECT_EQ(STK_SetLogPortSTPBlock(1, adp::kBlock), adp::kSomePortsFailed);
  EXPECT_TRUE(test::Logged("SetFailedCnt: 1, GetFailedCnt: 0, PhyPortCnt: 3"));
  EXPECT_TRUE(TableOf(1).StpBlocked);
}

TEST(Blocks, ASourceIsAMemberOrALeaf) {
  test::StartMember(2);
  test::MarkUp(test::StackPort(0));
  // Opens the sources on port 1 by hand, so that a block wrongly applied to a port that is down
  // would show up below.
  for (u32 mod_id : ModIds(3)) STK_XGS_SetPhyPortBlock(test::StackPort(1), mod_id, adp::kUnblock);
  for (u32 block : {adp::kUnblock, adp::kBlock}) {
    ASSERT_EQ(STK_SetBlock(1, 3, block), kOk);
    for (u32 mod_id : ModIds(3)) {
      EXPECT_EQ(TableOf(0).BlockedSources.Has(mod_id), block == adp::kBlock);
      EXPECT_FALSE(TableOf(1).BlockedSources.Has(mod_id)) << "that port is down";
    }
  }
  // The slots probe the edges of the accepted ranges: 16 passes and 17 fails at the end of the
  // members, 100 fails and 101 passes at the start of the leaves, and 254 is the last that passes.
  // Both the logical and the physical call must agree.
  for (const auto& [slot, expected] :
       {std::pair{0U, kFailed}, {16, kOk}, {17, kFailed}, {100, kFailed}, {101, kOk}, {254, kOk}, {255, kFailed}}) {
    EXPECT_EQ(STK_SetBlock(1, slot, adp::kBlock), expected) << slot;
    EXPECT_EQ(STK_SetPhyPortBlock(test::StackPort(0), 1, slot, adp::kBlock), expected) << slot;
  }
}

TEST(VlansAndGroups, AreLeftToTheForwardingServiceOnceItWorks) {
  test::StartMember();
  const STK_PANEL_PORT port = test::StackPort(5);
  ASSERT_EQ(STK_AddDelPhyPortInAllMCGroup(port, adp::kJoinGroup), kOk);
  EXPECT_EQ(SettingsOf(5).IpGroups.Count(), 8000U);
  EXPECT_TRUE(standin::Settings().Layer2Groups.at(adp::kStackGroup).Has(ChipPort(5)));

  // From here on, joining VLANs and groups is skipped but still answers kOk, so a caller cannot
  // tell from the return value that nothing was written.
  STK_SetFESWorkingFlagOfLCMAsYes();
  EXPECT_EQ(STK_AddPhyPortInAllVlan(port, adp::kTagged, 0), kOk);
  EXPECT_EQ(SettingsOf(5).TaggedVlans.Count(), 0U);
  // The last argument overrides the skip: 0 left the port without tagged VLANs, 1 puts it into
  // VLANs 1 to 4094.
  EXPECT_EQ(STK_AddPhyPortInAllVlan(port, adp::kTagged, 1), kOk);
  EXPECT_EQ(SettingsOf(5).Vlans.List(), Range(1, 4094));
  EXPECT_EQ(STK_AddDelPhyPortInAllMCGroup(port, adp::kLeaveGroup), kOk);
  // This join is skipped, so the count of 0 below shows that the leave before it did take effect
  // and that nothing was added back.
  EXPECT_EQ(STK_AddDelPhyPortInAllMCGroup(port, adp::kJoinGroup), kOk);
  EXPECT_EQ(SettingsOf(5).IpGroups.Count(), 0U) << "leaving is never held back";
}

// The parameter is the number of ACL pipes that the board reports.
class Isolation : public testing::TestWithParam<u32> {};

TEST_P(Isolation, EachPipeEndsWithTheNewMapsInOneEntry) {
  test::PowerOn({.DeviceType = 11, .Board = {.AclPipes = GetParam()}});
  test::LoadIdentity();
  // At most 8 pipes get entries, so a board with 12 is expected to behave like one with 8.
  const u32 pipes = std::min(GetParam(), 8U);
  ASSERT_EQ(VSTK_ADP_CreateIsolateAclEntry(), kOk);
  // Three isolation types with two entries each are made per pipe: 6 for one pipe, 12 for two, 48
  // for the capped case.
  ASSERT_EQ(standin::Settings().AclRules.size(), 3 * 2 * pipes);

  for (u32 in : {0, 1, 2}) {
    const STK_PANEL_PORT in_ports[adp::kIsolationPorts] = {test::StackPort(in)};
    // The leading 0 is an empty place and must not end the list: port 3 behind it still has to
    // reach the rule.
    const STK_PANEL_PORT out_ports[adp::kIsolationPorts] = {0, test::StackPort(3)};
    ASSERT_EQ(VSTK_ADP_AddIsolateAclEntry(in_ports, out_ports), kOk);
    const standin::UnitTables tables = standin::Tables().Units[0];
    u32 written = 0;
    for (const standin::Isolation& rule : std::span(tables.Isolations).first(tables.IsolationCount)) {
      // Each type has two entries per pipe, and an update leaves one of them with empty maps.
      // Those are passed over, and the count below proves that exactly one per type and pipe is
      // filled, for instance 24 of 48 with 8 pipes.
      if (rule.In.Count() == 0) continue;
      ++written;
      EXPECT_EQ(rule.In.List(), Numbers32{ChipPort(in)});
      EXPECT_EQ(rule.Out.List(), Numbers32{ChipPort(3)});
    }
    EXPECT_EQ(written, 3 * pipes);
  }
}
INSTANTIATE_TEST_SUITE_P(Pipes, Isolation, testing::Values(1, 2, 12));

TEST(Chip, AnUnknownPortLightsNoLedAndAnUnknownCountMeansTwoChips) {
  test::PowerOn();
  test::LoadIdentity();
  // The port is turned down before the driver is asked, hence the zero calls.
  EXPECT_EQ(STK_SetLedLightBySDK(0x3FA, kPortLedOn), kFailed);
  EXPECT_EQ(standin::Calls("FE_XGS_STK_SetLedMode"), 0U);
  EXPECT_EQ(STK_SetLedLightBySDK(test::StackPort(0), kPortLedOn), kOk);
  EXPECT_TRUE(SettingsOf(0).Led);

  standin::Refuse("FE_XGS_GetUnitNum", 3);
  EXPECT_EQ(STK_GetChipCount(), 2U);
}

TEST(Routes, OfADualChipBoardAreClearedOnBothChips) {
  test::PowerOn({.DeviceType = 17});
  test::LoadIdentity();
  for (u32 unit : {0, 1}) {
    for (u32 mod_id : {0, 63, 64}) ASSERT_TRUE(adp::AddOk(FE_XGS_STK_AddRouteTrunk(unit, 0, mod_id)));
  }
  STK_ClearDualChipRouteTable();
  for (u32 unit : {0, 1}) {
    // IDs 0 and 63 lose their routes on both chips, while 64 lies beyond the cleared range and
    // keeps its one.
    for (u32 mod_id : {0, 63, 64}) EXPECT_EQ(standin::RoutesTo(mod_id, unit).size(), mod_id == 64 ? 1U : 0U);
  }
  EXPECT_FALSE(test::Logged("FE_E_NOT_FOUND")) << "on this model a missing route is no news";
}

TEST(Blocks, AreReadBackOrReportedUnknown) {
  test::PowerOn();
  test::LoadIdentity();
  const STK_PANEL_PORT port = test::StackPort(0);
  for (u32 mod_id : {3, 7}) ASSERT_EQ(STK_XGS_SetPhyPortBlock(port, mod_id, adp::kBlock), kOk);
  // The count goes in as the room in the array and comes back as the number of IDs found. State
  // starts at 9, which none of the expected results use, so a value that was not written would be
  // noticed.
  const auto read = [port](STK_ERRCODE expected) {
    Numbers32 mod_ids(16);
    u32 state = 9;
    u32 count = 16;
    EXPECT_EQ(STK_GetPhyPortSrcmodBlockState(port, &state, mod_ids.data(), &count), expected);
    mod_ids.resize(count);
    return std::pair(state, mod_ids);
  };
  EXPECT_EQ(read(kOk), std::pair(1U, Numbers32{3, 7}));
  standin::Refuse("FE_XGS_STK_GET_SRC_MOD_INGRESS_MASK_BLOCK", FE_E_INTERNAL);
  // A failed reading gives state 2 and no IDs, which keeps it apart from a port without blocks.
  EXPECT_EQ(read(kFailed), std::pair(2U, Numbers32{}));

  STK_SetPhyPortTwoDirBlock(port);
  // The call widens the two blocked sources 3 and 7 to all of 1 to 67, and sets the spanning tree
  // block too.
  EXPECT_EQ(TableOf(0).BlockedSources.List(), Range(1, 67));
  u32 state = 9;
  EXPECT_EQ(STK_GetPhyPortSTPBlockState(port, &state), kOk);
  EXPECT_EQ(state, adp::kBlock);
}

TEST(FloodBlocks, CoverThreeKindsOrAllFourAndStopAtARefusal) {
  test::PowerOn();
  test::LoadIdentity();
  EXPECT_EQ(VSTK_ADP_PhyPortFloodIsolate(test::StackPort(0), test::StackPort(1), 1, 0), kOk);
  EXPECT_EQ(VSTK_ADP_PhyPortFloodIsolate(test::StackPort(0), test::StackPort(2), 1, 1), kOk);
  // The last argument lets one call through before the refusal.
  standin::Refuse("FE_XGS_PORT_SetFloodBlock", FE_E_INTERNAL, 1, 1);
  EXPECT_NE(VSTK_ADP_PhyPortFloodIsolate(test::StackPort(0), test::StackPort(3), 1, 1), kOk);

  const standin::PortTable table = TableOf(0);
  Numbers32 kinds(3);
  for (const standin::PortSet& blocked : table.FloodBlocks) {
    for (u32 out : {1, 2, 3}) kinds[out - 1] += blocked.Has(ChipPort(out));
  }
  // Each number counts the traffic kinds blocked towards ports 1, 2 and 3: three without the last
  // flag, four with it, and one where the second driver call was refused and the loop ended.
  EXPECT_EQ(kinds, (Numbers32{3, 4, 1}));
}

TEST(Counters, ReadingsSurviveWhatTheDriverRefuses) {
  test::PowerOn({.DeviceType = 2});
  test::LoadIdentity();
  const STK_PANEL_PORT port = test::StackPort(0);
  test::LinkUp(port);

  u32 cells = 9;
  standin::Refuse("FE_XGS_STK_Get_OP_PORT_TOTAL_COUNT_CELLr", FE_E_INTERNAL, 2);
  EXPECT_EQ(STK_GetOpPortTotalCountCell(port, &cells), kFailed);
  // A failed reading still overwrites the 9, so the caller does not go on with an old value.
  EXPECT_EQ(cells, 0U);
  EXPECT_EQ(STK_GetOpPortTotalCountCell(0, &cells), kOk) << "of the CPU port the second reading counts";

  STK_PORT_SDK_INFO_S info{};
  standin::Refuse("CPM_Cpmi_GetPortEnable", FE_E_INTERNAL);
  EXPECT_EQ(STK_GetPortInfoFromSDK(port, &info, sizeof info), kOk);
  // The enable flag falls back to 0 when its reading is refused, and the link state is still
  // filled in.
  EXPECT_EQ(std::pair(info.EnableFlag, info.LinkState), std::pair(0U, 1U));

  standin::Refuse("FE_XGS_STACK_DumpChipInfo", FE_E_INTERNAL);
  EXPECT_EQ(STK_RecordPktProcDiagInfoForSDK(port), kFailed);
  EXPECT_TRUE(test::Logged("Port diag info list: port "));
  // The driver's memory must be released even though the dump failed.
  EXPECT_EQ(standin::Calls("FE_XGS_STACK_SdkFreeMem"), 1U);
}

}  // namespace
}  // namespace swarm
