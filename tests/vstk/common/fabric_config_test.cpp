/*
 * Checks how saved configuration text and later changes turn into the fabric records of the
 * parents, and how the functions that walk those records behave. Read powers the board on with a
 * text, resets the globals and parses the text; Change then applies single port changes to the
 * result. The other helpers read the global records back. Since this state is shared, loops that
 * need a fresh start call Read again for each case.
 */
#include "vstk/common/config/fabric_config.h"

#include "base/log.h"
#include "base/text.h"
#include "cfg/forward_model.h"
#include "cfg/ports/port_arrays.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/config/changes.h"
#include "vstk/common/config/dump.h"
#include "vstk/common/config/leaf_preconfig.h"
#include "vstk/common/config/port_recording.h"
#include "vstk/common/config/saved_config.h"
#include "vstk/common/config/serdes_conflict.h"
#include "vstk/common/config/shutdown_table.h"
#include "vstk/common/fabric_fixture.h"

namespace swarm {
namespace {

using test::Port10GE;
using test::Port40GE;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ConfigTest : public test::FabricTest {
 protected:
  // Clearing and setting up come before parsing, so that no port of an earlier text survives into
  // the next one. The default device type is used unless a test depends on the model.
  static void Read(const std::string& text, u32 device_type = kDeviceKM2455HI) {
    PowerOn({.DeviceType = device_type, .SavedText = text});
    VSTK_ADP_ClearGlobalVar();
    ASSERT_EQ(VSTK_ADP_InitAdpGlobal(), kOk);
    ASSERT_EQ(VSTK_ADP_ReadVstkCfg(), kOk);
  }

  // Fabric ports count from 1 and are stored from index 0, so number must not be 0. The member
  // needs a record, because SpineOf gives a null pointer without one. The reference lets tests
  // overwrite the live record.
  static VSTK_LOGIC_PORT_CFG_S& FabricPort(u32 number, u32 member = 1) {
    return vstk::SpineOf(member)->LogicPort[number - 1];
  }

  // PhyPortNum tells how many leading entries of MemberPort are in use. The ports are copied, so a
  // list taken earlier does not follow later changes.
  static std::vector<u32> Members(u32 number, u32 member = 1) {
    const VSTK_LOGIC_PORT_CFG_S& entry = FabricPort(number, member);
    return {entry.MemberPort, entry.MemberPort + entry.PhyPortNum};
  }

  static std::vector<u32> StackModePorts() {
    const VSTK_SPINE_CFG_S& spine = *vstk::SpineOf(1);
    return {spine.StackModePort, spine.StackModePort + spine.PhyPortNum};
  }

  // A fabric_port of 0 goes with changes that name no fabric port, such as leaving them or
  // returning to service mode.
  static STK_ERRCODE Change(u32 change, STK_PANEL_PORT port, u32 fabric_port = 0) {
    const STK_PORT_CFG_CHG_S message{change, fabric_port, port, 1, vstk::kChangeFabricOnly};
    return VSTK_ADP_UpdateVstkGlobalCfgVar(&message);
  }

  static u8 IsShutDown(STK_PANEL_PORT port) {
    u8 shutdown = 0;
    EXPECT_EQ(VSTK_ADP_GetShutdownParse(port, &shutdown), kOk);
    return shutdown;
  }
};

TEST_F(ConfigTest, SavedTextBuildsEveryParentsRecord) {
  // The text holds several traps: doubled blanks, a '#' and the word shutdown inside a
  // description, an undo shutdown, a port of member 2, and a last block without its closing '#'.
  // That last block records no port, which is why 10GE1/0/4 is absent below.
  Read(
      "#\nstack forwarding-model centralized\n#\n"
      "interface Fabric-Port1\n port bind member 101\n#\n"
      "interface 10GE1/0/1\n   port  mode stack\n fabric-port 1\n shutdown\n#\n"
      "interface 10GE1/0/2\n description a#b: shutdown\n port mode stack\n fabric-port 1\n#\n"
      "interface 10GE1/0/3\n port mode stack\n undo shutdown\n#\n"
      "interface 40GE2/0/1\n port mode stack\n fabric-port 3\n#\n"
      "interface 10GE1/0/4\n port mode stack\n");

  EXPECT_EQ(standin::SavedEnv("BOOT3_ENABLE"), "1");
  EXPECT_EQ(STK_ADP_GetForwardModel(), kForwardCentralized);
  EXPECT_THAT(StackModePorts(), ElementsAre(Port10GE(1, 1), Port10GE(1, 2), Port10GE(1, 3)));
  EXPECT_THAT(Members(1), ElementsAre(Port10GE(1, 1), Port10GE(1, 2)));
  EXPECT_THAT(Members(3, 2), ElementsAre(Port40GE(2, 1)));
  // Member ports belong to their own parent, but fabric ports are entered for both. Fabric port 3
  // is named by a port of member 2 alone and still exists for member 1, and slot 101 of fabric
  // port 1 is also found in member 2's record.
  EXPECT_TRUE(FabricPort(3, 1).Exists());
  EXPECT_EQ(FabricPort(1, 2).BindSlot, 101);
  EXPECT_THAT((std::array{IsShutDown(Port10GE(1, 1)), IsShutDown(Port10GE(1, 2)), IsShutDown(Port10GE(1, 3))}),
              ElementsAre(1, 0, 0));

  // The dump function gets a bare pointer and no length, so the buffer must have the full dump
  // size beforehand.
  std::string dump(log::kDumpSize, '\0');
  ASSERT_EQ(VSTK_ADP_GetDiagDumpCfg(dump.data()), kOk);
  EXPECT_THAT(dump, HasSubstr("0x10101   0x10102   0x10103   0xffffffff   0xffffffff   \r\n"));
  // Fabric port 1, its two member ports and its bound slot 101.
  EXPECT_THAT(dump, HasSubstr("         1          2      101 "));
}

TEST_F(ConfigTest, ASplitPortThatCannotBeBuiltIsRefused) {
  Read("#\n");
  const struct {
    const char* Block;
    bool Built;
  } kCases[] = {{"interface 40GE1/0/1:2\n port mode stack\n", true},
                {"interface 25GE1/0/1:1\n port mode stack\n", false},
                {"interface 100GE1/0/65:1\n port mode stack\n", false}};
  for (const auto& [block, built] : kCases) {
    // The parser takes a pointer to writable characters, so each case works on a copy of its
    // literal.
    std::string text = block;
    STK_MEMPORT_INFO_S info{.PanelPort = Port40GE(1, 1)};
    EXPECT_EQ(VSTK_ADP_GetPanelPortByStr(text.data(), &info) == kOk, built) << block;
  }
}

TEST_F(ConfigTest, FabricPortViewIsReadWithinItsRanges) {
  // At most two digits form the number: Fabric-Port123 creates 12, while 30 is out of range and
  // creates nothing. A bad slot such as 99, 1A1 or a missing one leaves BindSlot at 0 but still
  // creates the fabric port. Shortened keywords are accepted, as in "int Fab 12".
  const struct {
    const char* View;
    u32 Created;  // 0: none
    u32 Slot;
  } kCases[] = {
      {"interface Fabric-Port 7\n port bind member 255", 7, 255},
      {"interface Fabric-Port123\n port bind member 99", 12, 0},
      {"interface Fabric-Port2\n port bind member 1A1", 2, 0},
      {"interface Fabric-Port2\n port bind member", 2, 0},
      {"int Fab 12\n port bind member 140", 12, 140},
      {"interface Fabric-Port30", 0, 0},
      {"interface Fabric-Portx", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.View);
    Read(std::string("#\n") + c.View + "\n#\n");
    EXPECT_EQ(VSTK_ADP_IsVstackEnable(), c.Created != 0);
    // FabricPort would index with 0 - 1 here, so a case without a fabric port has to end before
    // it.
    if (c.Created == 0) continue;
    EXPECT_TRUE(FabricPort(c.Created).Exists());
    EXPECT_EQ(FabricPort(c.Created).BindSlot, c.Slot);
  }
}

TEST_F(ConfigTest, UnusableBlocksRecordNoPort) {
  // Each block has one flaw: a split number of 99, a fourth part in the port name, member 17, a
  // multiplier before the port type, and a length of more than 2000 characters. They are closed
  // with '#' below, so that the flaw and not a missing end keeps the port out.
  const std::string kBlocks[] = {
      "interface 10GE1/0/1:99\n port mode stack",
      "interface 10GE1/1/0/1\n port mode stack",
      "interface 10GE17/0/1\n port mode stack",
      "interface 4x10GE1/0/1\n port mode stack\n fabric-port 1",
      "interface 10GE1/0/1\n port mode stack\n " + std::string(2000, 'x'),
  };
  for (const std::string& block : kBlocks) {
    // Thirty characters tell the cases apart and keep the long block out of the messages.
    SCOPED_TRACE(block.substr(0, 30));
    Read("#\n" + block + "\n#\n");
    EXPECT_THAT(StackModePorts(), IsEmpty());
  }
}

TEST_F(ConfigTest, PortsThatTheModelForbidsAreDropped) {
  // Both ports carry the same lines; the GE port is dropped from the stack-mode list and from
  // fabric port 1 alike.
  Read(
      "#\ninterface GE1/0/1\n port mode stack\n fabric-port 1\n#\ninterface 40GE1/0/2\n port mode stack\n fabric-port 1\n#\n",
      kDeviceKM1750EI);
  EXPECT_THAT(StackModePorts(), ElementsAre(Port40GE(1, 2)));
  EXPECT_THAT(Members(1), ElementsAre(Port40GE(1, 2)));
}

TEST_F(ConfigTest, PortWithoutTheRestOfItsSerdesCoreLeavesStackMode) {
  Read("#\n", kDeviceKM2450EI);
  // Ports 1 to 4 make a complete group of four, and port 5 stands alone in the next one. Joining
  // does not look at this; the check afterwards removes port 5.
  for (u32 number : Numbers(1, 5)) Change(vstk::kJoinFabricPort, Port10GE(1, number), 1);
  EXPECT_EQ(VSTK_ADP_CheckWapCore(), kOk);
  EXPECT_THAT(Members(1), ElementsAre(Port10GE(1, 1), Port10GE(1, 2), Port10GE(1, 3), Port10GE(1, 4)));
}

TEST_F(ConfigTest, LeafMemberLinesPreconfigureTheirSlots) {
  // The longest serial number that is taken. With one character more, as for slot 103, the whole
  // line is ignored, its type included.
  const std::string longest(51, 'S');
  Read("#\nleaf member 101 serial-number SN1 type ZA2410DO\n#\nleaf member 102 serial-number " + longest +
       "\n#\nleaf member 103 serial-number " + longest + "S type ZA2410DO\n#\nleaf member 10A serial-number SN4\n#\n" +
       "leaf member 255 serial-number SN5\n#\nleaf member 254 type KM2470EI-C\n#\n");
  const auto leaf = [](u32 slot) -> auto& { return VSTK_GetGlobalVStkLeafCfgInfo()[slot - vstk::kFirstLeafSlot]; };
  EXPECT_STREQ(leaf(101).acSerialNumber, "SN1");
  EXPECT_EQ(leaf(101).stDevType, 18U);
  EXPECT_EQ(TextOf(leaf(102).acSerialNumber), longest);
  EXPECT_EQ(leaf(103).stDevType, 0U);
  // Slot "10A" must not be computed digit by digit: 'A' - '0' is 17, so 10 * 10 + 17 would
  // preconfigure slot 117.
  EXPECT_STREQ(leaf(117).acSerialNumber, "");
  // A type without a serial number is not taken over.
  EXPECT_EQ(leaf(254).stDevType, 0U);
  // 49 is the character code of '1', the first character of the slot "10A".
  EXPECT_TRUE(test::Logged("Invalid leaf slot in pre-configuration, TheChar: 49"));
  // 255 can be bound to a fabric port, but it is no valid slot for a leaf's preconfiguration.
  EXPECT_TRUE(test::Logged("Invalid leaf slot, SlotID: 255"));
}

TEST_F(ConfigTest, MemberPortMovesBetweenFabricPortsUntilOneIsFull) {
  Read("#\n");
  const STK_PANEL_PORT port = Port10GE(1, 20);
  EXPECT_EQ(Change(vstk::kJoinFabricPort, port, 7), kOk);
  // Joining fabric port 5 takes the port out of 7 by itself, with no leave in between. The
  // repeated join succeeds as well and must not enter the port twice.
  EXPECT_EQ(Change(vstk::kJoinFabricPort, port, 5), kOk);
  EXPECT_EQ(Change(vstk::kJoinFabricPort, port, 5), kOk);
  EXPECT_THAT(Members(7), IsEmpty());
  EXPECT_THAT(Members(5), ElementsAre(port));
  // Leaving the fabric ports keeps the port in stack mode; the change to service mode below is
  // what ends that.
  EXPECT_EQ(Change(vstk::kLeaveFabricPorts, port), kOk);
  EXPECT_THAT(Members(5), IsEmpty());
  EXPECT_THAT(StackModePorts(), ElementsAre(port));
  EXPECT_EQ(Change(vstk::kToServiceMode, port), kOk);
  EXPECT_THAT(StackModePorts(), IsEmpty());

  // Eight members fill a fabric port. The ninth is refused and the list keeps its eight; 25 is
  // refused as a fabric port number.
  for (u32 number : Numbers(1, 8)) EXPECT_EQ(Change(vstk::kJoinFabricPort, Port10GE(1, number), 5), kOk);
  EXPECT_EQ(Change(vstk::kJoinFabricPort, port, 5), kFailed);
  EXPECT_EQ(Change(vstk::kJoinFabricPort, port, 25), kFailed);
  EXPECT_EQ(Members(5).size(), 8U);
}

TEST_F(ConfigTest, FabricIsEnabledWhileItHasAFabricPort) {
  PowerOn({.DeviceType = kDeviceKM2455HI});
  u32 hash_type = 0;
  // Logical port 4 and trunk 2 name the same fabric port: the hash type set through TrunkID 2
  // below is read back here.
  EXPECT_EQ(VSTK_ADP_GetHashTypeByPort(4, &hash_type), kOk);
  EXPECT_EQ(hash_type, 6U) << "no record yet";

  VSTK_TRUNK_CFG_CHG_S change{.TrunkID = 2, .ExistFlag = 1, .SlotID = 101, .HashType = 3, .DeteTimeOut = 10};
  ASSERT_EQ(VSTK_ADP_UpdateTrunkInfo(&change), kOk);
  // Neither value may replace a stored one: the first asks for no change, and 61 is beyond the
  // accepted timeouts. The update still returns kOk, and 3 and 10 stay in force.
  change.HashType = vstk::kHashTypeUnchanged;
  change.DeteTimeOut = 61;
  ASSERT_EQ(VSTK_ADP_UpdateTrunkInfo(&change), kOk);
  EXPECT_EQ(VSTK_ADP_GetHashTypeByPort(4, &hash_type), kOk);
  EXPECT_EQ(hash_type, 3U);
  EXPECT_EQ(FabricPort(2).DetectTimeOut, 10U);
  EXPECT_EQ(g_stVstkCfg.EnableFlag, 1U);

  // Removing the last fabric port switches the fabric off and puts the timeout back from 10 to its
  // default of 40.
  change.ExistFlag = 0;
  ASSERT_EQ(VSTK_ADP_UpdateTrunkInfo(&change), kOk);
  EXPECT_EQ(g_stVstkCfg.EnableFlag, 0U);
  EXPECT_EQ(FabricPort(2).DetectTimeOut, 40U);
}

TEST_F(ConfigTest, ReplacedRecordStaysReadable) {
  Read("#\ninterface Fabric-Port1\n port bind member 101\n#\n");
  // A reference into the current record, kept across its replacement. It has to show slot 101 even
  // after the globals are cleared, so readers that still hold the old record are not disturbed.
  const VSTK_LOGIC_PORT_CFG_S& held = FabricPort(1);
  ASSERT_EQ(VSTK_ADP_SetLocalVarStackIDInfo(1), kOk);
  EXPECT_FALSE(FabricPort(1).Exists());
  VSTK_ADP_ClearGlobalVar();
  EXPECT_EQ(held.BindSlot, 101);
  // Keeping replaced records readable must not make set-up fail after many rounds.
  for (u32 i = 0; i < 100; ++i) ASSERT_EQ(VSTK_ADP_InitAdpGlobal(), kOk);
}

TEST_F(ConfigTest, PortLeavesItsFabricPortWithOrWithoutLeavingStackMode) {
  const STK_PANEL_PORT port = Port40GE(1, 1);
  // The functions share one signature and differ in how far they go: the first keeps the
  // membership, the next two end it but leave the port in stack mode, and the last ends both.
  const struct {
    STK_ERRCODE (*Change)(STK_PANEL_PORT, VSTK_SPINE_CFG_S*);
    size_t Members;
    u32 InStackMode;
  } kCases[] = {{VSTK_ADP_AddPortForChgHG, 1, 1},
                {VSTK_ADP_DeletePortFromLgcPort, 0, 1},
                {VSTK_ADP_DeletePortForChgSTK, 0, 1},
                {VSTK_ADP_DeletePortForChgXE, 0, 0}};
  for (const auto& [change, members, in_stack_mode] : kCases) {
    Read("interface 40GE1/0/1\n port mode stack\n fabric-port 3\n#\n");
    EXPECT_EQ(change(port, vstk::SpineOf(1)), kOk);
    EXPECT_EQ(Members(3).size(), members);
    // 7 is neither of the expected results, so a call that leaves the output untouched is noticed.
    u32 type = 7;
    EXPECT_EQ(VSTK_ADP_GetUnitPortType(port, &type), kOk);
    EXPECT_EQ(type, in_stack_mode);
  }
}

TEST_F(ConfigTest, CountsFromAnotherParentBoundNoWalk) {
  Read("interface 40GE1/0/1\n port mode stack\n fabric-port 3\n#\n");
  // The word behind the stack-mode ports, read as a port.
  const STK_PANEL_PORT beyond = PanelPort(0x0100).WithSlot(1);
  vstk::SpineOf(1)->LogicPort[0] = {.FabricPort = 1};
  // 200 is more than either port array holds. The searches must stop at the array's end and report
  // "not found" with kOk, while the calls that would program chip ports from such a count refuse
  // it.
  vstk::SpineOf(1)->PhyPortNum = FabricPort(3).PhyPortNum = 200;
  u32 found = 0;
  EXPECT_EQ(VSTK_ADP_IsVStackPhyPort(beyond, &found), kOk);
  EXPECT_EQ(found, 0U);
  EXPECT_EQ(VSTK_ADP_GetUnitPortType(beyond, &found), kOk);
  EXPECT_EQ(found, 0U);
  EXPECT_EQ(VSTK_ADP_SetLogPortSTPBlock(vstk::LogicPortOf(3), vstk::kBlock), kFailed);
  EXPECT_EQ(VSTK_ADP_MemPortFloodIsolate(Port40GE(1, 1), vstk::LogicPortOf(3), 1), kFailed);

  VSTK_ADP_SetEnableFlag(1);
  VSTK_ADP_PrintAllCofigInfo();
  // Fabric port 1 has no members and fabric port 3 claims 200, so the number of printed lines is
  // the array's capacity.
  EXPECT_EQ(test::TimesLogged("th member port"), vstk::kMaxFabricMemberPorts);
}

TEST_F(ConfigTest, MemberPortsAreBlockedAndShieldedFromFloods) {
  Read("interface 40GE1/0/1\n port mode stack\n fabric-port 3\n#\n");
  VSTK_ADP_ConstructPortInfo();
  const standin::ChipPort member = test::ChipPortOf(Port40GE(1, 1));
  const standin::ChipPort other = test::ChipPortOf(Port10GE(1, 1));
  for (u32 state : {1, 0}) {
    EXPECT_EQ(VSTK_ADP_SetLogPortSTPBlock(vstk::LogicPortOf(3), state), kOk);
    EXPECT_EQ(standin::TableOf(member).StpBlocked, state == 1);
    EXPECT_EQ(VSTK_ADP_MemPortFloodIsolate(Port40GE(1, 1), vstk::LogicPortOf(3), state), kOk);
    // The flood block is checked on a different port, since it is there that flooding towards the
    // member is stopped. A state of 1 gives a list with the one member, a state of 0 an empty
    // list.
    EXPECT_EQ(standin::TableOf(other).FloodBlocks.back().List(), std::vector<u32>(state, member.Port));
  }

  VSTK_ADP_SetPhyPortSTPBlock(Port40GE(1, 1), vstk::kBlock);
  EXPECT_EQ(standin::TableOf(member).BlockedSources.List().size(), 67U);
  // The initial block differs from the full one: the spanning-tree block stays, but the blocked
  // source modules are cleared.
  VSTK_ADP_SetPhyPortInitBlock(Port40GE(1, 1));
  EXPECT_TRUE(standin::TableOf(member).StpBlocked);
  EXPECT_THAT(standin::TableOf(member).BlockedSources.List(), IsEmpty());
}

TEST_F(ConfigTest, SampleConfigurationIsDumpedWholeOrInShort) {
  Read("#\nvstack enable\n#\n");
  EXPECT_EQ(VSTK_ADP_ReadVstkEnableCfg(), 1U);
  ASSERT_EQ(VSTK_ADP_StartVstkCfgStub(), kOk);
  std::string whole(log::kDumpSize, '\0');
  VSTK_ADP_GetDiagDumpCfg(whole.data());
  const std::string rule = std::string(80, '-') + "\r\n";
  EXPECT_THAT(whole, HasSubstr("Stack Mode Port:\r\n0x40101   "));
  // Heading, rule and first row are matched as one piece, so nothing may stand between them:
  // fabric port 1, one member, slot 101.
  EXPECT_THAT(whole, HasSubstr("DetectTimeOut\r\n" + rule + "         1          1      101 "));

  // The log gets the short form, which has the section heading but leaves out the port list.
  VSTK_ADP_PrintDiagDumpToLog();
  EXPECT_TRUE(test::Logged("B. ADP local data information of parent"));
  EXPECT_FALSE(test::Logged("Stack Mode Port"));
}

}  // namespace
}  // namespace swarm
