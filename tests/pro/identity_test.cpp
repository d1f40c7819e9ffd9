#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "pro/election/dad.h"
#include "pro/election/lost_merge.h"
#include "pro/member/card_bitmap.h"
#include "pro/member/id_change.h"
#include "pro/message_types.h"
#include "pro/mng/requests.h"
#include "pro/protocol_fixture.h"
#include "pub/board/reboot.h"
#include "pub/mng/channel.h"
#include "upg/state.h"

namespace swarm {
namespace {

class Identity : public test::ProtocolTest {};

TEST_F(Identity, NewIdIsStoredAndTheFirstOneRemembered) {
  Join(1, 2, 2);
  EXPECT_EQ(STK_PRO_ChangeStackIDPro(17), kFailed);
  for (const u32 id : {3, 5}) ASSERT_EQ(STK_PRO_ChangeStackIDPro(id), kOk);
  const auto stored = test::As<STK_NVRAM_CFG_S>(test::Folder().ReadNvram());
  EXPECT_EQ(stored.StackID, 5U);
  EXPECT_EQ(stored.OldStackID, 1);
  EXPECT_EQ(standin::SavedEnv("stackid"), "5");
  EXPECT_EQ(STK_PRO_GetLocalStackID(), 5U);
  EXPECT_TRUE(Reboots().empty());

  STK_GetNvramCfg()->StackMode = cfg::kStackModeNormal;
  STK_PRO_ClearOldStackID();
  EXPECT_EQ(STK_GetNvramCfg()->OldStackID, 1) << "the saved text still knows only the old ID";
  test::Folder().SaveConfiguration(test::StackText(22, 5));
  STK_PRO_ClearOldStackID();
  EXPECT_EQ(STK_GetNvramCfg()->OldStackID, 0xFF);
}

// A member's saved text names it by the ID that it had at the last save: it looks for its lines under the old stack ID
// when that is stored, and under its ID otherwise.
TEST_F(Identity, ASaveKeepsAsOldStackIdTheIdThatItWroteWhenTheNextStartTakesAnother) {
  struct Case {
    u32 DeviceType;
    const char* What;
    std::optional<std::string> Saved;  // none: the save wrote no text
    u32 NextStart;                     // 0: with the ID that the master gave it
    u8 OldIdAfter;
  };
  const Case cases[] = {{22, "no text", std::nullopt, 0, 1},
                        {22, "member 1", test::StackText(22, 1), 0, 1},
                        {22, "member 3", test::StackText(22, 3), 0, 0xFF},
                        {22, "the attributes of member 3", test::StackText(22, 3, 0), 0, 0xFF},
                        {22, "member 3, as the host has it start as 5", test::StackText(22, 3), 5, 3},
                        // It takes its new ID only at its next start.
                        {42, "member 1", test::StackText(42, 1), 0, 1},
                        {42, "member 3", test::StackText(42, 3), 0, 1}};
  for (const Case& save : cases) {
    SCOPED_TRACE(::testing::Message() << "device type " << save.DeviceType << ", saved " << save.What);
    Join(1, 2, 2, 0, save.DeviceType);
    STK_GetNvramCfg()->StackMode = cfg::kStackModeNormal;
    test::Folder().SaveConfiguration(test::StackText(save.DeviceType, 1));
    ASSERT_EQ(STK_PRO_ChangeStackIDPro(3), kOk);
    if (save.NextStart != 0) cfg::WriteRow(cfg::kRowStackId, save.NextStart);
    test::Folder().SaveConfiguration(save.Saved);
    ASSERT_EQ(STK_CFG_SetStackVersion(), kOk);
    EXPECT_EQ(test::As<STK_NVRAM_CFG_S>(test::Folder().ReadNvram()).OldStackID, save.OldIdAfter);
    EXPECT_EQ(STK_GetNvramCfg()->OldStackID, save.OldIdAfter);
  }
}

// The save that a lost merge asks for: the member resets either way, and starts under the ID that the text names.
TEST_F(Identity, TheSaveOfALostMergeForgetsTheOldIdOnlyWhenItIsDone) {
  for (const auto& [result, old_id_after] : {std::pair<u32, u8>{pro::kSaveFailed, 1}, {pro::kSaveDone, 0xFF}}) {
    Join(1, 2, 2);
    STK_GetNvramCfg()->StackMode = cfg::kStackModeNormal;
    test::Folder().SaveConfiguration(test::StackText(22, 1));
    ASSERT_EQ(STK_PRO_ChangeStackIDPro(3), kOk);
    ASSERT_EQ(STK_CheckSaveCfgReset(), kOk);
    test::Folder().SaveConfiguration(test::StackText(22, 3));
    Tell(kProSourceManagement, pro::kMngSaveCfgResult, be32{result});
    EXPECT_EQ(Reboots(), std::vector<u32>{kRebootCompeteFailed});
    EXPECT_EQ(test::As<STK_NVRAM_CFG_S>(test::Folder().ReadNvram()).OldStackID, old_id_after);
  }
}

TEST_F(Identity, NetworkProcessorTakesANewIdByAReset) {
  Join(1, 2, 2, 0, 42);
  ASSERT_EQ(STK_PRO_ChangeStackIDPro(3), kOk);
  EXPECT_EQ(STK_PRO_GetLocalStackID(), 1U);
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootIdConflict});
}

TEST_F(Identity, MasterTakesCardsOnlyOfALegalMember) {
  Join(1, 2, 1);
  auto report = From<STK_PRO_CARD_BMP_PKT_S>(2, kProPktCardBmpInfo, test::MacOf(1));
  report.CardBmp = 0x11;
  for (const u32 id : {0, 17, 2}) {
    report.StackId = id;
    Deliver(report);
  }
  EXPECT_EQ(Local().CardBmp, 0U);
  EXPECT_EQ(Member(2).CardBmp, 0x11U);
  EXPECT_EQ(Sent(kProPktInfoSyn).size(), 1U);
}

TEST_F(Identity, DadSummaryNeedsAMaster) {
  Join(2, 2, 1);
  STK_PRO_DAD_INFO_S info{};
  ASSERT_EQ(STK_PRO_GetDADInfo(&info), kOk);
  EXPECT_EQ(info.MasterStackId, 1U);
  EXPECT_EQ(info.MasterMac, test::MacOf(1));
  EXPECT_EQ(info.DomainId, kDomain);
  EXPECT_EQ(info.DeviceType, 22);
  Global().ActiveMasterMac = Mac::Broadcast();
  EXPECT_EQ(STK_PRO_GetDADInfo(&info), kFailed);
}

TEST_F(Identity, LoserOfAMergeWaitsLongerWhileManagementSaves) {
  Join(1, 1, 1);
  for (const auto& [saving, steps] : {std::pair{0U, 40U}, {1U, 120U}}) {
    test::Forget();
    ASSERT_EQ(STK_CheckSaveCfgReset(), kOk);
    EXPECT_EQ(test::MngMessages(31).size(), 1U);
    g_uiCfgSaveStatus = saving;
    for (u32 step = 1; step < steps; ++step) STK_PRO_CheckCfgDifferentTimer();
    EXPECT_TRUE(Reboots().empty());
    STK_PRO_CheckCfgDifferentTimer();
    EXPECT_EQ(Reboots(), std::vector<u32>{kRebootCompeteFailed});
  }
}

// The save request goes again at each step until it has reached a management process that runs: one that has just
// started, whose run message the link manager has not yet taken, or a send that failed. The wait still counts from
// the lost merge.
TEST_F(Identity, LoserOfAMergeAsksAgainForTheSaveUntilTheRequestIsSent) {
  Join(1, 1, 1);
  for (const bool run_message_late : {true, false}) {
    SCOPED_TRACE(run_message_late ? "the run message comes late" : "the send fails once");
    test::Forget();
    if (run_message_late) {
      STK_ADP_SetMngPidAndCid(0, 0);
      STK_ADP_SetMngRunstate(0, 0);
    } else {
      standin::Refuse("KERN_SEND_MSG", 1, 1);
    }
    EXPECT_EQ(STK_CheckSaveCfgReset(), kFailed);
    EXPECT_TRUE(test::MngMessages(31).empty());
    test::OpenManagementChannel();
    STK_PRO_CheckCfgDifferentTimer();
    EXPECT_EQ(test::MngMessages(31).size(), 1U);
    for (u32 step = 2; step < 40; ++step) STK_PRO_CheckCfgDifferentTimer();
    EXPECT_EQ(test::MngMessages(31).size(), 1U) << "one request is enough";
    EXPECT_TRUE(Reboots().empty());
    STK_PRO_CheckCfgDifferentTimer();
    EXPECT_EQ(Reboots(), std::vector<u32>{kRebootCompeteFailed});
  }
}

// Without a management process that runs, nobody can save or answer, and nothing is unsaved: the loser of a merge
// resets at the next step, unless it takes part in an upgrade in service, when it waits as before.
TEST_F(Identity, LoserOfAMergeWithoutAManagementProcessResetsAtTheNextStepOutsideAnUpgrade) {
  Join(1, 1, 1);
  STK_ADP_SetMngRunstate(0, pub::kMngKindStack);
  for (const auto& [upgrading, steps] : {std::pair{0U, 1U}, {1U, 40U}}) {
    test::Forget();
    g_stUpgradeInfo.UpgradeState = upgrading;
    STK_CheckSaveCfgReset();  // the request finds nobody to take it
    ASSERT_EQ(STK_GetCompeteFailFlag(), 1U);
    for (u32 step = 1; step < steps; ++step) STK_PRO_CheckCfgDifferentTimer();
    EXPECT_TRUE(Reboots().empty()) << upgrading;
    STK_PRO_CheckCfgDifferentTimer();
    EXPECT_EQ(Reboots(), std::vector<u32>{kRebootCompeteFailed}) << upgrading;
  }
  g_stUpgradeInfo.UpgradeState = 0;
}

}  // namespace

}  // namespace swarm
