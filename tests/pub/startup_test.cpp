#include "pub/startup.h"
#include "adp/board/system_mac.h"
#include "base/stack_limits.h"
#include "cfg/nvram/nvram_store.h"
#include "platform/chip.h"
#include "pub/board/stack_role.h"
#include "support/switch.h"

namespace swarm {
namespace {

u32 StoredStackId() { return test::As<STK_NVRAM_CFG_S>(test::Folder().ReadNvram()).StackID; }

TEST(StartUp, WalksItsOrderAndLeavesAStamp) {
  test::PowerOn({.StackId = 3, .SavedText = test::StackText(22, 3), .Environment = {{"stack_log_switch", "1"}}});
  ASSERT_EQ(test::StartUp(), kOk);

  const std::string log = test::LogText();
  size_t at = 0;
  for (const char* line : {"I am the Cutting Line", "The device type is 22 when stack initial.",
                           "STACK registers receiving-packet function", "Read stack cfg info from NVRAM success.",
                           "Stack init: Adp init success.", "The MPU-board is Master.", "Set slot id 3 succeeded.",
                           "[STK_LOG_SWITCH_STARTUP]Stack init: Set global config succeeded.", "init in stage 0.",
                           "init in stage 2.", "Create timer success.", "Exit Stack Entry"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
  EXPECT_FALSE(test::Logged("STARTUP Cutting Line")) << "the log switch is read after the banner";
  EXPECT_EQ(standin::SavedEnv("stackid"), "3");
  ASSERT_FALSE(standin::Stamps().All().empty());
  const standin::StartupStamp stamp = standin::Stamps().All().back();
  EXPECT_EQ(stamp.Id, 0x04000012U);
  EXPECT_EQ(stamp.Category, 4U);
  EXPECT_EQ(stamp.FirstWord, 0U);
  EXPECT_EQ(stamp.Text, "N/A");
}

TEST(StartUp, AMainBoardWhoseMacCannotBeReadTakesTheDefaultOfItsId) {
  test::PowerOn({.StackId = 3, .SavedText = test::StackText(22, 3)});
  standin::Refuse("TLV_IOFI_BOARD_MAC", 1, 1);
  ASSERT_EQ(test::StartUp(), kOk);
  EXPECT_TRUE(test::Logged("[ERR][LCM]   : Stack get SysMac failed, Ret: 0x11000000.\r\n"));
  EXPECT_TRUE(test::Logged(": Stack Get SysMac: 00:ab:ab:ab:ae:00\r\n"));
  Mac mac{};
  ASSERT_EQ(STK_GetStackMAC(Mac::kSize, &mac), kOk);
  EXPECT_EQ(mac, (Mac{{0, 0xAB, 0xAB, 0xAB, 0xAE, 0}}));
}

TEST(StartUp, OnAnUnknownBoardFallsBackToMemberOne) {
  test::PowerOn({.BoardType = 0x12FFFFFF, .StackId = 17});
  EXPECT_EQ(test::StartUp(), kFailed);
  EXPECT_EQ(StoredStackId(), 1U);
  EXPECT_EQ(standin::Driver().SlotPresent, (std::map<u32, u32>{{1, 1}}));
  EXPECT_EQ(standin::Driver().StackRole, 1U);
  EXPECT_TRUE(standin::Stamps().All().empty());
}

TEST(StartUp, TheFallBackKeepsALegalId) {
  test::PowerOn({.StackId = 3});
  standin::Refuse("BoardSAState_HandlerReg", 7);
  EXPECT_EQ(test::StartUp(), kFailed);
  EXPECT_TRUE(test::Logged("Stack init:Adp init failed. (errno=7)"));
  EXPECT_EQ(StoredStackId(), 3U);
  EXPECT_EQ(standin::Driver().SlotPresent, (std::map<u32, u32>{{3, 1}}));
}

TEST(StartUp, AChipThatRefusesItsSetUpEndsItBeforeAnyThread) {
  test::PowerOn({.SavedText = test::StackText()});
  standin::Refuse("FE_XGS_VLAN_Create", FE_E_INTERNAL, 1, 100);
  EXPECT_EQ(test::StartUp(), kFailed);
  EXPECT_TRUE(test::Logged("Set global config failed. (errorno=65)"));
  EXPECT_EQ(standin::Calls("OSK_TaskCreate"), 0U);
  EXPECT_EQ(standin::Driver().SlotPresent, (std::map<u32, u32>{{1, 1}}));
}

TEST(StartUp, TheHostHasTheDriversKeysSaved) {
  test::PowerOn({.StackId = 12, .Environment = {{"ltfEnableCheckResult", "1"}}});
  test::LoadIdentity();
  STK_InitMemEnvToDrv();
  const standin::Environment expected = {{"chassisid", "12"},
                                         {"productLinkType", "3"},
                                         {"stackid", "12"},
                                         {"ltfEnableCheckResult", ""},
                                         {"BOOT3_ENABLE", "1"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(standin::SavedEnv(key), value) << key;
  EXPECT_EQ(STACK_NotifyChassisAndSlotToSRV(), kFailed) << "in a stack the election names the master";
}

}  // namespace

}  // namespace swarm
