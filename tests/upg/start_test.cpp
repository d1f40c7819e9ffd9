#include <gmock/gmock.h>

#include <vector>

#include "pub/board/reboot.h"
#include "pub/mng/channel.h"
#include "standin/boot_env.h"
#include "upg/mng/notify.h"
#include "upg/state_machine.h"
#include "upg/stored/persistence.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

// The reset asks that went to the management process, as (reset type, stack ID, reason).
std::vector<std::vector<u32>> ResetAsks() {
  std::vector<std::vector<u32>> asks;
  for (const test::Bytes& notice : test::MngMessages(upg::kNoticeResetDevice)) {
    const auto ask = test::As<STK_UPG_RESET_NOTICE_S>(notice);
    asks.push_back({ask.ResetType, ask.StackID, ask.ResetReason});
  }
  return asks;
}

constexpr const char* kFailedAsk = "[UPG]        : Failed to send msg to mng reset.\r\n";

void ManagementRuns(bool runs) { STK_ADP_SetMngRunstate(runs ? pub::kMngRunning : 0, pub::kMngKindStack); }

// Every reset that the upgrade asks of the management process: the old standby's own as it takes the start, the
// standby group's that the old master of a fabric asks once the standby is over, and the old master's own once the
// standby group has opened its ports.
enum class Ask { kOldStandby, kStandbyGroup, kOldMaster };

// What becomes of the ask: the management process takes it at once; it is not running yet and runs later; the upgrade
// leaves the step that waits for the reset before the management process runs; the standby group reports itself over
// before then, its leaves back on the new package, while the old master stays in that step to close its own group.
enum class Then { kTaken, kOwed, kStepLeft, kGroupOver };

struct ResetAskCase {
  const char* name;
  Ask ask;
  Then then;
};

class UpgradeResetAsk : public test::UpgradeTest, public testing::WithParamInterface<ResetAskCase> {
 protected:
  // Brings the upgrade to the ask, with the management process running or not, and gives the ask expected of it.
  std::vector<u32> Reach(Ask ask, bool runs) {
    switch (ask) {
      case Ask::kOldStandby:
        Be(2);
        ManagementRuns(runs);
        EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
        EXPECT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY));
        return {upg::kResetOldStandby, 2, kRebootUpgradeStandby};
      case Ask::kStandbyGroup:
        Be(1, kParent);
        AttachLeaf(101);
        for (u32 member : {1, 101}) PutInGroup(member, 1);
        PutInGroup(2, 2);
        ManagementRuns(runs);
        EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
        EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_STANDBY_OVER), kOk);
        EXPECT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_STANDBY_GROUP));
        return {upg::kResetStandbyGroup, 2, kRebootUpgradeStandby};
      case Ask::kOldMaster:
        Be(1);
        ManagementRuns(runs);
        EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
        EXPECT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT), kOk);
        EXPECT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP));
        return {upg::kResetOldMaster, 1, kRebootUpgradeMaster};
    }
    return {};
  }

  // The event by which the upgrade fails in the step that waits for the reset.
  static STK_UPG_EVENT_E FailureOf(Ask ask) {
    switch (ask) {
      case Ask::kOldStandby:
        return STK_UPG_EVENT_STANDBY_ERROR;
      case Ask::kStandbyGroup:
        return STK_UPG_EVENT_STANDBY_GROUP_ERROR;
      case Ask::kOldMaster:
        return STK_UPG_EVENT_MASTER_GROUP_ERROR;
    }
    return STK_UPG_EVENT_BUTT;
  }
};

// An ask that the management process did not take goes again once it runs, once, while the upgrade still waits for
// that reset; before it runs the ask waits without a failed send a second. One that was taken, or that the upgrade no
// longer waits for, goes no more.
TEST_P(UpgradeResetAsk, IsAskedUntilTakenWhileTheUpgradeWaitsForIt) {
  const ResetAskCase& c = GetParam();
  const std::vector<u32> expected = Reach(c.ask, c.then == Then::kTaken);
  const std::vector<std::vector<u32>> at_first = ResetAsks();
  EXPECT_EQ(at_first.size(), c.then == Then::kTaken ? 1U : 0U);
  EXPECT_EQ(test::TimesLogged(kFailedAsk), c.then == Then::kTaken ? 0U : 1U);

  for (int second = 0; second < 3; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(ResetAsks(), at_first);
  EXPECT_EQ(test::TimesLogged(kFailedAsk), c.then == Then::kTaken ? 0U : 1U);

  if (c.then == Then::kStepLeft) {
    ASSERT_EQ(STK_UPG_FsmTansfer(FailureOf(c.ask)), kOk);
    ASSERT_FALSE(upg::IsUpgrading());
  }
  if (c.then == Then::kGroupOver) {
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_STANDBY_GROUP_OVER), kOk);
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_CLOSE_PORT), kOk);
    ASSERT_TRUE(upg::IsOldMasterIn(STK_UPG_STATE_STANDBY_GROUP));
  }
  ManagementRuns(true);
  for (int second = 0; second < 3; ++second) STK_UPG_TimerProcess();
  const bool goes = c.then == Then::kTaken || c.then == Then::kOwed;
  const std::vector<std::vector<u32>> once{expected};
  EXPECT_EQ(ResetAsks(), goes ? once : std::vector<std::vector<u32>>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeResetAsk,
                         testing::Values(ResetAskCase{"OldStandbyTaken", Ask::kOldStandby, Then::kTaken},
                                         ResetAskCase{"OldStandbyOwed", Ask::kOldStandby, Then::kOwed},
                                         ResetAskCase{"OldStandbyRolledBack", Ask::kOldStandby, Then::kStepLeft},
                                         ResetAskCase{"StandbyGroupTaken", Ask::kStandbyGroup, Then::kTaken},
                                         ResetAskCase{"StandbyGroupOwed", Ask::kStandbyGroup, Then::kOwed},
                                         ResetAskCase{"StandbyGroupRolledBack", Ask::kStandbyGroup, Then::kStepLeft},
                                         ResetAskCase{"StandbyGroupOverMeanwhile", Ask::kStandbyGroup,
                                                      Then::kGroupOver},
                                         ResetAskCase{"OldMasterTaken", Ask::kOldMaster, Then::kTaken},
                                         ResetAskCase{"OldMasterOwed", Ask::kOldMaster, Then::kOwed},
                                         ResetAskCase{"OldMasterFailed", Ask::kOldMaster, Then::kStepLeft}),
                         [](const testing::TestParamInfo<ResetAskCase>& param) { return param.param.name; });

// The old master asks for no reset as it takes the start, whether or not its management process runs yet.
using UpgradeStart = test::UpgradeTest;

TEST_F(UpgradeStart, AnOldMasterAsksNoResetAtTheStart) {
  Be(1);
  ManagementRuns(false);
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  ManagementRuns(true);
  for (int second = 0; second < 3; ++second) STK_UPG_TimerProcess();
  EXPECT_TRUE(ResetAsks().empty());
}

// A start that comes while an upgrade runs is refused, and the running upgrade goes on as it was. The management
// process has set the second start's file as the next boot file already: it goes back to the file that the running
// upgrade planned, so that this member boots that one at its reboot in the upgrade. A start once the upgrade has ended
// is a new upgrade.
struct SecondStartCase {
  const char* name;
  u32 own_id;
  const char* second_file;
};

class UpgradeSecondStart : public test::UpgradeTest, public testing::WithParamInterface<SecondStartCase> {};

TEST_P(UpgradeSecondStart, IsRefusedAndLeavesTheRunningUpgradesFileNext) {
  const SecondStartCase& c = GetParam();
  Be(c.own_id);
  upg::StartAsTold();
  ASSERT_TRUE(upg::IsUpgrading());
  const u8 role = info_.UpgradeRole;
  const size_t asks = ResetAsks().size();

  standin::SetEnv(upg::kKeyNextBootFile, c.second_file);
  upg::StartAsTold();
  EXPECT_TRUE(test::Logged("[UPG]        : Receive wrong event in current state. (State is 1)\r\n"));
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "new.pkg");
  EXPECT_EQ(standin::SavedEnv(upg::kKeyUpgradePackage), "new.pkg");
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY);
  EXPECT_EQ(info_.UpgradeRole, role);
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultRunning);
  EXPECT_EQ(ResetAsks().size(), asks);
  EXPECT_TRUE(test::MngMessages(upg::kNoticeRollBack).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeSecondStart,
                         testing::Values(SecondStartCase{"OnTheOldMaster", 1, "second.pkg"},
                                         SecondStartCase{"OnAnOldStandby", 2, "second.pkg"},
                                         SecondStartCase{"OfTheSamePackage", 1, "new.pkg"}),
                         [](const testing::TestParamInfo<SecondStartCase>& param) { return param.param.name; });

TEST_F(UpgradeStart, AStartOnceTheUpgradeHasEndedIsANewUpgrade) {
  Be(1);
  upg::StartAsTold();
  ASSERT_EQ(STK_UPG_ClearUpgVar(), kOk);
  ASSERT_EQ(info_.FsmState, STK_UPG_STATE_IDLE);

  standin::SetEnv(upg::kKeyNextBootFile, "second.pkg");
  upg::StartAsTold();
  EXPECT_EQ(info_.FsmState, STK_UPG_STATE_STANDBY);
  EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), "second.pkg");
  EXPECT_EQ(standin::SavedEnv(upg::kKeyUpgradePackage), "second.pkg");
}

}  // namespace
}  // namespace swarm
