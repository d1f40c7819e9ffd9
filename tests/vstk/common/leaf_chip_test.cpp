/*
 * Checks what the fabric code programs into the switch chips, mostly on a leaf: which ports become
 * uplinks, how they are blocked and grouped into trunks, and which routes and ACL entries result.
 * Start brings up a board with its uplink type, leaf state and module IDs and then builds the
 * global port list that the later calls work on. The tests read the outcome from the simulated
 * driver's tables and make single driver calls fail where error handling matters.
 */
#include "adp/chip/isolation.h"
#include "base/board_types.h"
#include "cfg/forward_model.h"
#include "platform/chip_trunks.h"
#include "pub/board/reboot.h"
#include "pub/fabric/run_state.h"
#include "standin/driver_records.h"
#include "support/record_bytes.h"
#include "vstk/common/chip/control_acl.h"
#include "vstk/common/chip/eth_trunk.h"
#include "vstk/common/chip/isolate_acl.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/chip/trunk_ports.h"
#include "vstk/common/fabric_fixture.h"
#include "vstk/common/mode/forward_model.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

using test::At;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr u32 kOwnSlot = 101;

class LeafChipTest : public test::FabricTest {
 protected:
  // A leaf of box parents with module IDs 6 and 7.
  static void Start(u32 board, const std::string& uplink_type = "") {
    PowerOn({.BoardType = board});
    // Set before the port list is built, because the choice of uplinks follows this type.
    standin::SetEnv("vstack_port_type", uplink_type);
    STK_SetDevRunState(STK_RUNNING_STATE_TYPE_TOR_LEAF);
    const u32 mods[] = {6, 7};
    VSTK_PRO_RecordModIdbySlot(kOwnSlot, 2, mods);
    ASSERT_EQ(VSTK_ADP_ConstructPortInfo(), kOk);
  }

  // As 100 * unit + chip port.
  static std::vector<u32> Uplinks() {
    STK_PUB_LEAF_FNI_PORT_S exported{};
    EXPECT_EQ(STK_PUB_GetLeafFNIUnitPort(&exported), kOk);
    std::vector<u32> ports;
    for (const auto& port : FirstOf(exported.UnitPort, exported.PortNum)) ports.push_back(100 * port.Unit + port.Port);
    return ports;
  }

  // Index 0 is the first uplink in list order: with uplinks 49, 53, 57 and 61, Uplink(2) is chip
  // port 57.
  static STK_PANEL_PORT Uplink(u32 index) { return g_stGlobalPort.PanelPort[index]; }
  // Returns a copy, so a test has to call it again after each change to see the new state.
  static standin::PortTable TableOf(STK_PANEL_PORT port) { return standin::TableOf(test::ChipPortOf(port)); }
};

TEST_F(LeafChipTest, UplinksFollowTheModelAndTheChosenType) {
  // A value of 142 means chip 1, port 42. The type can select other ports on the same board:
  // RI3950RIv1 has 50 to 53 with type 4, but 54 and 55 with type 44. A type may also yield no
  // uplink at all, as 2 does on ZA2410DOv2, and this counts as success.
  const struct {
    u32 Board;
    const char* Type;
    std::vector<u32> Ports;
  } kCases[] = {
      {kBoardZE3910DOv1, "", {26, 27, 28, 29}},
      {kBoardZE3910DOv2, "", {28, 29, 128, 129}},
      {kBoardRI3950RIv1, "4", {50, 51, 52, 53}},
      {kBoardRI3950RIv1, "44", {54, 55}},
      {kBoardDU3950DA, "", {53, 57}},
      {kBoardZI3955DOv1, "4", {46, 47, 142, 143}},
      {kBoardZI3955DOv2, "", {42, 50}},
      {kBoardZA2410DOv1, "", {49, 53, 57, 61}},
      {kBoardZA2410DOv1, "4", {45, 46, 47, 48}},
      {kBoardZA2410DOv2, "", {41, 42, 43, 44, 45, 46, 47, 48}},
      {kBoardZA2410DOv2, "2", {}},
      {kBoardZA2410DOv4, "", {25, 29}},
      {kBoardZA2410DOv4, "4", {21, 22, 23, 24}},
      {kBoardZA2450VIv1, "", {49, 53, 57, 61, 65, 69}},
      {kBoardZA2450VIv1, "2", {57, 61, 65, 69}},
      {kBoardDA2410ZOv1, "", {41, 42, 43, 44, 45, 46, 47, 48, 49, 53, 57, 61}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.Board << " " << c.Type);
    Start(c.Board, c.Type);
    EXPECT_EQ(Uplinks(), c.Ports);
  }
  EXPECT_THAT(Reboots(), IsEmpty());
}

TEST_F(LeafChipTest, ParentListsOnlyChipPortsThatAreOnThePanel) {
  Start(kBoardKM1750EI);
  EXPECT_EQ(VSTK_ADP_GetRemotePanelPortNum(), 32U);

  // A port whose name cannot be read is left out, not listed as an invalid one.
  const u32 first = test::ChipPortOf(Uplink(0)).Port;
  // The refusal is counted so that it hits the lookup of the first listed port and no other. The
  // list must then close up: 31 ports remain and index 0 holds a valid one.
  standin::Refuse("CPM_Cpmi_UnitPortToTypeCardPort", FE_E_NOT_FOUND, 1, static_cast<int>(first) - 1);
  ASSERT_EQ(VSTK_ADP_ConstructPortInfo(), kOk);
  EXPECT_EQ(VSTK_ADP_GetRemotePanelPortNum(), 31U);
  EXPECT_NE(Uplink(0), kInvalidPort);
}

TEST_F(LeafChipTest, NegotiationTrimsTheKindThatLost) {
  Start(kBoardDA2410ZOv1);
  EXPECT_EQ(VSTK_ADP_SetPortFloodBlock(1), kFailed) << "no result yet";
  // This board starts with both kinds of uplink. Dropping the 10GE ports changes the global list
  // itself, so it is built again before the 40GE ports are dropped in turn.
  VSTK_ADP_Destruct2400Remote10GEPort();
  EXPECT_THAT(Uplinks(), ElementsAre(49, 53, 57, 61));
  VSTK_ADP_ConstructPortInfo();
  VSTK_ADP_Destruct2400Remote40GEPort();
  EXPECT_THAT(Uplinks(), ElementsAre(41, 42, 43, 44, 45, 46, 47, 48));
}

TEST_F(LeafChipTest, SplitUplinkIsUndoneByAReset) {
  Start(kBoardZA2410DOv1, "2");
  // Splits the second uplink on the chip, behind the back of the port list.
  ASSERT_TRUE(standin::SplitPort(standin::NameOf(Uplink(1)), standin::k10GE));
  EXPECT_EQ(VSTK_ADP_Construct2400RemotePort(), kFailed);
  EXPECT_THAT(Reboots(), ElementsAre(kRebootLeafUplinkSplit));
  // The saved split setting is overwritten with 64 zeros as well; otherwise the reset would bring
  // the port up split again.
  EXPECT_EQ(standin::SavedEnv("Port_Split"), std::string(64, '0'));
}

TEST_F(LeafChipTest, OpenedUplinkStillDropsItsOwnFramesInTheDistributedModel) {
  Start(kBoardZA2450VIv1);
  const STK_PANEL_PORT port = Uplink(0);
  VSTK_ADP_SetPhyPortSTPBlock(port, vstk::kBlock);
  EXPECT_TRUE(TableOf(port).StpBlocked);
  EXPECT_EQ(TableOf(port).BlockedSources.Count(), 67U);
  // 68 is beyond the module IDs that can be blocked one by one.
  EXPECT_EQ(VSTK_ADP_SetPhyPortBlock(port, 68, vstk::kBlock), kFailed);
  // A block is lifted for the own slot only; a request that names slot 102 is refused.
  EXPECT_EQ(VSTK_ADP_CancelPortSTPBlock(port, kOwnSlot + 1), kFailed);

  ASSERT_EQ(VSTK_ADP_CancelPortSTPBlock(port, kOwnSlot), kOk);
  EXPECT_FALSE(TableOf(port).StpBlocked);
  // 6 and 7 are the module IDs that Start recorded for this leaf. They stay blocked, so frames it
  // sent itself are dropped when they come back through the uplink.
  EXPECT_THAT(TableOf(port).BlockedSources.List(), ElementsAre(6, 7));

  VSTK_ADP_SetRemoteForward(1);
  // The same call after the change of the forwarding model lifts the block for the own modules
  // too.
  ASSERT_EQ(VSTK_ADP_CancelPortSTPBlock(port, kOwnSlot), kOk);
  EXPECT_THAT(TableOf(port).BlockedSources.List(), IsEmpty());
}

TEST_F(LeafChipTest, NoFloodPassesFromUplinkToUplink) {
  Start(kBoardZA2410DOv1);
  // A result kind of 2 has its own error code, distinct from kFailed.
  EXPECT_EQ(VSTK_ADP_SetPortFloodBlock(2), 0x214U);
  ASSERT_EQ(VSTK_ADP_SetPortFloodBlock(1), kOk);
  // Every flood block on the uplink lists the complete set of uplinks, the port itself included.
  for (const standin::PortSet& blocked : TableOf(Uplink(3)).FloodBlocks) EXPECT_EQ(blocked.List(), Uplinks());
}

TEST_F(LeafChipTest, RoutesMoveBetweenTrunksExceptTheOwn) {
  Start(kBoardZI3955DOv1);
  ASSERT_EQ(FE_XGS_STK_CreateTrunk(1, vstk::kOuterTrunk), FE_E_NONE);
  // Three routes on chip 1 as the starting point: module 6 is the leaf's own, while 0 and 20 are
  // not.
  for (u32 mod : {0, 6, 20}) ASSERT_EQ(VSTK_ADP_AddUnitRouteTrunk(1, vstk::kInnerTrunk, mod), kOk);
  for (u32 mod : {1, 68}) EXPECT_EQ(VSTK_ADP_AddUnitRouteTrunk(1, vstk::kInnerTrunk, mod), kBadParameter);
  // 3 is not a known direction and must be refused before routes are touched.
  EXPECT_EQ(VSTK_ADP_ChangeInnerAndOuterRouteTrunk(kOwnSlot, 1, 3), kFailed);

  ASSERT_EQ(VSTK_ADP_ChangeInnerAndOuterRouteTrunk(kOwnSlot, 1, vstk::kToOuterTrunk), kOk);
  // Module 67 had no route before and has one now, so the change writes the whole range of modules
  // instead of moving just the existing routes.
  for (u32 mod : {0, 20, 67}) EXPECT_THAT(standin::RoutesTo(mod, 1), ElementsAre(vstk::kOuterTrunk)) << mod;
  // The own module keeps the inner trunk, module 1 gets no route, and chip 0 is untouched because
  // the call named chip 1.
  EXPECT_THAT(standin::RoutesTo(6, 1), ElementsAre(vstk::kInnerTrunk));
  EXPECT_THAT(standin::RoutesTo(1, 1), IsEmpty());
  EXPECT_THAT(standin::RoutesTo(20, 0), IsEmpty());
}

TEST_F(LeafChipTest, UsedModulesComeFirst) {
  Start(kBoardZI3955DOv1);
  // Module 30 has an owner, slot 130, that is not entered as present; the own slot is. Hence 6 and
  // 7 move to the front behind 0, and 30 does not.
  g_ulModArrageAndSyn.ModOwner[30] = 130;
  g_ulModArrageAndSyn.PresentSlot(2) = kOwnSlot;
  std::array<u32, vstk::kModTableSize> mods{};
  ASSERT_EQ(VSTK_ADP_ArrangeUsedMODIDList(mods.data()), kOk);
  EXPECT_THAT((std::array{mods[0], mods[1], mods[2], mods[3], mods[68]}), ElementsAre(0, 6, 7, 68, 1));
}

TEST_F(LeafChipTest, TrunkMembersAreSetWholeOrNotAtAll) {
  Start(kBoardZA2410DOv1);
  for (u32 trunk : {vstk::kOuterTrunk, vstk::SubTrunkOf(2)}) ASSERT_EQ(FE_XGS_STK_CreateTrunk(0, trunk), FE_E_NONE);
  // The third port has no chip port behind it. With a count of 3 the call must fail before it sets
  // the first two; with a count of 2 the bad entry is not used.
  const STK_PANEL_PORT ports[] = {Uplink(0), Uplink(1), test::Port40GE(1, 200)};
  EXPECT_EQ(STK_SetTrunkPortBitMap(0, vstk::kOuterTrunk, 3, ports), kFailed);
  EXPECT_THAT(standin::TrunkMembers(vstk::kOuterTrunk), IsEmpty());
  EXPECT_EQ(STK_SetTrunkPortBitMap(0, vstk::kOuterTrunk, 2, ports), kOk);
  EXPECT_THAT(standin::TrunkMembers(vstk::kOuterTrunk), ElementsAre(49, 53));

  // Adding a member that is already in and removing one that is already gone both count as
  // success, so callers may repeat either.
  for (u32 twice = 0; twice < 2; ++twice) EXPECT_EQ(VSTK_ADP_AddSubTrunk(Uplink(2), 2), kOk);
  // Sub-trunk 2 is trunk 3 on the chip.
  EXPECT_THAT(standin::TrunkMembers(3), ElementsAre(57));
  for (u32 twice = 0; twice < 2; ++twice) EXPECT_EQ(VSTK_ADP_DelSubTrunk(Uplink(2), 2), kOk);
  EXPECT_THAT(standin::TrunkMembers(3), IsEmpty());
}

TEST_F(LeafChipTest, EthernetTrunkIsProgrammedOnEveryChipDespiteARefusal) {
  Start(kBoardZI3955DOv1);
  ASSERT_EQ(VSTK_CreateEthTrunk(1), kOk);
  // Creating an existing trunk again succeeds.
  ASSERT_EQ(VSTK_CreateEthTrunk(1), kOk);
  const VSTK_ETH_TRUNK_PORT_LIST_S one{1, {4}, {46}};
  VSTK_ETH_TRUNK_PORT_INFO_S ports{one, one, one};
  ASSERT_EQ(VSTK_AddPortToEthTrunk(&ports, 1), kOk);
  EXPECT_EQ(standin::Settings(1).EthernetTrunks[1].Enabled.size(), 1U);

  // A count of 9 exceeds what a port list may hold and is refused as a bad parameter.
  ports.AllUpPortList.PortNum = 9;
  EXPECT_EQ(VSTK_DeletePortFromEthTrunk(&ports, 1), kAdpBadParameter);
  ports.AllUpPortList.PortNum = 0;
  // One disable call fails. The deletion has to carry on and empty the trunk on both chips, yet
  // still hand the driver's error back to the caller.
  standin::Refuse("FE_XGS_TRUNK_DisablePort", FE_E_INTERNAL, 1);
  EXPECT_EQ(VSTK_DeletePortFromEthTrunk(&ports, 1), static_cast<u32>(FE_E_INTERNAL));
  for (u32 unit : {0, 1}) EXPECT_THAT(standin::Settings(unit).EthernetTrunks[1].Members, IsEmpty());
}

TEST_F(LeafChipTest, ControlAclComesAndGoesOnBothChips) {
  Start(kBoardZI3955DOv1);
  VSTK_ACL_SetRule();
  const platform::AclEntry entry = standin::Settings(1).AclRules.at(VSTK_ADP_GetAclEntryId(1)).Entry;
  EXPECT_EQ(entry.UserFieldValue, 0x51005100U);
  EXPECT_EQ(entry.CpuQueue, 43);
  // The entry is removed before the group it belongs to, and afterwards neither chip may hold a
  // rest of the two.
  VSTK_ACL_DeleteEntry();
  VSTK_ACL_DeleteGroup();
  for (u32 unit : {0, 1})
    EXPECT_TRUE(standin::Settings(unit).AclRules.empty() && standin::Settings(unit).AclGroups.empty());
}

TEST_F(LeafChipTest, ControlAclRecordsCarryTheirFieldsWhereTheDriverReadsThem) {
  Start(kBoardZI3955DOv1);
  VSTK_ACL_SetRule();
  // One add call per chip, in chip order, so the chip number serves as index below.
  const std::vector<standin::AclCall> adds = standin::AclCalls().Take();
  ASSERT_EQ(adds.size(), 2U);
  for (u32 unit : {0, 1}) {
    SCOPED_TRACE(unit);
    const platform::AclGroup group = standin::Settings(unit).AclGroups.at({22, 0});
    // The fields are read by byte offset and not by name, since the driver depends on the record's
    // layout. A member that is added, removed or resized would still compile but shift these
    // values.
    EXPECT_EQ(At<u32>(group, 0), 0x600U);
    EXPECT_EQ(At<u32>(group, 4), 0x01400000U);
    EXPECT_EQ(At<u32>(group, 8), 0x8000U);
    EXPECT_EQ(At<u32>(group, 32), 2U);
    EXPECT_EQ(At<u32>(group, 36), 10U);
    EXPECT_EQ(At<u32>(group, 40), 22U);

    platform::OwnModule own{};
    FE_XGS_STK_GET_MY_MODID(unit, &own);
    const platform::AclEntry& entry = adds[unit].Record;
    EXPECT_EQ(adds[unit].Unit, unit);
    EXPECT_EQ(At<u32>(entry, 0), 0x200U);
    EXPECT_EQ(At<u32>(entry, 8), 0x8000U);
    EXPECT_EQ(At<u8>(entry, 268), 0);
    EXPECT_EQ(At<u8>(entry, 269), 1);
    EXPECT_EQ(At<u32>(entry, 280), 16U);
    EXPECT_EQ(At<u32>(entry, 288), 0x51005100U);
    EXPECT_EQ(At<u32>(entry, 292), 0xFFFFFFFFU);
    for (size_t word = 732; word < 748; word += 4) EXPECT_EQ(At<u32>(entry, word), 0xFFFFFFFFU);
    EXPECT_EQ(At<u32>(entry, 996), 0x20000U);
    EXPECT_EQ(At<u32>(entry, 1000), 0x20000U);
    EXPECT_EQ(At<u8>(entry, 1096), 43) << "on a 3955";
    // The own module ID sits in the upper half of the word: an ID of 6 gives 0x60000. It is
    // widened to u32 before the shift.
    EXPECT_EQ(At<u32>(entry, 1360), u32{own.ModId} << 16);
    EXPECT_EQ(At<u32>(entry, 1388), 22U);
    EXPECT_EQ(At<u32>(entry, 1392), 100U);
    EXPECT_EQ(At<u8>(entry, 1402), 1);
    EXPECT_EQ(At<u8>(entry, 1403), 1);
    EXPECT_EQ(At<u32>(entry, 1408), 2U);
    EXPECT_TRUE(standin::Settings(unit).AclRules.contains(VSTK_ADP_GetAclEntryId(unit)))
        << "the ID that the driver wrote at 0x574";
  }

  const u32 first = VSTK_ADP_GetAclEntryId(1);
  // The stored ID is wiped while the entry still exists on the chip, so adding it again has to
  // restore the same ID.
  VSTK_ADP_SetAclEntryId(1, 0);
  VSTK_ACL_AddEntry();
  EXPECT_EQ(VSTK_ADP_GetAclEntryId(1), first) << "taken from the record also when the entry exists";
}

TEST_F(LeafChipTest, AgedIsolationBankIsRetiredForAtMostEightPipes) {
  PowerOn({.DeviceType = kDeviceKM1750EI, .Board = {.AclPipes = 12}});
  // This flag selects the bank that is current. Entry 99 is stored with the flag at 1; once it is
  // 0, the same indexes find nothing in the current bank and 99 in the aged one.
  g_bIsNewAclRule = 1;
  VSTK_ADP_SetIsolateAclEntryId(2, 1, 7, 99);
  g_bIsNewAclRule = 0;
  EXPECT_EQ(VSTK_ADP_GetIsolateAclEntryId(2, 1, 7), 0U);
  EXPECT_EQ(VSTK_ADP_GetIsolateAgeAclEntryId(2, 1, 7), 99U);
  VSTK_ADP_DelCPCARAclEntry();
  // 3 * 8 * 2 gives 48 deletions. Following the board's 12 pipes would give 72 and run past the
  // eight for which IDs are kept.
  EXPECT_EQ(standin::Calls("FE_XGS_ACL_DeleteEntry"), 3U * 8 * 2);
  EXPECT_EQ(VSTK_ADP_GetIsolateAgeAclSeq(2), vstk::kNoAclSequence);
}

TEST_F(LeafChipTest, CombinedUplinkIsUndoneByAResetOnlyWhere10GEIsWanted) {
  // Type 2 keeps the combined port and its saved setting. Type 4 needs the single 10GE ports, so
  // the setting is replaced by 64 zeros and a reset follows.
  for (const auto& [type, resets] : {std::pair("2", 0U), {"4", 1U}}) {
    Start(kBoardZA2410DOv1, type);
    standin::SetEnv("BitMap_10G", "1");
    EXPECT_EQ(VSTK_UpLinkPortAggreRebootCheck(), resets == 1 ? kFailed : kOk);
    // A vector built from a count and a value: empty for 0 resets, one cause for 1.
    EXPECT_EQ(Reboots(), std::vector<u32>(resets, kRebootLeafUplinkSplit));
    EXPECT_EQ(standin::SavedEnv("BitMap_10G"), resets == 1 ? std::string(64, '0') : "1");
  }
}

TEST_F(LeafChipTest, OnlyTwoChipsRouteThroughTheInnerTrunk) {
  // The calls return kOk on both boards, but ZI3955DOv2 gets no route from them, while ZI3955DOv1
  // gets one per module other than 1.
  for (const auto& [board, routes] : {std::pair<u32, size_t>(kBoardZI3955DOv2, 0), {kBoardZI3955DOv1, 1}}) {
    Start(board, "4");
    FE_XGS_STK_CreateTrunk(0, vstk::kInnerTrunk);
    ASSERT_EQ(VSTK_ADP_AddInnerRouteTrunk(kOwnSlot, 0), kOk);
    for (u32 mod : {0, 2, 67}) EXPECT_EQ(standin::RoutesTo(mod), std::vector<u32>(routes, vstk::kInnerTrunk)) << mod;
    EXPECT_THAT(standin::RoutesTo(1), IsEmpty());
    ASSERT_EQ(VSTK_ADP_DelInnerRouteTrunk(kOwnSlot, 0), kOk);
    for (u32 mod : {0, 2, 67}) EXPECT_THAT(standin::RoutesTo(mod), IsEmpty()) << mod;
  }
  EXPECT_EQ(VSTK_ADP_AddInnerRouteTrunk(kOwnSlot, 2), kBadParameter);

  const u32 chip_ports[] = {50, 51, 52};
  // A count of 3 is too many for this trunk and must leave it as it was; the first two ports alone
  // are accepted.
  EXPECT_NE(STK_SetDualChipTrunkPortBitMap(0, vstk::kInnerTrunk, 3, chip_ports), kOk);
  EXPECT_EQ(STK_SetDualChipTrunkPortBitMap(0, vstk::kInnerTrunk, 2, chip_ports), kOk);
  EXPECT_THAT(standin::TrunkMembers(vstk::kInnerTrunk), ElementsAre(50, 51));
}

TEST_F(LeafChipTest, UplinkSettingsReachThePortsThatConvert) {
  Start(kBoardZA2410DOv1);
  const standin::ChipPort last = test::ChipPortOf(Uplink(3));
  EXPECT_EQ(VSTK_ADP_AddPortBaseTrunk(test::Port40GE(1, 200), vstk::kOuterTrunk), kBadParameter);
  // The trunk has to exist before a port can be given it as base trunk.
  FE_XGS_STK_CreateTrunk(0, vstk::kOuterTrunk);
  EXPECT_EQ(VSTK_ADP_AddPortBaseTrunk(Uplink(3), vstk::kOuterTrunk), kOk);
  EXPECT_EQ(standin::SettingsOf(last).BaseTrunk, vstk::kOuterTrunk);

  // An entry of 0 converts to no chip port. It is skipped without an error, and the ports behind
  // it are still set: three driver calls for four entries, the last uplink among them.
  g_stGlobalPort.PanelPort[1] = 0;
  EXPECT_EQ(VSTK_SetUplinkPortMacMove(1), kOk);
  EXPECT_EQ(standin::Calls("FE_XGS_MAC_SetPortStaticMove"), 3U);
  EXPECT_EQ(standin::SettingsOf(last).StaticMove, 1U);
}

TEST_F(LeafChipTest, CpuIsIsolatedUnlessTheLeafForwardsOnItsOwn) {
  Start(kBoardZI3955DOv1);
  for (u32 model : {kForwardDistributed, kForwardCentralized}) {
    // The model is set before the isolation, which depends on it: both chips mask the CPU in the
    // centralized model and leave it open in the distributed one.
    VSTK_ADP_SetRemoteForward(model);
    VSTK_ADP_SetCPUOutIsolate();
    for (u32 unit : {0, 1}) EXPECT_EQ(standin::Settings(unit).CpuEgressMask, model == kForwardCentralized);
  }
}

}  // namespace
}  // namespace swarm
