// The ask of the master's report, row by row: from a state, an event, with its guard holding or not, to the next state,
// what goes to the master on the way, and whether the member's upgrade ends.
#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/text.h"
#include "pro/packet_types.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/side/table_cases.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using E = upg::AskEvent;
using S = upg::AskState;

using test::Guard;

struct Case {
  S From;
  E Event;
  Guard If;
  S Next;
  bool Asks = false;  // the side's report goes to the master
  bool Ends = false;  // the member's upgrade ends
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return test::PrintCell(out, c); }

// The report of the upgrade that member 2, an old standby of old master 5, runs, with a result.
STK_UPG_REPORT_S ReportOf(u32 result) { return test::SideReportOf(result, STK_UPG_STATE_MASTER_GROUP); }

class AskTable : public test::UpgradeTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Member 2, an old standby whose side has opened, under master 1.
  void SetUp() override {
    BeUpgrading(2);
    info_.OldMasterMac = test::MacOf(5);
    info_.FsmState = STK_UPG_STATE_MASTER_GROUP;
    info_.Report = ReportOf(upg::kResultRunning);
    upg::RaiseAskEvent(E::kEnds);
    upg::RaiseAskEvent(E::kLeadsOrApart);
  }

  // Once more, for the next case of a test.
  void Afresh() {
    STK_UPG_ClearUpgVar();
    SetUp();
  }

  // By the table's own ways.
  void Reach(S state) {
    const STK_UPG_REPORT_S other{};
    switch (state) {
      case S::kNone:
        return;
      case S::kAsks:
        return upg::RaiseAskEvent(E::kTakenInByOther);
      case S::kAsksWhetherEnded:
        return upg::RaiseAskEvent(E::kTookPartFromReport);
      case S::kAnswered:
        Reach(S::kAsks);
        return upg::RaiseAskEvent(E::kOtherUpgrade, &other);
      case S::kAnsweredWhetherEnded:
        Reach(S::kAsksWhetherEnded);
        return upg::RaiseAskEvent(E::kOtherUpgrade, &other);
      case S::kCount:
        break;
    }
    FAIL() << "no way to " << upg::NameOf(state);
  }

  // A counted guard holds at the last of its count: the events before it come first.
  static void Ready(const Case& c) {
    const bool holds = c.If == Guard::kHolds;
    switch (c.Event) {
      case E::kFollowsOpenSide:
        for (u32 second = 1; holds && second < upg::kSideEndAskSeconds; ++second) upg::RaiseAskEvent(c.Event);
        return;
      case E::kSecond:
        for (u32 second = 1; holds && second < upg::kMasterReportSeconds; ++second) upg::RaiseAskEvent(c.Event);
        return;
      case E::kAskDue:  // an even count of the seconds left: as the ask starts, not a second later
        if (!holds) upg::RaiseAskEvent(E::kSecond);
        return;
      default:
        return;
    }
  }

  // What the event is about: the master's answer, for the events of its answers.
  static STK_UPG_REPORT_S AnswerFor(E event) {
    switch (event) {
      case E::kOtherUpgrade:
        return STK_UPG_REPORT_S{};
      case E::kEndedWell:
        return ReportOf(upg::kResultSuccess);
      case E::kFailedAfterOpening:
      case E::kEndedOtherwise:
        return ReportOf(upg::kResultMasterTimeout);
      default:
        return ReportOf(upg::kResultRunning);
    }
  }
};

TEST_P(AskTable, Cell) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Reach(c.From));
  ASSERT_EQ(upg::CurrentAskState(), c.From);
  Ready(c);
  around_.Packets.clear();
  const STK_UPG_REPORT_S answer = AnswerFor(c.Event);
  upg::RaiseAskEvent(c.Event, &answer);
  EXPECT_EQ(upg::CurrentAskState(), c.Next);
  const auto asks = Sent(kProPktUpgBatchBackup);
  EXPECT_EQ(asks.size(), c.Asks ? 1U : 0U);
  for (const auto& ask : asks) EXPECT_EQ(ask.Ctrl.DestMac, test::MacOf(1));
  EXPECT_EQ(upg::IsUpgrading(), !c.Ends);
  if (c.Event == E::kFailedAfterOpening) {
    EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultMasterTimeout);
  }
}

// What every state that asks does alike.
std::vector<Case> Asking(S from) {
  const bool of_side = from == S::kAsksWhetherEnded || from == S::kAnsweredWhetherEnded;
  const bool answered = from == S::kAnswered || from == S::kAnsweredWhetherEnded;
  const S answered_state = of_side ? S::kAnsweredWhetherEnded : S::kAnswered;
  return {
      {from, E::kTookPartFromReport, Guard::kNone, S::kAsksWhetherEnded, true},
      {from, E::kLeadsOrApart, Guard::kNone, from},
      {from, E::kAskDue, Guard::kHolds, from, true},
      {from, E::kAskDue, Guard::kFails, from},
      {from, E::kSecond, Guard::kHolds, answered ? S::kNone : from, false, answered},
      {from, E::kSecond, Guard::kFails, from},
      {from, E::kOtherUpgrade, Guard::kNone, answered_state},
      {from, E::kUpgradeRuns, Guard::kNone, S::kNone},
      {from, E::kEndedWell, Guard::kNone, S::kNone, false, true},
      {from, E::kFailedAfterOpening, Guard::kNone, S::kNone, false, true},
      {from, E::kEndedOtherwise, Guard::kNone, S::kNone, false, !of_side},
      {from, E::kNoMasterToAsk, Guard::kNone, S::kNone},
      {from, E::kEnds, Guard::kNone, S::kNone},
  };
}

std::vector<Case> AllCells() {
  std::vector<Case> cells = {
      {S::kNone, E::kTakenInByOther, Guard::kNone, S::kAsks, true},
      {S::kNone, E::kTookPartFromReport, Guard::kNone, S::kAsksWhetherEnded, true},
      {S::kNone, E::kFollowsOpenSide, Guard::kHolds, S::kAsksWhetherEnded, true},
      {S::kNone, E::kFollowsOpenSide, Guard::kFails, S::kNone},
      {S::kNone, E::kLeadsOrApart, Guard::kNone, S::kNone},
  };
  for (S from : {S::kAsks, S::kAsksWhetherEnded, S::kAnswered, S::kAnsweredWhetherEnded}) {
    for (const Case& c : Asking(from)) cells.push_back(c);
  }
  return cells;
}

INSTANTIATE_TEST_SUITE_P(EveryHandledCell, AskTable, ::testing::ValuesIn(AllCells()), test::CellNameOf<Case>);

// A state ignores what its row does not handle: an ask that waits is not begun again by another master's assignment,
// and counts no seconds of following toward the next; a member that asks nothing takes no answer and counts nothing.
TEST_F(AskTable, AStateIgnoresTheEventsThatItsRowDoesNotHandle) {
  const test::IgnoredCell<S, E> ignored[] = {
      {S::kAsks, E::kTakenInByOther},
      {S::kAnswered, E::kTakenInByOther},
      {S::kAsksWhetherEnded, E::kFollowsOpenSide},
      {S::kNone, E::kSecond},
      {S::kNone, E::kAskDue},
      {S::kNone, E::kOtherUpgrade},
      {S::kNone, E::kEndedWell},
      {S::kNone, E::kNoMasterToAsk},
  };
  for (const auto& cell : ignored) {
    SCOPED_TRACE(upg::NameOf(cell.From));
    SCOPED_TRACE(upg::NameOf(cell.Event));
    upg::RaiseAskEvent(E::kEnds);
    ASSERT_NO_FATAL_FAILURE(Reach(cell.From));
    upg::RaiseAskEvent(E::kSecond);  // off the even count of an ask
    around_.Packets.clear();
    const STK_UPG_REPORT_S answer = ReportOf(upg::kResultSuccess);
    upg::RaiseAskEvent(cell.Event, &answer);
    EXPECT_EQ(upg::CurrentAskState(), cell.From);
    EXPECT_TRUE(Sent(kProPktUpgBatchBackup).empty());
    EXPECT_TRUE(upg::IsUpgrading());
  }

  // The seconds that a member follows its side while it asks count nothing toward its next ask.
  upg::RaiseAskEvent(E::kEnds);
  upg::RaiseAskEvent(E::kTookPartFromReport);
  for (u32 second = 1; second < upg::kSideEndAskSeconds; ++second) upg::RaiseAskEvent(E::kFollowsOpenSide);
  upg::RaiseAskEvent(E::kUpgradeRuns);
  upg::RaiseAskEvent(E::kFollowsOpenSide);
  EXPECT_EQ(upg::CurrentAskState(), S::kNone);
}

// A member that asks whether the side has ended and takes part again asks afresh: its asks go every
// kMasterAskSeconds counted from this one, not from the ask before.
TEST_F(AskTable, AMemberThatTakesPartAgainCountsAfresh) {
  ASSERT_NO_FATAL_FAILURE(Reach(S::kAsksWhetherEnded));
  upg::RaiseAskEvent(E::kSecond);
  upg::RaiseAskEvent(E::kTookPartFromReport);
  around_.Packets.clear();
  upg::RaiseAskEvent(E::kAskDue);
  EXPECT_EQ(upg::CurrentAskState(), S::kAsksWhetherEnded);
  EXPECT_EQ(Sent(kProPktUpgBatchBackup).size(), 1U);
}

// The master's answer is the event that its report names: of another upgrade, or of this one running, ended well,
// failed to a member whose side has opened, or ended otherwise (a failure in the standby's half, no result).
TEST_F(AskTable, TheMastersReportIsTheEventThatItNames) {
  STK_UPG_REPORT_S earlier = ReportOf(upg::kResultSuccess);
  CopyText(earlier.UpgradePackeage, "older.pkg");
  const struct {
    const char* Name;
    STK_UPG_REPORT_S Report;
    u32 State;
    S Next;
    bool Upgrades;
  } kCases[] = {
      {"another upgrade", earlier, STK_UPG_STATE_MASTER_GROUP, S::kAnswered, true},
      {"running", ReportOf(upg::kResultRunning), STK_UPG_STATE_MASTER_GROUP, S::kNone, true},
      {"ended well", ReportOf(upg::kResultSuccess), STK_UPG_STATE_MASTER_GROUP, S::kNone, false},
      {"failed, side open", ReportOf(upg::kResultMasterTimeout), STK_UPG_STATE_MASTER_GROUP, S::kNone, false},
      {"failed, standby's half", ReportOf(upg::kResultMasterTimeout), STK_UPG_STATE_STANDBY, S::kNone, false},
      {"no result", ReportOf(upg::kResultNone), STK_UPG_STATE_MASTER_GROUP, S::kNone, false},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Afresh();
    info_.FsmState = static_cast<u8>(row.State);
    ASSERT_NO_FATAL_FAILURE(Reach(S::kAsks));
    upg::TakeMasterReport(row.Report);
    EXPECT_EQ(upg::CurrentAskState(), row.Next);
    EXPECT_EQ(upg::IsUpgrading(), row.Upgrades);
    // A member of an open side takes the failure of the master's report; any other ends as the master's stack did.
    if (row.Report.UpgradeRslt == upg::kResultMasterTimeout) {
      EXPECT_EQ(info_.Report.UpgradeRslt,
                row.State == STK_UPG_STATE_MASTER_GROUP ? upg::kResultMasterTimeout : upg::kResultSuccess);
    }
  }
}

// Each second runs the ask in order: a member that has no master to ask stops; the count moves, and ends the member's
// upgrade where the master's answers settled nothing, which ends the second; an ask goes where it is due; and a
// member that follows its open side counts toward its next ask.
TEST_F(AskTable, ASecondStopsCountsAsksAndCountsTheSidesFollowers) {
  Reach(S::kAnswered);
  for (u32 second = 1; second < upg::kMasterReportSeconds; ++second) ASSERT_TRUE(upg::TendAsk(true));
  around_.Packets.clear();
  EXPECT_FALSE(upg::TendAsk(true));
  EXPECT_EQ(upg::CurrentAskState(), S::kNone);
  EXPECT_FALSE(upg::IsUpgrading());
  EXPECT_TRUE(Sent(kProPktUpgBatchBackup).empty());

  // Off the side, as no old master, there is no master to ask.
  Afresh();
  Reach(S::kAsks);
  EXPECT_TRUE(upg::TendAsk(false));
  EXPECT_EQ(upg::CurrentAskState(), S::kNone);

  // A follower of its open side asks every kSideEndAskSeconds.
  Afresh();
  for (u32 second = 1; second < upg::kSideEndAskSeconds; ++second) upg::TendAsk(true);
  EXPECT_EQ(upg::CurrentAskState(), S::kNone);
  around_.Packets.clear();
  upg::TendAsk(true);
  EXPECT_EQ(upg::CurrentAskState(), S::kAsksWhetherEnded);
  EXPECT_EQ(Sent(kProPktUpgBatchBackup).size(), 1U);
}

}  // namespace
}  // namespace swarm
