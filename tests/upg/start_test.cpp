#include <gmock/gmock.h>

#include <vector>

#include "pub/board/reboot.h"
#include "pub/mng/channel.h"
#include "upg/mng/notify.h"
#include "upg/state_machine.h"
#include "upg/timer.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using UpgradeStart = test::UpgradeTest;

// The reset asks that went to the management process, as (reset type, stack ID, reason).
std::vector<std::vector<u32>> ResetAsks() {
  std::vector<std::vector<u32>> asks;
  for (const test::Bytes& notice : test::MngMessages(upg::kNoticeResetDevice)) {
    const auto ask = test::As<STK_UPG_RESET_NOTICE_S>(notice);
    asks.push_back({ask.ResetType, ask.StackID, ask.ResetReason});
  }
  return asks;
}

const std::vector<u32> kOwnReset{upg::kResetOldStandby, 2, kRebootUpgradeStandby};

// A start taken before the management process runs loses the old standby's reset ask; it asks once more as soon as the
// management process runs, and no more after that.
TEST_F(UpgradeStart, AnOldStandbyAsksForItsResetOnceItsManagementProcessRuns) {
  Be(2);
  STK_ADP_SetMngRunstate(0, pub::kMngKindStack);
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  ASSERT_TRUE(upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY));
  EXPECT_TRUE(test::Logged("[UPG]        : Failed to send msg to mng reset.\r\n"));
  EXPECT_TRUE(ResetAsks().empty());

  STK_UPG_TimerProcess();
  EXPECT_TRUE(ResetAsks().empty());
  EXPECT_EQ(test::TimesLogged("[UPG]        : Failed to send msg to mng reset.\r\n"), 1U);

  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindStack);
  for (int second = 0; second < 3; ++second) STK_UPG_TimerProcess();
  EXPECT_EQ(ResetAsks(), std::vector<std::vector<u32>>{kOwnReset});
  EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultRunning);
}

// An ask that was taken is not repeated, an old master owes none, and one that the upgrade no longer waits for (rolled
// back before the management process ran) is dropped.
struct OwedCase {
  const char* name;
  u32 own_id;
  bool runs_at_start;
  bool rolled_back;
  size_t asks;
};

class UpgradeStartOwes : public test::UpgradeTest, public testing::WithParamInterface<OwedCase> {};

TEST_P(UpgradeStartOwes, OnlyAnOldStandbyStillWaitingForItsResetAsksAgain) {
  const OwedCase& c = GetParam();
  Be(c.own_id);
  STK_ADP_SetMngRunstate(c.runs_at_start ? pub::kMngRunning : 0, pub::kMngKindStack);
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  if (c.rolled_back) {
    ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_STANDBY_ERROR), kOk);
  }
  STK_UPG_TimerProcess();
  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindStack);
  for (int second = 0; second < 3; ++second) STK_UPG_TimerProcess();
  size_t own = 0;
  for (const auto& ask : ResetAsks()) own += ask[0] == upg::kResetOldStandby ? 1 : 0;
  EXPECT_EQ(own, c.asks);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeStartOwes,
                         testing::Values(OwedCase{"TakenAtTheStart", 2, true, false, 1},
                                         OwedCase{"OldMaster", 1, false, false, 0},
                                         OwedCase{"RolledBackMeanwhile", 2, false, true, 0}),
                         [](const testing::TestParamInfo<OwedCase>& param) { return param.param.name; });

}  // namespace
}  // namespace swarm
