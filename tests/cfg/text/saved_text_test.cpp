#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <random>

#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_options.h"
#include "cfg/ports/split_ports.h"
#include "cfg/ports/split_types.h"
#include "cfg/text/attributes.h"
#include "cfg/text/command_words.h"
#include "cfg/text/digest.h"
#include "cfg/text/member_config.h"
#include "cfg/text/saved_text.h"
#include "cfg/text/sip_ports.h"
#include "cfg/text/stack_port_lines.h"
#include "support/switch.h"

namespace swarm {
namespace {

const std::string kText =
    "#\nstack member 2 domain 10\nstack member 2 priority 150\n#\ninterface Stack-Port2/1\n#\n"
    "interface 100GE2/0/1\n port mode stack\n stack-port 2/1\n#\n";

class SavedText : public ::testing::Test {
 protected:
  void SetUp() override {
    test::PowerOn({.StackId = 2});
    test::LoadIdentity();
  }

  static const STK_NVRAM_CFG_S& Read(const std::string& text) {
    test::Folder().SaveConfiguration(text);
    EXPECT_EQ(STK_CFG_ProcReadCfg(), kOk);
    return *STK_GetNvramCfg();
  }
};

TEST(StartUp, TakesIdDomainPriorityAndPortFromNvramAndText) {
  test::PowerOn({.StackId = 2, .SavedText = kText});
  ASSERT_EQ(test::StartUp(), kOk);
  STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
  EXPECT_EQ(image.StackID, 2U);
  EXPECT_EQ(image.DomainID, 10U);
  EXPECT_EQ(image.Priority, 150U);
  ASSERT_EQ(cfg::CountedMemberPorts(image).size(), 1U);
  EXPECT_EQ(PanelPort(cfg::CountedMemberPorts(image)[0]).OnBoard(), 0x301U);
  EXPECT_EQ(image.LogicPort1.TotalNum, 1);
  EXPECT_EQ(STK_ADP_GetAllPortCfgVar()->MemPort[0].StackPort, 1);
}

// A renumbered member finds its lines under the old stack ID until a save writes them under its ID. A save that
// ended only after the member reset, as after a lost merge, wrote them so and left the old ID stored: the member finds
// them under its ID, and forgets the old one.
TEST(StartUp, FindsItsLinesUnderItsIdWhenTheTextNamesNothingUnderTheOldOne) {
  test::PowerOn({.StackId = 3, .SavedText = test::StackText(22, 3)});
  ASSERT_EQ(cfg::WriteRow(cfg::kRowOldStackId, u8{1}), kOk);
  ASSERT_EQ(test::StartUp(), kOk);
  const STK_NVRAM_CFG_S& image = *STK_GetNvramCfg();
  EXPECT_EQ(image.StackID, 3U);
  EXPECT_EQ(image.DomainID, 10U);
  EXPECT_EQ(image.LogicPort1.TotalNum, 1);
  EXPECT_EQ(image.LogicPort2.TotalNum, 1);
  EXPECT_EQ(image.OldStackID, cfg::kNoOldStackId);
  u8 stored = 0;
  EXPECT_EQ(cfg::ReadRow(cfg::kRowOldStackId, &stored), kOk);
  EXPECT_EQ(stored, cfg::kNoOldStackId);
}

TEST_F(SavedText, RefusesBadAttributesLineByLine) {
  const struct {
    std::string Lines;
    u32 Domain;
    u32 Priority;
  } cases[] = {
      {"  stack   member 2  domain 7\r\nstack member 2 priority 255\n#", 7, 255},
      {"stack member 2 domain 4294967306\nstack member 2 priority 9\n#", cfg::kNoDomain, 9},
      {"stack member 2 domain 7\nstack member 2 priority 2x0\n#", 7, 100},
      {"stack member 2 domain 65536\nstack member 2 priority 256\n#", cfg::kNoDomain, 100},
      {"stack member 12 domain 7\n#", cfg::kNoDomain, 100},
      {"stack member 2 domain 7\n", cfg::kNoDomain, 100},
      {"stack member 2 domain 7\n" + std::string(1971, 'x') + "\n#", 7, 100},
      {"stack member 2 domain 7\n" + std::string(1972, 'x') + "\n#", cfg::kNoDomain, 100},
  };
  for (const auto& row : cases) {
    const STK_NVRAM_CFG_S& image = Read("#\n" + row.Lines);
    EXPECT_EQ(image.DomainID, row.Domain) << row.Lines;
    EXPECT_EQ(image.Priority, row.Priority) << row.Lines;
  }
}

TEST_F(SavedText, ANumberBeyond32BitsIsRefusedAndChangesNothing) {
  for (const auto& [number, result, expected] : {std::tuple{"4294967295", kOk, 0xFFFFFFFFU},
                                                 {"4294967296", kFailed, 7U},
                                                 {"4294967306", kFailed, 7U},
                                                 {"99999999999999999999", kFailed, 7U}}) {
    const std::string block = std::string("stack member 2 domain ") + number + "\n#";
    u32 own = 7;
    EXPECT_EQ(STK_ADP_AttributeVal(block.c_str(), "domain", 100, &own), result) << number;
    EXPECT_EQ(own, expected) << number;
    u32 member = 7;
    EXPECT_EQ(STK_CFG_GetAttrValByStr(block.c_str(), "domain", 100, &member, 2), result) << number;
    EXPECT_EQ(member, expected) << number;
  }
}

TEST_F(SavedText, KeepsEightyCharactersOfADescription) {
  Read("#\nstack member 2 description " + std::string(81, 'a') + "\n#");
  Read("#\nstack member 2 description " + std::string(82, 'b') + "\n#");
  EXPECT_EQ(STK_GetDescription(), std::string(80, 'a'));
}

TEST_F(SavedText, BindsOnlyWellFormedViewsOfLegalOwnPorts) {
  const struct {
    const char* View;
    u32 Members;
    u32 Bound;
  } cases[] = {
      {"100GE2/0/1\n po mo st\n st 2/2", 1, 1},
      {"100GE2/0/1\n description\n port mode stack\n stack-port 2/2", 1, 1},
      {"100GE2/0/1\n description port mode stack\n stack-port 2/2", 0, 0},
      {"100GE2/0/1\n port mode stack\n stack-port 1/2", 1, 0},
      {"100GE2/0/1\n port mode stack\n stack-port 2/3", 1, 0},
      {"100GE2/0/1\n port mode stack\n stack-port 2/1", 1, 0},
      {"100GE1/0/1\n port mode stack\n stack-port 1/2", 0, 0},
      {"100GE2/0/7\n port mode stack\n stack-port 2/2", 0, 0},
  };
  for (const auto& row : cases) {
    const STK_NVRAM_CFG_S& image = Read(std::string("#\ninterface ") + row.View + "\n#\ninterface Stack-Port2/2\n#\n");
    EXPECT_EQ(image.TotalNum, row.Members) << row.View;
    EXPECT_EQ(image.LogicPort1.TotalNum + image.LogicPort2.TotalNum, row.Bound) << row.View;
  }
}

TEST_F(SavedText, RecordsShutdownsSplitsAndTheExclusion) {
  Read(
      "#\ndevice exclude leaf-type ZE3910DO\nport split dimension interface 100GE2/0/1 to 100GE2/0/3 split-type 4*10GE\n#\n"
      "interface 100GE2/0/4\n port mode stack\n shut\n#\ninterface 100GE2/0/5\n port mode stack\n undo shutdown\n#\n"
      "interface Sip2/10/0/1\n shutdown\n#\n");
  EXPECT_EQ(STK_GetExcludeTypeFlag(), 1U);
  EXPECT_EQ(STK_GetSplitPortNameFlag(), 1U);
  EXPECT_EQ(g_uiTorSplitType[2][0][2], 0xF01U);
  EXPECT_EQ(g_uiTorSplitType[2][0][4], 0U);
  EXPECT_EQ(g_sipPortShutDownFlag[3], 1U);
  for (const auto& [port, expected] : {std::pair{0x304, 1}, {0x305, 0}}) {
    u8 shut = 9;
    STK_CFG_GetPortAttri(port, kPortAttrShutdown, &shut);
    EXPECT_EQ(shut, expected);
  }
}

TEST_F(SavedText, ASplitCommandQuotedInADescriptionSplitsNothing) {
  const auto split = [](char port) {
    return std::string("port split dimension interface 100GE2/0/") + port + " split-type 4*10GE\n";
  };
  const struct {
    std::string Block;
    std::vector<u32> Split;  // ports 1 to 4
  } cases[] = {
      {split('1') + " description " + split('2') + split('3') + " description " + split('4'), {0xF01, 0, 0xF01, 0}},
      {" description " + split('1') + " description " + split('2') + split('3'), {0, 0, 0xF01, 0}},
      {" description x\n description " + split('1') + split('2'), {0, 0xF01, 0, 0}},
      {" description " + split('1') + " description x\n description " + split('2'), {0, 0, 0, 0}},
  };
  for (const auto& row : cases) {
    std::memset(g_uiTorSplitType, 0, sizeof(g_uiTorSplitType));
    std::string block = row.Block;
    EXPECT_EQ(STK_CFG_ProcSplitCfgStrOpt(block.data()), kOk);
    const u32* ports = g_uiTorSplitType[2][0];  // by port number
    EXPECT_EQ(std::vector<u32>(ports + 1, ports + 5), row.Split) << row.Block;
  }
}

TEST_F(SavedText, SurvivesCutAndScrambledTexts) {
  const std::string text = kText +
                           "port split dimension interface 100GE2/0/1 to 100GE2/0/4 split-type 12*10GE\n#\n"
                           "interface 40GE2/0/1:2\n description x\n port mode stack\n#/interface Sip/1\n#\n";
  std::minstd_rand random(1);
  for (u32 round = 0; round < 300; ++round) {
    std::string damaged = text;
    for (u32 i = 0; i < 6; ++i) damaged[random() % damaged.size()] = static_cast<char>(random());
    damaged.erase(random() % damaged.size(), random() % 40);
    EXPECT_LE(Read(damaged).TotalNum, 2);
    STK_CFG_MEMBER_CFG_S record{};
    u32 seen = 0;
    EXPECT_EQ(STK_CFG_ProcReadCfgByStackID(&record, nullptr, 2, &seen), kOk);
  }
}

TEST_F(SavedText, AReadErrorEndsEveryReader) {
  test::Folder().SaveConfiguration(std::nullopt);
  ASSERT_EQ(mkdir((test::Folder().Path() + cfg::kSavedTextPath).c_str(), 0700), 0);  // it opens, but cannot be read
  STK_CFG_MEMBER_CFG_S record{};
  EXPECT_EQ(STK_CFG_ProcReadCfg(), kFailed);
  EXPECT_TRUE(test::Logged("Open the saved CFG file success."));
  EXPECT_EQ(STK_CFG_ProcCfgStrOptForInterfaceStackPort(2, 1), kFailed);
  EXPECT_EQ(STK_CFG_ProcReadCfgByStackID(&record, nullptr, 2, nullptr), kFailed);
}

TEST(CommandWords, FindTheNumberOfAFabricPort) {
  constexpr u32 kNone = 99;
  const struct {
    std::string Block;
    u32 Form;
    u32 Number;
  } cases[] = {
      {"\ninterface Fabric-Port12\n#", kFabricPortOwnView, 12},
      {"\nint Fab 3\n#", kFabricPortOwnView, 3},
      {"\ninterface Fabric-P 1\n#", kFabricPortOwnView, kNone},
      {"\ninterface 10GE1/0/1\nfa 7\n#", kFabricPortBinding, 7},
      {"\nfabric-port 7a\n#", kFabricPortBinding, kNone},
      {"\nfabric-port", kFabricPortBinding, kNone},
  };
  for (auto row : cases) {
    u32 number = kNone;
    EXPECT_EQ(VSTK_CFG_GetFabricPortID(row.Block.data(), row.Form, &number), row.Number == kNone ? kFailed : kOk);
    EXPECT_EQ(number, row.Number) << row.Block;
  }
}

TEST(Digest, IsTheMd5OfTheNextConfigurationFile) {
  test::PowerOn();
  char text[cfg::kDigestTextSize] = {};
  EXPECT_EQ(STK_CFG_CalcMd5FromCFGFile(text), kFailed);
  std::ofstream("next.cfg") << "abc";
  standin::SetEnv("next_cfgfile", "next.cfg");
  ASSERT_EQ(STK_CFG_CalcMd5FromCFGFile(text), kOk);
  EXPECT_STREQ(text, "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(SavedText, GivesOnlyTheSipPortsOfTheMemberAskedFor) {
  STK_GetNvramCfg()->StackMode = cfg::kStackModeMainBoard;
  test::Folder().SaveConfiguration(
      "#\ninterface Sip3/9/0/0\n#\ninterface Sip3/9/0/1\n shutdown\n#\ninterface Sip2/9/0/0\n shutdown\n#\n"
      "interface 100GE3/0/1\n port mode stack\n stack-port 3/1\n#\n");
  STK_CFG_MEMBER_CFG_S record{};
  u32 seen = 0;
  ASSERT_EQ(STK_CFG_ProcReadCfgByStackID(&record, nullptr, 3, &seen), kOk);
  EXPECT_EQ(seen, 1U);
  ASSERT_EQ(record.Attr[0].TotalNum, 2U);
  EXPECT_EQ(record.Attr[0].Port[0].Shutdown, 0);
  EXPECT_EQ(record.Attr[0].Port[1].Shutdown, 1);
  EXPECT_EQ(record.Attr[0].Port[1].PanelPort, 0x03090001U);
}

TEST_F(SavedText, CopperModeSpreadsOverAGroupOfFourPorts) {
  Read(
      "#\ninterface 25GE2/0/1\n port mode stack\n port mode copper\n#\ninterface 25GE2/0/4\n port mode stack\n#\n"
      "interface 25GE2/0/5\n port mode stack\n#\n");
  STK_CFG_RefreshStkPortWorkMode(cfg::kWorkModeCopper, 0x501);
  for (const auto& [port, expected] : {std::pair{0x501, 1}, {0x504, 1}, {0x505, 0}}) {
    u8 mode = 9;
    STK_CFG_GetPortAttri(port, kPortAttrWorkMode, &mode);
    EXPECT_EQ(mode, expected) << port;
  }
}

}  // namespace

}  // namespace swarm
