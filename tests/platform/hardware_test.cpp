// The models, the ports and the chips.

#include <set>

#include "platform/chip_groups.h"
#include "platform/chip_trunks.h"
#include "support/switch.h"

namespace swarm {
namespace {

using List = std::vector<u32>;
using platform::PortName;

List lost_ports;
u32 NoteLostPort(u32 /*unit*/, u32 port) {
  lost_ports.push_back(port);
  return 0;
}

TEST(Models, EveryPortHasOneNameAndOneChipPort) {
  for (u32 board_type = 0x12000600; board_type <= 0x12000700; ++board_type) {
    const standin::Model model = standin::ModelOf(board_type);
    std::vector<standin::FrontPort> ports = model.Ports;
    for (u32 card = 1; card <= model.Cards.size(); ++card) {
      for (const auto& port : standin::PortsOfCard(card, model.Cards[card - 1])) ports.push_back(port);
    }
    std::set<u32> names;
    std::set<standin::ChipPort> chip_ports;
    for (const auto& [name, chip] : ports) {
      ASSERT_TRUE(names.insert(standin::PanelPortOf(name)).second && chip_ports.insert(chip).second) << model.Name;
      ASSERT_TRUE(chip.Unit < model.Units && chip.Port > 0 && chip.Port < standin::kInnerPort) << model.Name;
    }
    EXPECT_GE(model.StackPorts.size(), 2U) << model.Name;
  }
}

TEST(Models, LeavesHaveTheirUplinksWhereTheLibraryLooks) {
  const std::pair<u32, std::vector<standin::ChipPort>> cases[] = {
      {12, {{0, 49}, {0, 53}, {0, 57}, {0, 61}}},
      {17, {{0, 46}, {0, 47}, {1, 42}, {1, 43}}},
      {8, {{0, 26}, {0, 27}, {0, 28}, {0, 29}}},
      {2, {{0, 54}, {0, 55}}},
  };
  for (const auto& [device_type, uplinks] : cases) {
    test::PowerOn({.DeviceType = device_type});
    for (u32 i = 0; i < uplinks.size(); ++i) EXPECT_EQ(test::ChipPortOf(test::StackPort(i)), uplinks[i]) << device_type;
  }
}

TEST(Ports, SplitAndCombinedPortsAreNumberedAfterTheBuiltInOnes) {
  test::PowerOn({.DeviceType = 13});
  ASSERT_TRUE(standin::SplitPort({standin::k40GE, 0, 2}, standin::k10GE));
  u32 type = 0;
  u32 number = 0;
  ASSERT_EQ(CPM_Cpmi_GetTypePortByIfNameInfo(standin::k40GE, 0, 2, 3, &type, &number), 0);
  EXPECT_EQ((List{type, number}), (List{standin::k10GE, 55}));

  // Found once before they go, so that a remembered place is tried and found wrong.
  ASSERT_TRUE(standin::FindPort(PortName{standin::k10GE, 0, 5}) && standin::FindPort(PortName{standin::k10GE, 0, 6}));
  ASSERT_TRUE(standin::CombinePorts({standin::k10GE, 0, 5}));
  EXPECT_FALSE(standin::FindPort(PortName{standin::k10GE, 0, 5}));
  const PortName name{standin::k40GE, 0, 5};
  PortName real{};
  ASSERT_EQ(CPM_Cpmi_GetTypeCardPortByIfNameInfo(&name, &real), 0);
  EXPECT_EQ(standin::PanelPortOf(real), 0x208U);
  EXPECT_FALSE(standin::FindPort(PortName{standin::k10GE, 0, 6}));
}

TEST(Ports, ALinkNeedsBothEndsAndItsLossIsReportedOnce) {
  test::PowerOn();
  CPM_Notify_Stack_PortDownFuctionRegister(NoteLostPort);
  const standin::ChipPort port{0, 49};
  standin::SetCarrier(port, true);
  EXPECT_FALSE(standin::FindPort(port)->LinkUp());
  CPM_Cpmi_SetPortEnable(0, 49, 1);
  EXPECT_TRUE(standin::FindPort(port)->LinkUp());

  CPM_Cpmi_SetPortEnable(0, 49, 0);
  EXPECT_FALSE(standin::FindPort(port)->LinkUp());
  EXPECT_EQ(lost_ports, List{});
  standin::SetCarrier(port, false);
  standin::ReportLostLinks();
  EXPECT_EQ(lost_ports, List{49});
  EXPECT_EQ(standin::TransmitterChanges().All().size(), 2U);
}

TEST(Ports, TheManagersShutdownSparesStackPorts) {
  test::PowerOn();
  standin::OpenServicePorts();
  CPM_Cpmi_StkSetPortType(0, 49, platform::kStackPort);
  CPM_Cpmi_StkSetPortEnabel_X(0, 0);
  for (const standin::PortState& port : standin::Ports()) EXPECT_EQ(port.Enabled, port.Chip.Port == 49);
}

TEST(Chip, AnswersAsAChipWouldAndARefusedCallChangesNothing) {
  test::PowerOn();
  EXPECT_EQ(FE_XGS_STK_TrunkAddPort(0, 0, 49), FE_E_NOT_FOUND);
  EXPECT_EQ(FE_XGS_STK_CreateTrunk(1, 0), FE_E_UNIT);
  EXPECT_EQ(FE_XGS_STK_CreateTrunk(0, 0), FE_E_NONE);
  EXPECT_EQ(FE_XGS_STK_CreateTrunk(0, 0), FE_E_EXISTS);

  standin::Refuse("FE_XGS_STK_TrunkAddPort", FE_E_RESOURCE, 1, 1);
  EXPECT_EQ(FE_XGS_STK_TrunkAddPort(0, 0, 49), FE_E_NONE);
  EXPECT_EQ(FE_XGS_STK_TrunkAddPort(0, 0, 53), FE_E_RESOURCE);
  EXPECT_EQ(FE_XGS_STK_TrunkAddPort(0, 0, 49), FE_E_EXISTS);
  EXPECT_EQ(standin::TrunkMembers(0), List{49});
  EXPECT_EQ(standin::Calls("FE_XGS_STK_TrunkAddPort"), 4U);
}

TEST(Chip, TwoChipsShareTheModuleIdsAndAnInnerTrunk) {
  test::PowerOn({.DeviceType = 17});
  const u32 ids[] = {10, 11};
  ASSERT_EQ(FE_XGS_STK_SET_MY_MODID(0, 2, ids), FE_E_NONE);
  const standin::ChipTables tables = standin::Tables();
  for (const u32 unit : {0, 1}) {
    EXPECT_EQ(tables.Units[unit].OwnModules.List(), List{ids[unit]});
    EXPECT_EQ(tables.Units[unit].Trunks[0].Members.List(), List{standin::kInnerPort});
  }
}

TEST(Chip, AnIsolationEntryShowsOnlyWhileItMatchesAPort) {
  test::PowerOn({.DeviceType = 11});
  platform::AclEntry entry{.Opcode = platform::kOpcodeBroadcast};
  ASSERT_EQ(xgs_acl_addrule_broad_isolote(0, &entry, 0), FE_E_NONE);
  platform::AclEntry maps{.Actions = {.Masking = platform::kActionEgressMask}};
  xgs_acl_CalcPortMapByTbTp(1, 0, 33, &maps.InPorts);
  xgs_acl_CalcPortMapByTbTp(1, 0, 125, &maps.EgressMask);
  FE_XGS_ACL_UpdateEntry(0, entry.EntryId, platform::kAclUpdateMatch, &maps, 0);
  FE_XGS_ACL_UpdateEntry(0, entry.EntryId, platform::kAclUpdateActions, &maps, 0);
  const standin::Isolation isolation = standin::Tables().Units[0].Isolations[0];
  EXPECT_EQ(isolation.Opcode, platform::kOpcodeBroadcast);
  EXPECT_EQ(isolation.In.List(), List{33});
  EXPECT_EQ(isolation.Out.List(), List{125});

  maps = {};
  FE_XGS_ACL_UpdateEntry(0, entry.EntryId, platform::kAclUpdateMatch, &maps, 0);
  EXPECT_EQ(standin::Tables().Units[0].IsolationCount, 0);
}

TEST(Chip, FramesPassBlockedPortsButNotDeadLinks) {
  test::PowerOn();
  test::LinkUp(test::StackPort(0));
  FE_XGS_STK_SetSTPBlock(0, 49, 1);
  const platform::TxDescriptor descriptor{.PortMap = {0, 1U << (49 - 32) | 1U << (53 - 32)}};
  const test::Bytes frame(64);
  ASSERT_EQ(FE_XGS_NI_SendPkt(0, &descriptor, frame.size(), frame.data()), FE_E_NONE);
  EXPECT_EQ(standin::SentFrames().All().at(0).Ports, List{49});

  const platform::ReceiveHook hook{
      0, [](u32, u8*, u32, const platform::RxInfo* info, u32) -> u32 { return info->SourcePort; }};
  FE_COMMON_NI_IoCtlUfdp(platform::kAddReceiveHook, platform::kStackFrameClass, &hook, 0);
  EXPECT_EQ(test::Receive(test::StackPort(0), frame), 49U);
  EXPECT_EQ(test::Receive(test::StackPort(1), frame), std::nullopt);
}

}  // namespace
}  // namespace swarm
