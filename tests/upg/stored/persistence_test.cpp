#include <gmock/gmock.h>

#include <cerrno>
#include <vector>

#include "adp/frame/heartbeat.h"
#include "base/text.h"
#include "lcm/notifications.h"
#include "pro/election/degrade.h"
#include "pro/election/spdu.h"
#include "pro/election/standby.h"
#include "pro/message_types.h"
#include "pub/board/reboot.h"
#include "upg/checks.h"
#include "upg/held_start.h"
#include "upg/mng/notify.h"
#include "upg/report/report_file.h"
#include "upg/side/side.h"
#include "upg/stored/boot_files.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using UpgradePersistence = test::UpgradeTest;

TEST_F(UpgradePersistence, GroupsPeerAndTimeSurviveTheReboot) {
  Be(2);
  PutInGroup(1, 1);
  PutInGroup(2, 2);
  PutInGroup(101, 2);
  info_.ConfigTimerCnt = 600;
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  EXPECT_EQ(standin::SavedEnv("groupidstr2"), "2;101");
  standin::SetEnv("groupidstr1", "0;17;1");
  STK_UPG_ClearLocalReportInfo();

  ASSERT_EQ(STK_UPG_InitUpgInfo(), kOk);
  // The side follows the resumed record before the protocol's thread runs.
  EXPECT_EQ(upg::CurrentSideState(), upg::SideState::kElecting);
  STK_UPG_ReadUpgradeInfo();
  const Mac leaf = test::MacOf(101);
  EXPECT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY));
  EXPECT_EQ(info_.MyGroupID, 2U);
  EXPECT_EQ(upg::CountNodes(upg::GroupNodes()), 3U);
  EXPECT_EQ(STK_UPG_IsInGroupList(101, &leaf, 2), kOk);
  EXPECT_EQ(info_.OldMasterMac, test::MacOf(1));
  EXPECT_EQ(info_.StandbyTimerOut, 600U);
  EXPECT_EQ(STK_UPG_GetReportByStackID(2)->Status, upg::kStatusUpgrading);
}

TEST_F(UpgradePersistence, AGroupNumberBeyond32BitsIsSkippedAndDoesNotWrapToAMember) {
  Be(2);
  for (const u32 member : {3U, 5U}) upg::StoreMemberMac(member, test::MacOf(member), upg::kKeepMac);
  standin::SetEnv("groupidstr1", "4294967299;5");  // 2^32 + 3
  STK_UPG_ReadUpgradeInfo();
  std::vector<u32> restored;
  for (const auto& node : upg::GroupNodes()) restored.push_back(node.StackID);
  EXPECT_EQ(restored, std::vector<u32>{5});
}

TEST_F(UpgradePersistence, AForeignPackageIsReportedAlsoWhereTheRestoreRunsTwice) {
  BeUpgrading(2);
  STK_UPG_ClearLocalReportInfo();
  standin::SetEnv(upg::kKeyNextBootFile, "other.pkg");
  STK_UPG_InitUpgInfo();
  STK_UPG_InitUpgInfo();
  STK_UPG_ReadUpgradeInfo();
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagNone);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultInvalidSoftware);
  EXPECT_EQ(Sent(kProPktRollBack).size(), 1U);
  EXPECT_TRUE(Reboots().empty());  // in its half the foreign package rolls the upgrade back
}

// The old standby clears its flag when its side opens its ports; a restart before the upgrade ends comes back with
// its half done and its ports open, one after the end comes back with no upgrade.
TEST_F(UpgradePersistence, AnOldStandbyDownOnceItsSideOpenedComesBackWithItsHalfDone) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "after the end" : "before the end");
    BeUpgrading(2);
    ASSERT_EQ(STK_UPG_SetUpgEnvVal(), kOk);
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT), kOk);
    ASSERT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP));
    if (ended) {
      ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_OVER), kOk);
    }
    STK_UPG_ClearLocalReportInfo();

    STK_UPG_InitUpgInfo();  // with no upgrade it finds no planned package
    ASSERT_EQ(STK_UPG_SetUpgEnvVal(), kOk);
    STK_UPG_ReadUpgradeInfo();
    EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagNone);
    EXPECT_EQ(upg::IsUpgrading(), !ended);
    EXPECT_EQ(standin::SavedEnv(upg::kKeyUpgrading), ended ? "" : "1");
    if (ended) continue;
    EXPECT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP));
    EXPECT_EQ(info_.OldMasterMac, test::MacOf(1));
    EXPECT_EQ(info_.MasterGrpTimer, 1U);
    EXPECT_EQ(info_.StandbyTimer, 0U);
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultRunning);

    // It ends with its side.
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_OVER), kOk);
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
  }
}

// One that boots another package than the planned one boots the planned one once more, before it meets its side,
// which would roll back for a member on another package; once only, and never in the standby's half, where its flag
// shows the foreign package.
TEST_F(UpgradePersistence, AnOldStandbyOnAnotherPackageOnceItsSideOpenedBootsThePlannedOneOnce) {
  BeUpgrading(2);
  ASSERT_EQ(STK_UPG_SetUpgEnvVal(), kOk);
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT), kOk);
  const std::string planned = standin::SavedEnv(upg::kKeyUpgradePackage);
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "again" : "first");
    STK_UPG_ClearLocalReportInfo();
    standin::SetEnv(upg::kKeyNextBootFile, "other.pkg");
    STK_UPG_InitUpgInfo();
    STK_UPG_InitUpgInfo();
    ASSERT_EQ(STK_UPG_SetUpgEnvVal(), kOk);
    STK_UPG_ReadUpgradeInfo();
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), again ? "other.pkg" : planned);
    EXPECT_EQ(Reboots(), std::vector<u32>{kRebootUpgradeStandby});  // the second boot asks for none
    EXPECT_EQ(standin::SavedEnv(upg::kKeyUpgrading), again ? "" : "1");
  }
}

// A roll-back that is cut short after the flag has gone, its keys still stored, leaves the planned package pointing
// back at the base: the next boot, into the base package, resumes no upgrade and forgets it.
TEST_F(UpgradePersistence, AnOldStandbyDownInTheMiddleOfItsRollBackResumesNoUpgrade) {
  BeUpgrading(2);
  ASSERT_EQ(STK_UPG_SetUpgEnvVal(), kOk);
  ASSERT_EQ(STK_UPG_RollbackFile(), kOk);
  ASSERT_TRUE(upg::ClearNvramFlag());
  ASSERT_EQ(standin::SavedEnv(upg::kKeyUpgrading), "1");
  ASSERT_FALSE(standin::SavedEnv(upg::kKeyOldMasterMac).empty());
  STK_UPG_ClearLocalReportInfo();

  ASSERT_EQ(STK_UPG_InitUpgInfo(), kOk);
  ASSERT_EQ(STK_UPG_SetUpgEnvVal(), kOk);
  STK_UPG_ReadUpgradeInfo();
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_EQ(standin::SavedEnv(upg::kKeyUpgrading), "");
}

// Keys of an old standby whose side has opened, with no report of that upgrade beside them, came from elsewhere: the
// member resumes nothing, clears them, and a restart finds none.
TEST_F(UpgradePersistence, UpgradeKeysThatTheOwnReportDoesNotBearOutResumeNothing) {
  Be(2);
  for (const auto& [key, value] : {std::pair{upg::kKeyUpgrading, "1"},
                                   {upg::kKeyOldMasterMac, "02:00:00:00:09:09"},
                                   {upg::kKeyBasePackage, "older.pkg"},
                                   {upg::kKeyUpgradePackage, "new.pkg"}}) {
    standin::SetEnv(key, value);
  }
  for (int boot = 0; boot < 2; ++boot) {
    ASSERT_EQ(STK_UPG_InitUpgInfo(), kOk);
    ASSERT_EQ(STK_UPG_SetUpgEnvVal(), kOk);
    STK_UPG_ReadUpgradeInfo();
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_EQ(standin::SavedEnv(upg::kKeyUpgrading), "");
    EXPECT_EQ(standin::SavedEnv(upg::kKeyOldMasterMac), "");
  }
}

// A member switched off just after its next boot file was set boots the new package with no upgrade of its own. It
// goes back to the package that it ran before only under a master of that package that takes no part.
TEST_F(UpgradePersistence, AMemberThatBootedAPackageWithoutTakingPartGoesBackToTheOneItsMasterRuns) {
  Be(2);
  Boot("old.pkg", "V100R001");
  Boot("new.pkg", "V200R005");
  const struct {
    u8 MasterState;
    const char* MasterVersion;
    const char* NextBoot;
  } kMasters[] = {
      {1, "V100R001", "new.pkg"}, {0, "V300R002", "new.pkg"}, {0, "V200R005", "new.pkg"}, {0, "V100R001", "old.pkg"}};
  for (const auto& [state, version, next_boot] : kMasters) {
    SCOPED_TRACE(version);
    CopyText(Global().Version, version);
    EXPECT_EQ(STK_UPG_OldMasterAssignCheck(state), kOk);
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), next_boot);
    EXPECT_EQ(Reboots().empty(), std::string_view(next_boot) == "new.pkg");
  }
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
  EXPECT_FALSE(upg::IsUpgrading());
}

// A member that booted the file of an upgrade without taking part goes back with a roll-back, once: the package that
// it goes back to is the one that it then boots, with none kept from before. A failed master group keeps its package.
TEST_F(UpgradePersistence, AMemberThatBootedAPackageWithoutTakingPartGoesBackWithARollBackOnce) {
  Be(2);
  Boot("old.pkg", "V100R001");
  Boot("new.pkg", "V200R005");
  upg::FollowOldMastersRollBack(upg::kResultMasterTimeout);
  EXPECT_TRUE(Reboots().empty());
  upg::FollowOldMastersRollBack(upg::kResultHeardWhileIsolated);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
  EXPECT_EQ(Reboots(), std::vector<u32>{kRebootStandbyUpgradeFailed});
  Boot("old.pkg", "V100R001");
  upg::FollowOldMastersRollBack(upg::kResultHeardWhileIsolated);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "old.pkg");
  EXPECT_EQ(Reboots().size(), 1U);
  EXPECT_FALSE(upg::RanBeforeLastChange("V200R005"));
}

// A member that booted the file of an upgrade without taking part goes back with a roll-back after it restarts, still
// on that file. Once it has run that file outside an upgrade under a master of its package, or as master with a member
// of its package, its stack runs that package with it, and the roll-back of a later upgrade, or of a start that its
// standby refused, does not take it back to the one that it ran before.
TEST_F(UpgradePersistence, AMemberGoesBackWithARollBackOnlyFromAPackageThatItsStackDidNotRunWithIt) {
  enum class Ran { kRestarted, kUnderOwnMaster, kAsMasterWithUpgradingMember, kAsMasterWithMember };
  for (const Ran ran :
       {Ran::kRestarted, Ran::kUnderOwnMaster, Ran::kAsMasterWithUpgradingMember, Ran::kAsMasterWithMember}) {
    SCOPED_TRACE(static_cast<int>(ran));
    const bool as_master = ran == Ran::kAsMasterWithUpgradingMember || ran == Ran::kAsMasterWithMember;
    Be(as_master ? 1 : 2);
    Boot("old.pkg", "V100R001");
    Boot("new.pkg", "V200R005");
    if (ran == Ran::kUnderOwnMaster) {
      CopyText(Global().Version, "V200R005");
      EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
    }
    if (as_master) upg::NoteMemberOnOwnPackage(ran == Ran::kAsMasterWithUpgradingMember, "V200R005", 2);
    Boot("new.pkg", "V200R005");
    upg::FollowOldMastersRollBack(upg::kResultHeardWhileIsolated);
    const bool goes_back = ran == Ran::kRestarted || ran == Ran::kAsMasterWithUpgradingMember;
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), goes_back ? "old.pkg" : "new.pkg");
    EXPECT_EQ(Reboots().size(), goes_back ? 1U : 0U);
    ForgetBootedPackages();
  }
}

// A member that comes to the package that it boots without taking part forgets a report of an upgrade to that package,
// an earlier try that ended otherwise for it. It keeps a report of an upgrade to another package, as of the roll-back
// that took it back to the one that it boots, and the report of the upgrade that it resumes as it boots.
TEST_F(UpgradePersistence, AMemberThatComesToItsPackageWithoutTakingPartForgetsAReportOfAnEarlierUpgradeToIt) {
  const struct {
    const char* What;
    const char* Before;
    const char* Booted;
    bool Resumes;
    bool Kept;
  } kCases[] = {
      {"without taking part", "old.pkg", "new.pkg", false, false},
      {"rolled back", "new.pkg", "old.pkg", false, true},
      {"in the upgrade", "old.pkg", "new.pkg", true, true},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.What);
    Be(2);
    Boot(row.Before, row.Before);
    info_.Report.UpgradeRslt = upg::kResultStandbyTimeout;
    CopyText(info_.Report.BasePacket, "old.pkg");
    CopyText(info_.Report.UpgradePackeage, "new.pkg");
    ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);

    info_.UpgradeState = row.Resumes ? 1 : 0;
    standin::SetEnv(upg::kKeyUpgradePackage, row.Resumes ? "new.pkg" : "");
    Boot(row.Booted, row.Booted);
    STK_UPG_REPORT_S stored{};
    EXPECT_EQ(upg::ReadStoredReport(stored), row.Kept);
    info_.UpgradeState = 0;
    ForgetBootedPackages();
    upg::RemoveStoredReport();
  }
}

// A member of the side cut off from it rolls back alone, while its side ends the upgrade on the new package, and then
// follows a master of that package back to it. Its own report of the upgrade between the two packages said how it came
// to run the one that it leaves: it goes, so that the master's report stands for the member once it runs the new one.
// A report of another upgrade stays.
TEST_F(UpgradePersistence, AMemberThatFollowsItsMasterBackLetsItsReportOfTheUpgradeBetweenThePackagesGo) {
  const struct {
    const char* Base;
    const char* Planned;
    u32 Result;
  } kReports[] = {{"old.pkg", "new.pkg", upg::kResultNone},
                  {"new.pkg", "old.pkg", upg::kResultNone},
                  {"older.pkg", "new.pkg", upg::kResultStandbyTimeout}};
  for (const auto& [base, planned, result] : kReports) {
    SCOPED_TRACE(base);
    Be(2);
    Boot("new.pkg", "V200R005");
    Boot("old.pkg", "V100R001");
    info_.Report = test::ReportOfUpgrade(upg::kResultStandbyTimeout, base, planned);
    info_.Report.OldMasterMAC = test::MacOf(1);
    ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);

    CopyText(Global().Version, "V200R005");
    EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
    EXPECT_EQ(Reboots().back(), kRebootStandbyUpgradeFailed);
    EXPECT_EQ(info_.Report.UpgradeRslt, result);
    STK_UPG_REPORT_S stored{};
    ASSERT_TRUE(upg::ReadStoredReport(stored));
    EXPECT_EQ(stored.UpgradeRslt, result);
    info_.UpgradeReboot = 0;
  }
}

// A member that took part in an upgrade to the package that it boots, which ended there not well for it, goes back to
// the upgrade's base under a master of another package, and keeps its report of that upgrade: where the master group's
// failure kept the package that it leaves, the report says from then on, also in its file, that the upgrade was rolled
// back. One whose upgrade ended well, or was to another package, stays.
TEST_F(UpgradePersistence, AMemberWhoseUpgradeToItsPackageFailedGoesBackToTheBaseUnderAMasterOfAnotherPackage) {
  const struct {
    const char* What;
    u32 Result;
    const char* Planned;
    const char* NextBoot;
    u32 Reported;
  } kCases[] = {
      {"the master group failed", upg::kResultMasterTimeout, "new.pkg", "old.pkg", upg::kResultStandbyTimeout},
      {"another failure", upg::kResultJoinFailed, "new.pkg", "old.pkg", upg::kResultJoinFailed},
      {"ended well", upg::kResultSuccess, "new.pkg", "new.pkg", upg::kResultSuccess},
      {"another package", upg::kResultMasterTimeout, "older.pkg", "new.pkg", upg::kResultMasterTimeout}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.What);
    Be(2);
    standin::SetEnv(upg::kKeyLastBootFile, "new.pkg");
    CopyText(Local().Version, "V200R005");
    info_.Report = test::ReportOfUpgrade(row.Result, "old.pkg", row.Planned);
    ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);
    CopyText(Global().Version, "V100R001");
    EXPECT_EQ(STK_UPG_OldMasterAssignCheck(0), kOk);
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), row.NextBoot);
    EXPECT_EQ(Reboots().size(), std::string_view(row.NextBoot) == "old.pkg" ? 1U : 0U);
    EXPECT_EQ(info_.Report.UpgradeRslt, row.Reported);
    EXPECT_EQ(TextOf(info_.Report.UpgradePackeage), row.Planned);
    STK_UPG_REPORT_S stored{};
    ASSERT_TRUE(upg::ReadStoredReport(stored));
    EXPECT_EQ(stored.UpgradeRslt, row.Reported);
    info_.UpgradeReboot = 0;
  }
}

// Of two ends of one upgrade on its planned package, the good one holds over the master group's failure: a member whose
// own report so failed takes a good end of the same upgrade from a member or master on its package, and nothing else;
// one whose report ended well keeps it and sends it to a master whose report so failed.
TEST_F(UpgradePersistence, AGoodEndOfTheSameUpgradeOnItsPackageHoldsOverTheMasterGroupsFailure) {
  const struct {
    const char* What;
    u32 Own;
    u32 Other;
    const char* OtherPlanned;
    const char* Booted;
    const char* SenderVersion;
    bool Takes;
  } kCases[] = {
      {"failed, the other ended well", upg::kResultMasterTimeout, upg::kResultSuccess, "new.pkg", "new.pkg", "V200R005",
       true},
      {"both failed", upg::kResultMasterTimeout, upg::kResultMasterTimeout, "new.pkg", "new.pkg", "V200R005", false},
      {"ended well itself", upg::kResultSuccess, upg::kResultSuccess, "new.pkg", "new.pkg", "V200R005", false},
      {"its standby's half failed", upg::kResultStandbyTimeout, upg::kResultSuccess, "new.pkg", "old.pkg", "V100R001",
       false},
      {"another upgrade", upg::kResultMasterTimeout, upg::kResultSuccess, "newer.pkg", "new.pkg", "V200R005", false},
      {"the sender on another package", upg::kResultMasterTimeout, upg::kResultSuccess, "new.pkg", "new.pkg",
       "V100R001", false},
      {"booting another file", upg::kResultMasterTimeout, upg::kResultSuccess, "new.pkg", "old.pkg", "V100R001",
       false}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.What);
    Be(2);
    Boot(row.Booted, std::string_view(row.Booted) == "new.pkg" ? "V200R005" : "V100R001");
    info_.Report = test::SideReportOf(row.Own, STK_UPG_STATE_IDLE);
    STK_UPG_REPORT_S other = test::SideReportOf(row.Other, STK_UPG_STATE_IDLE);
    CopyText(other.UpgradePackeage, row.OtherPlanned);
    EXPECT_EQ(upg::EndsFailedUpgradeWell(other, row.SenderVersion), row.Takes);
    ForgetBootedPackages();
  }
}

TEST_F(UpgradePersistence, AMemberThatEndedWellTellsAMasterWhoseMasterGroupFailedOnTheirPackage) {
  for (const u32 master_result : {upg::kResultMasterTimeout, upg::kResultSuccess}) {
    SCOPED_TRACE(master_result);
    Be(2);
    Boot("new.pkg", "V200R005");
    CopyText(Global().Version, "V200R005");
    info_.Report = test::SideReportOf(upg::kResultSuccess, STK_UPG_STATE_IDLE);
    around_.Packets.clear();
    const bool tells = master_result == upg::kResultMasterTimeout;
    EXPECT_EQ(upg::TellsMasterOfGoodEnd(test::SideReportOf(master_result, STK_UPG_STATE_IDLE)), tells);
    EXPECT_EQ(Sent(kProPktUpgBatchBackup).size(), tells ? 1U : 0U);
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultSuccess);
    ForgetBootedPackages();
  }
}

// An old master that ended its upgrade alone, with the master group's failure on the package of that upgrade, ends it
// whole as it takes in its old standby on that package, however that member came to boot it: after a roll-back that
// never reached the old master, the old standby may boot it only by losing a merge to it. Another member of that
// package, or one taken in while the old master boots another file, leaves the failure as it stands.
TEST_F(UpgradePersistence, AnOldMasterThatEndedAloneEndsWholeAsItTakesInItsOldStandbyOnItsPackage) {
  const struct {
    const char* What;
    u32 Standby;
    const char* Booted;
    const char* Version;
    u32 Result;
  } kCases[] = {{"its old standby", 2, "new.pkg", "V200R005", upg::kResultSuccess},
                {"another member", 4, "new.pkg", "V200R005", upg::kResultMasterTimeout},
                {"booting the base", 2, "old.pkg", "V100R001", upg::kResultMasterTimeout}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.What);
    Be(1);
    Boot(row.Booted, row.Version);
    info_.Report = test::SideReportOf(upg::kResultMasterTimeout, STK_UPG_STATE_IDLE);
    info_.Report.OldMasterID = 1;
    info_.Report.OldMasterMAC = test::MacOf(1);
    info_.Report.OldStandByID = row.Standby;
    info_.Report.OldStandByMAC = test::MacOf(row.Standby);
    upg::NoteMemberOnOwnPackage(false, row.Version, 2);
    EXPECT_EQ(info_.Report.UpgradeRslt, row.Result);
    ForgetBootedPackages();
  }
}

// A member that loses a merge to a running stack whose master it would follow sets that package to boot as the lost
// merge resets it: the package that it ran before its last change, or the base of its own failed upgrade, which then
// was rolled back on it where the master group's failure had kept the package that it leaves. It leaves its boot file
// and its report to a stack of its own package, to one still electing, and to one of a package that it cannot follow.
TEST_F(UpgradePersistence, AMemberThatLosesAMergeToAStackItWouldFollowRestartsIntoItsPackage) {
  const struct {
    const char* What;
    u32 WinnerState;
    const char* WinnerVersion;
    u32 Result;
    const char* NextBoot;
    u32 Reported;
  } kCases[] = {
      {"ran before", STK_STATE_RUNNING, "V200R005", upg::kResultNone, "new.pkg", upg::kResultNone},
      {"master group failed", STK_STATE_RUNNING, "V300R002", upg::kResultMasterTimeout, "older.pkg",
       upg::kResultStandbyTimeout},
      {"another failure", STK_STATE_RUNNING, "V300R002", upg::kResultStrangerJoined, "older.pkg",
       upg::kResultStrangerJoined},
      {"another package", STK_STATE_RUNNING, "V300R002", upg::kResultSuccess, "old.pkg", upg::kResultSuccess},
      {"own package", STK_STATE_RUNNING, "V100R001", upg::kResultMasterTimeout, "old.pkg", upg::kResultMasterTimeout},
      {"still electing", STK_STATE_ELECTING, "V200R005", upg::kResultNone, "old.pkg", upg::kResultNone},
      {"still electing, the master group failed", STK_STATE_ELECTING, "V300R002", upg::kResultMasterTimeout, "old.pkg",
       upg::kResultMasterTimeout}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.What);
    Be(2);
    Boot("new.pkg", "V200R005");
    standin::SetEnv(upg::kKeyNextBootFile, "old.pkg");
    Boot("old.pkg", "V100R001");
    info_.Report = test::ReportOfUpgrade(row.Result, "older.pkg", "old.pkg");
    ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);
    upg::BootWinnersPackageAfterLostMerge(row.WinnerState, row.WinnerVersion);
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), row.NextBoot);
    EXPECT_TRUE(Reboots().empty());
    EXPECT_EQ(info_.Report.UpgradeRslt, row.Reported);
    STK_UPG_REPORT_S stored{};
    ASSERT_TRUE(upg::ReadStoredReport(stored));
    EXPECT_EQ(stored.UpgradeRslt, row.Reported);
    ForgetBootedPackages();
  }
}

TEST_F(UpgradePersistence, NoUpgradeStartsWithoutItsNvramFlag) {
  Be(2);
  standin::Refuse("write /dev/nvram", EIO);
  EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kFailed);
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_TRUE(test::MngMessages(37).empty());
}

// Member 3 is the master of six and member 1 its standby, in a chain 1-2-...-6 or a ring: at the start an old standby,
// wherever it lies, keeps the members that neighboured the old master, 2 and 4, through whom alone a way leads to it,
// and those beside it that lead toward them without passing it or the old master, and recalls both after its reboot,
// so that its part of the side knows them whichever of its members leads. A roll-back clears them with the rest.
struct WayToStandby {
  u32 Own;
  bool Ring;
  std::vector<u32> Ways;  // the members beside it through which a way led toward the old master
  u32 Standby = 1;
};

class UpgradeStartWayToStandby : public test::UpgradeTest, public ::testing::WithParamInterface<WayToStandby> {};

TEST_P(UpgradeStartWayToStandby, IsKeptThroughTheReboot) {
  constexpr u32 kSize = 6;
  const WayToStandby& c = GetParam();
  Join(c.Own, kSize, 3, c.Standby);
  standin::SetEnv(upg::kKeyLastBootFile, "old.pkg");
  standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
  info_.ConfigTimerCnt = upg::kDefaultRollbackSeconds;
  for (u32 id = 1; id <= kSize; ++id) {
    STK_LCM_NBR_INFO_S table{};
    const u32 before = id > 1 ? id - 1 : (c.Ring ? kSize : 0);
    const u32 after = id < kSize ? id + 1 : (c.Ring ? 1 : 0);
    if (before != 0) {
      table.NbrMac[0] = test::MacOf(before);
      table.ExistFlag[0] = 1;
    }
    if (after != 0) {
      table.NbrMac[1] = test::MacOf(after);
      table.ExistFlag[1] = 1;
    }
    Member(id).NbrInfo = table;
    if (id == c.Own) around_.Neighbours = table;
  }
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  ASSERT_TRUE(upg::IsOldStandby());

  STK_UPG_ClearLocalReportInfo();
  ASSERT_EQ(STK_UPG_InitUpgInfo(), kOk);
  STK_UPG_ReadUpgradeInfo();
  ASSERT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY));
  const upg::TopologyAtStart kept = upg::RecallTopologyAtStart();
  ASSERT_TRUE(kept.KnowsOldMasterNeighbours);
  ASSERT_EQ(kept.OldMasterNeighbourCount, 2U);
  EXPECT_THAT((std::vector<Mac>{kept.OldMasterNeighbours[0], kept.OldMasterNeighbours[1]}),
              ::testing::UnorderedElementsAre(test::MacOf(2), test::MacOf(4)));
  ASSERT_TRUE(kept.KnowsWaysToOldMaster);
  std::vector<Mac> expected_ways;
  for (const u32 id : c.Ways) expected_ways.push_back(test::MacOf(id));
  EXPECT_THAT(std::vector<Mac>(kept.WaysToOldMaster.begin(), kept.WaysToOldMaster.begin() + kept.WayToOldMasterCount),
              ::testing::UnorderedElementsAreArray(expected_ways));

  ASSERT_EQ(STK_UPG_UpgradeRollBack(upg::kStageStandby), kOk);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyOldMasterNeighbours), "");
  EXPECT_EQ(standin::SavedEnv(upg::kKeyWaysToOldMaster), "");
}

INSTANTIATE_TEST_SUITE_P(ChainAndRing, UpgradeStartWayToStandby,
                         ::testing::Values(WayToStandby{4, false, {}},  // beside the old master, far from the standby
                                           WayToStandby{
                                               6, false, {5}},  // at the far end, with no link to the old master
                                           WayToStandby{2, false, {}},     // between the standby and the old master
                                           WayToStandby{1, false, {2}},    // the standby itself
                                           WayToStandby{5, true, {4, 6}},  // in a ring, both ways
                                           // Just after a hand-over the records name the new master as the standby
                                           // too.
                                           WayToStandby{4, false, {}, 3}));

// Member 3 is the master of a chain 1-2-3-4-5 that has not named a standby yet. Each old standby keeps the one that
// the side's election would choose among all of them, by priority and then by the lower MAC, never the old master,
// and recalls it after its reboot; a start that named a standby keeps none. A roll-back clears it with the rest.
struct StandInCase {
  const char* What;
  std::vector<std::pair<u32, u32>> Priorities;  // member and priority, the others at the default
  u32 Standby;                                  // named at the start, or 0
  u32 StandIn;                                  // 0: none
};

class UpgradeStartStandIn : public test::UpgradeTest, public ::testing::WithParamInterface<StandInCase> {};

TEST_P(UpgradeStartStandIn, IsKeptThroughTheReboot) {
  const StandInCase& c = GetParam();
  Join(4, 5, 3, c.Standby);
  for (const auto& [member, priority] : c.Priorities) {
    Member(member).Priority = priority;
    if (member == 4) Local().Priority = priority;
  }
  standin::SetEnv(upg::kKeyLastBootFile, "old.pkg");
  standin::SetEnv(upg::kKeyNextBootFile, "new.pkg");
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  ASSERT_TRUE(upg::IsOldStandby());
  const Mac expected = c.StandIn != 0 ? test::MacOf(c.StandIn) : Mac{};

  STK_UPG_ClearLocalReportInfo();
  ASSERT_EQ(STK_UPG_InitUpgInfo(), kOk);
  STK_UPG_ReadUpgradeInfo();
  EXPECT_EQ(upg::RecallStandbyStandIn(), expected) << c.What;

  ASSERT_EQ(STK_UPG_UpgradeRollBack(upg::kStageStandby), kOk);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyStandbyStandIn), "") << c.What;
}

INSTANTIATE_TEST_SUITE_P(ChainWithoutStandby, UpgradeStartStandIn,
                         ::testing::Values(StandInCase{"the lowest MAC where the priorities are equal", {}, 0, 1},
                                           StandInCase{
                                               "a higher priority over a lower MAC", {{5, 200}, {2, 150}}, 0, 5},
                                           StandInCase{"this member itself", {{4, 200}}, 0, 4},
                                           StandInCase{"never the old master", {{3, 250}}, 0, 1},
                                           StandInCase{"none where the start named the standby", {{5, 200}}, 2, 0}));

// A standby that has taken over from the master that it lost is master before its members know it: they take the
// start as old standbys of the lost master, and so does it, naming the lost master as theirs and itself the standby.
// Once its first SPDU is out they know it, and it takes a start as the old master.
class UpgradeStartAfterTakeOver : public test::UpgradeTest {
 protected:
  void TakeOverFromLostMaster() {
    Be(2);
    lcm::AloneList lost{};
    lost.StackId[lost.AloneNum++] = 1;
    ASSERT_EQ(Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lost), kOk);
    ASSERT_TRUE(pro::IsMaster());
    ASSERT_EQ(Global().ActiveMasterStackId, 2U);
  }
};

TEST_F(UpgradeStartAfterTakeOver, BeforeItsFirstSpduItTakesTheStartAsAnOldStandbyOfTheLostMaster) {
  TakeOverFromLostMaster();
  EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  EXPECT_TRUE(upg::IsOldStandby());
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagOldStandby);
  EXPECT_EQ(test::As<STK_UPG_RESET_NOTICE_S>(test::MngMessages(37).at(0)).ResetType, upg::kResetOldStandby);
  EXPECT_EQ(info_.Report.OldMasterID, 1U);
  EXPECT_EQ(info_.Report.OldStandByID, 2U);

  STK_UPG_ClearLocalReportInfo();
  ASSERT_EQ(STK_UPG_InitUpgInfo(), kOk);
  STK_UPG_ReadUpgradeInfo();
  EXPECT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY));
  EXPECT_EQ(info_.OldMasterMac, test::MacOf(1));
  EXPECT_EQ(info_.PeerMemberID, 1U);
}

TEST_F(UpgradeStartAfterTakeOver, OnceItsFirstSpduIsOutItTakesTheStartAsTheOldMaster) {
  TakeOverFromLostMaster();
  ASSERT_EQ(STK_PRO_SendSpdu(), kOk);
  EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  EXPECT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_STANDBY));
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagOldMaster);
  EXPECT_TRUE(test::MngMessages(37).empty());
  EXPECT_EQ(info_.Report.OldMasterID, 2U);
}

// Once the standby that it named has answered, it takes the start as the standby that it now is.
TEST_F(UpgradeStartAfterTakeOver, AMasterWhoseHandOverWasAnsweredTakesTheStartAsAnOldStandby) {
  Be(1);
  ASSERT_EQ(Tell(kProSourceHighAvailability, pro::kHaMasterDegrade, be32{}), kOk);
  Deliver(From<STK_PRO_MASTER_DEGRADE_PKT_S>(2, kProPktMasterDegradeAck, test::MacOf(1)));
  EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  EXPECT_TRUE(upg::IsOldStandby());
  EXPECT_EQ(test::As<STK_UPG_RESET_NOTICE_S>(test::MngMessages(37).at(0)).ResetType, upg::kResetOldStandby);
  EXPECT_EQ(info_.Report.OldMasterID, 2U);
}

// The management process's start finds the hand-over unanswered: the answer reaches only the new master's neighbours,
// and a member further away, or one whose hellos from the new master are lost for a while, learns of the new master
// later. The start waits until the role that its protocol gives it settles, however long the new master takes to be
// heard, but no longer than the protocol waits for a silent master.
class UpgradeStartOnAnUnansweredHandOver : public UpgradeStartAfterTakeOver {
 protected:
  static constexpr u32 kSecondsUnheard = 20;

  void HandOverAndStart() {
    Be(1);
    ASSERT_EQ(Tell(kProSourceHighAvailability, pro::kHaMasterDegrade, be32{}), kOk);
    ASSERT_TRUE(pro::IsStandby());
    ASSERT_EQ(Command(pro::kMngUpgradeStart, be32{}), kOk);
    for (u32 second = 0; second < kSecondsUnheard; ++second) {
      ASSERT_FALSE(upg::IsUpgrading()) << second;
      STK_UPG_TimerProcess();
    }
    EXPECT_FALSE(upg::IsUpgrading());
    EXPECT_TRUE(test::MngMessages(37).empty());
  }
};

TEST_F(UpgradeStartOnAnUnansweredHandOver, OnceTheNewMasterIsHeardItGoesOnAsAnOldStandby) {
  HandOverAndStart();
  STK_PRO_SPDU_S hello = Spdu(2, STK_STATE_RUNNING);
  Deliver(hello);
  // At the hello, not at the timer's next look: by then the members that reset for the upgrade may have left this one
  // a master of its own.
  EXPECT_TRUE(upg::IsOldStandby());
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagOldStandby);
  EXPECT_EQ(test::As<STK_UPG_RESET_NOTICE_S>(test::MngMessages(37).at(0)).ResetType, upg::kResetOldStandby);
  EXPECT_EQ(info_.Report.OldMasterID, 2U);
}

// Its designation of a standby shows as well that the master that it named runs: one whose hellos to this member are
// lost reaches it so before the members that reset for the upgrade cut it off.
TEST_F(UpgradeStartOnAnUnansweredHandOver, OnceTheNewMasterDesignatesAStandbyItGoesOnAsAnOldStandby) {
  HandOverAndStart();
  auto designation = From<STK_PRO_STANDBY_DESIGNATE_PKT_S>(2, kProPktStandbyDesignate, test::MacOf(1));
  designation.IsAck = pro::kDesignate;
  designation.StackId = 1;
  designation.Mac = test::MacOf(1);
  Deliver(designation);
  EXPECT_TRUE(upg::IsOldStandby());
  EXPECT_EQ(test::As<STK_UPG_RESET_NOTICE_S>(test::MngMessages(37).at(0)).ResetType, upg::kResetOldStandby);
  EXPECT_EQ(info_.Report.OldMasterID, 2U);
}

// The standby that it named is lost, or never took the stack up: its protocol makes it master again, and once it has
// said so by its hellos it takes the start as the old master and carries the traffic on through the old standbys'
// half. Until then it would take the start as an old standby of the master that it lost.
TEST_F(UpgradeStartOnAnUnansweredHandOver, MadeMasterAgainItGoesOnAsTheOldMaster) {
  HandOverAndStart();
  lcm::AloneList lost{};
  lost.StackId[lost.AloneNum++] = 2;
  ASSERT_EQ(Tell(kProSourceLinkManager, pro::kThreadDeleteAlone, lost), kOk);
  ASSERT_TRUE(pro::IsMaster());
  STK_UPG_TimerProcess();
  EXPECT_FALSE(upg::IsUpgrading()) << "before its first SPDU as master";

  ASSERT_EQ(STK_PRO_SendSpdu(), kOk);
  STK_UPG_TimerProcess();
  EXPECT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_STANDBY));
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), upg::kFlagOldMaster);
  EXPECT_TRUE(test::MngMessages(37).empty());
  EXPECT_EQ(info_.Report.OldMasterID, 1U);
  EXPECT_TRUE(Reboots().empty());
  ASSERT_EQ(Command(pro::kMngUpgradeStart, be32{}), kOk);
  EXPECT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_STANDBY)) << "a start again changes nothing";
}

// With neither, as where the protocol counts no master lost, it refuses the start once the protocol would have given
// up a silent master: it takes no part, rather than make a second old master or leave the stack without one.
TEST_F(UpgradeStartOnAnUnansweredHandOver, WithNeitherItRefusesTheStartOnceTheProtocolWouldHaveGivenUpTheMaster) {
  struct HeartbeatOff {
    HeartbeatOff() { STK_SetStackHeartBeat(kHeartbeatOff); }
    ~HeartbeatOff() { STK_SetStackHeartBeat(kHeartbeatOn); }
  } heartbeat_off;
  HandOverAndStart();
  const char* refusal =
      "[UPG]        : No master has taken up the stack that this member handed over, nor has it led the stack again, "
      "within 61 s: it refuses the upgrade.\r\n";
  for (u32 second = kSecondsUnheard; second < 60; ++second) STK_UPG_TimerProcess();
  EXPECT_FALSE(test::Logged(refusal));
  STK_UPG_TimerProcess();
  EXPECT_TRUE(test::Logged(refusal));
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_TRUE(pro::IsStandby());
  EXPECT_TRUE(test::MngMessages(37).empty());
  EXPECT_EQ(STK_UPG_GetFastFlagFromNvram(), 0U);
}

TEST(UpgradeBaseRelease, TheServicePackTagDoesNotCount) {
  const std::pair<const char*, bool> cases[] = {
      {"REL-4.3.0-b0071", false},       {"REL-4.3.0-b0070", true}, {"REL-4.3.0-bFXP1230070", true},
      {"REL-4.3.0-bFXP0000071", false}, {"REL-4.3.0-bFXP", true},  {"", true},
  };
  for (const auto& [version, is_before] : cases) EXPECT_EQ(upg::IsBeforeBaseRelease(version), is_before) << version;
}

}  // namespace
}  // namespace swarm
