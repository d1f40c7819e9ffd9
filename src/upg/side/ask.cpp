#include "upg/side/ask.h"

#include <iterator>

#include "base/log.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "upg/exchange/exchange.h"
#include "upg/report/report.h"
#include "upg/side/side.h"
#include "upg/side/table.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"

namespace swarm {
namespace {

using upg::AskEvent;
using upg::AskState;
using E = AskEvent;
using S = AskState;

// What the ask's cells count.
u32 seconds_left = 0;       // of the ask that waits, counted down
u32 seconds_following = 0;  // of a member of the side that follows its master through the master's half, while it
                            // asks nothing
AskState ask_state = S::kNone;

constexpr const char* kStateNames[] = {"none", "asks", "asks whether ended", "answered", "answered whether ended"};
static_assert(std::size(kStateNames) == static_cast<size_t>(S::kCount));
constexpr const char* kEventNames[] = {"taken in by another",
                                       "took part from the report",
                                       "follows an open side",
                                       "leads or apart",
                                       "second",
                                       "ask due",
                                       "other upgrade",
                                       "upgrade runs",
                                       "ended well",
                                       "failed after opening",
                                       "ended otherwise",
                                       "no master to ask",
                                       "ends"};
static_assert(std::size(kEventNames) == static_cast<size_t>(E::kCount));

// What an event is about: the master's report, for its answers.
using About = const STK_UPG_REPORT_S*;

// The actions of the table.

void AskMaster() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global != nullptr) upg::SendSideReportTo(global->ActiveMasterStackId, global->ActiveMasterMac);
}
void AskAgain(const About&) { AskMaster(); }

void AskTakenIn(const About&) {
  if (upg::IsOldMaster()) {
    log::Debug(
        "[UPG]        : The master runs the package that this old master booted and takes no part, send it the report.\r\n");
  } else {
    log::Debug(
        "[UPG]        : The master of the stack that this old standby joins takes no part, send it the side's report.\r\n");
  }
  AskMaster();
}

// It asks afresh, counting from this ask, also where it asked whether the side has ended already and stays so.
void AskInTurn(const About&) {
  log::Debug("[UPG]        : This member took part from the report of its master, it asks for the report in turn.\r\n");
  seconds_left = upg::kMasterReportSeconds;
  AskMaster();
}

// An old standby that has joined the stack of its old master keeps its ports shut until it ends its part: it asks at
// the first second that it follows that master, and then as a member of the side does.
bool SideEndAskDue(const About&) {
  const u32 second = seconds_following++;
  return (second == 0 && upg::FollowsOldMastersStack()) || seconds_following % upg::kSideEndAskSeconds == 0;
}
void AskWhetherEnded(const About&) {
  if (upg::FollowsOldMastersStack()) {
    log::Debug(
        "[UPG]        : Ask the master of the stack that this old standby joins whether it has ended the upgrade.\r\n");
  } else {
    log::Debug("[UPG]        : Ask the master of the side whether the side has ended its upgrade.\r\n");
  }
  AskMaster();
}
void StopFollowing(const About&) { seconds_following = 0; }

bool TimeUp(const About&) { return --seconds_left == 0; }
bool AskDue(const About&) { return seconds_left % upg::kMasterAskSeconds == 0; }

// A master of this member's package answers every ask: its silence is a loss on the way and tells nothing of its
// upgrade. The member asks on, for as long as the roll-back time of its half allows.
void CountAgain(const About&) {
  log::Debug("[UPG]        : The master has not answered for %u seconds, ask it again.\r\n", upg::kMasterReportSeconds);
  seconds_left = upg::kMasterReportSeconds;
}

// A master that answers, but not of this upgrade, has not taken part from this member's report, and may not: its
// stack has ended the upgrade.
void EndWithSilentMaster(const About&) {
  log::Debug("[UPG]        : No report of the master for %u seconds, take its stack as one that ended the upgrade.\r\n",
             upg::kMasterReportSeconds);
  upg::FinishLateOldStandby();
}

void EndAsMasterDid(const About&) { upg::FinishLateOldStandby(); }

// A master that has ended this upgrade in failure sent its roll-back, which this member missed. Once its side has
// opened, the report stands for that roll-back, and the member ends as the roll-back would have it: on the new package,
// unless the standby's half was rolled back.
void FailAsMasterDid(const About& report) {
  const u32 result = report->UpgradeRslt;
  log::Debug("[UPG]        : The master has ended the upgrade with result %u, so does this member.\r\n", result)
      .KeyEvent();
  g_stUpgradeInfo.Report.UpgradeRslt = result;
  STK_UPG_FsmTansfer(upg::ErrorEventOf(g_stUpgradeInfo.FsmState));
}

using Table = upg::table::Of<S, E, About>;
using Row = Table::Row;
constexpr AskState kStays = Table::kStays;
constexpr auto Plus = Table::Plus;
constexpr auto RowOf = Table::RowOf;

// What every state does alike: a member that takes part from its master's report asks for it in turn, afresh.
constexpr Row kAnyState = RowOf({
    {E::kTookPartFromReport, S::kAsksWhetherEnded, nullptr, AskInTurn},
    {E::kLeadsOrApart, kStays, nullptr, StopFollowing},
});

// What every state that asks does alike. The ask goes again every kMasterAskSeconds; a report of this upgrade ends
// it. One that ended well ends this member's upgrade as the master's did; one that failed ends it so as well, to a
// member of an open side, which takes the failure; the ask of a member of the side ends with any other.
constexpr Row kAsking = Plus(kAnyState, {
                                            {E::kAskDue, kStays, AskDue, AskAgain},
                                            {E::kUpgradeRuns, S::kNone},
                                            {E::kEndedWell, S::kNone, nullptr, EndAsMasterDid},
                                            {E::kFailedAfterOpening, S::kNone, nullptr, FailAsMasterDid},
                                            {E::kNoMasterToAsk, S::kNone},
                                            {E::kEnds, S::kNone},
                                        });

// Each state's row.
constexpr Row kRows[] = {
    // None: a member taken in by a master of no upgrade asks it; a member that follows its side through the master's
    // half asks every kSideEndAskSeconds that it asks nothing.
    Plus(kAnyState, {{E::kTakenInByOther, S::kAsks, nullptr, AskTakenIn},
                     {E::kFollowsOpenSide, S::kAsksWhetherEnded, SideEndAskDue, AskWhetherEnded}}),
    // Asks: the master's first answer of no part in this upgrade starts the count to the end; unanswered, it counts
    // again.
    Plus(kAsking, {{E::kSecond, kStays, TimeUp, CountAgain},
                   {E::kOtherUpgrade, S::kAnswered},
                   {E::kEndedOtherwise, S::kNone, nullptr, EndAsMasterDid}}),
    // Asks whether ended: so, and a report that says the side has not ended well leaves the member in its upgrade.
    Plus(kAsking, {{E::kSecond, kStays, TimeUp, CountAgain},
                   {E::kOtherUpgrade, S::kAnsweredWhetherEnded},
                   {E::kEndedOtherwise, S::kNone}}),
    // Answered: at the end of the count the member takes the master's stack as one that ended the upgrade.
    Plus(kAsking, {{E::kSecond, S::kNone, TimeUp, EndWithSilentMaster},
                   {E::kOtherUpgrade, kStays},
                   {E::kEndedOtherwise, S::kNone, nullptr, EndAsMasterDid}}),
    // Answered whether ended: so.
    Plus(kAsking, {{E::kSecond, S::kNone, TimeUp, EndWithSilentMaster},
                   {E::kOtherUpgrade, kStays},
                   {E::kEndedOtherwise, S::kNone}}),
};
static_assert(std::size(kRows) == static_cast<size_t>(S::kCount));

// Each asking state counts afresh as the ask enters it.
void Enter(AskState to) {
  if (to != S::kNone) seconds_left = upg::kMasterReportSeconds;
  ask_state = to;
}

void Run(AskEvent event, const About& about) {
  const AskState from = ask_state;
  Table::Run("The ask of the master's report", from, kRows[static_cast<size_t>(from)], event, about, Enter);
}

}  // namespace

upg::AskState upg::CurrentAskState() { return ask_state; }

const char* upg::NameOf(AskState state) { return kStateNames[static_cast<size_t>(state)]; }

const char* upg::NameOf(AskEvent event) { return kEventNames[static_cast<size_t>(event)]; }

void upg::RaiseAskEvent(AskEvent event, const STK_UPG_REPORT_S* report) { Run(event, report); }

void upg::AwaitMasterReport() { Run(E::kTakenInByOther, nullptr); }

bool upg::AwaitsMasterReport() { return ask_state != S::kNone && IsUpgrading() && (IsOldStandby() || IsOldMaster()); }

void upg::TakeMasterReport(const STK_UPG_REPORT_S& report) {
  // A master that has not taken part yet, and may not: the next ask or the time settles it, counted from its first
  // answer.
  if (!IsOfSameUpgrade(report, g_stUpgradeInfo.Report)) return Run(E::kOtherUpgrade, &report);
  const u32 result = report.UpgradeRslt;
  if (result == kResultRunning) return Run(E::kUpgradeRuns, &report);
  if (result == kResultSuccess) return Run(E::kEndedWell, &report);
  const bool failed = result != kResultNone;
  Run(failed && IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) ? E::kFailedAfterOpening : E::kEndedOtherwise, &report);
}

void upg::ForgetMasterReport() { Run(E::kEnds, nullptr); }

void upg::AskMasterInTurn() { Run(E::kTookPartFromReport, nullptr); }

bool upg::TendAsk(bool on_side) {
  // A member that has become master has no master left to ask.
  if ((!on_side && !IsOldMaster()) || pro::IsMaster()) Run(E::kNoMasterToAsk, nullptr);
  const AskState from = ask_state;
  Run(E::kSecond, nullptr);
  if ((from == S::kAnswered || from == S::kAnsweredWhetherEnded) && ask_state == S::kNone) return false;
  Run(E::kAskDue, nullptr);
  // A member of the side follows its master through the master's half. So does an old standby that has joined the
  // stack of its old master: that master may end the upgrade whole by the acknowledgement of this member's ID, and its
  // report then goes before this member runs under it and takes reports from it.
  const bool follows =
      (IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) && !SpeaksForSide() && !pro::IsMaster()) || FollowsOldMastersStack();
  Run(follows ? E::kFollowsOpenSide : E::kLeadsOrApart, nullptr);
  return true;
}

void upg::FinishLateOldStandby() {
  Run(E::kEnds, nullptr);
  log::Debug("[UPG]        : The stack that this %s joins has ended its upgrade, so does this member.\r\n",
             IsOldMaster() ? "old master" : "old standby");
  if (IsStandbyHalf()) STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
  STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_OVER);
}

}  // namespace swarm
