// The old standby side's table, row by row: from a state, an event, with its guard holding or not, to the next state
// and what goes out on the way.
#include <gmock/gmock.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "base/text.h"
#include "cfg/image.h"
#include "pro/packet_types.h"
#include "pub/board/reboot.h"
#include "pub/mng/channel.h"
#include "upg/checks.h"
#include "upg/mng/notify.h"
#include "upg/report/report_file.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/side/table_cases.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "upg/stored/persistence.h"
#include "upg/upgrade_fixture.h"

namespace swarm {
namespace {

using E = upg::SideEvent;
using S = upg::SideState;

// What the member's record says as the event comes: no upgrade, or an old standby in one of its halves.
enum class Record { kAsFrom, kNone, kStandbyHalf, kMasterHalf };

using test::Guard;

struct Case {
  S From;
  E Event;
  Guard If;
  S Next;
  u32 Sends = 0;  // the packet that goes out, or none
  Record As = Record::kAsFrom;
  bool AsksCheck = false;  // the management process is asked to check the master group
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return test::PrintCell(out, c); }

bool IsOfStandbyHalf(S state) {
  return state == S::kElecting || state == S::kLeading || state == S::kWorded || state == S::kAnswered ||
         state == S::kJoinsOldMastersStack;
}

bool IsOfMasterHalf(S state) {
  return state == S::kOpen || state == S::kOpenAlone || state == S::kOldMasterBack || state == S::kOwesGroupOver;
}

class SideTable : public test::UpgradeTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Member 2, an old standby of member 1 that does not lead its side until a case has it lead.
  void SetUp() override {
    BeUpgrading(2);
    info_.OldMasterMac = test::MacOf(1);
    follower_role_ = Local().LocalRole;
    Leave();
  }

  // Back apart, for the next case of a test; an ended side is left by a new upgrade first.
  void Leave() {
    if (upg::CurrentSideState() == S::kEnded) {
      HaveRecord(Record::kStandbyHalf);
      upg::RaiseSideEvent(E::kFollows);
    }
    info_.UpgradeState = 0;
    upg::RaiseSideEvent(E::kLeave);
  }

  void HaveRecord(Record record) {
    info_.UpgradeState = record == Record::kNone ? 0 : 1;
    info_.FsmState = record == Record::kMasterHalf ? STK_UPG_STATE_MASTER_GROUP : STK_UPG_STATE_STANDBY;
  }

  static Record RecordOf(S state) {
    if (IsOfStandbyHalf(state)) return Record::kStandbyHalf;
    return IsOfMasterHalf(state) ? Record::kMasterHalf : Record::kNone;
  }

  void Lead(bool leads) {
    Local().LocalRole = leads ? u8{STK_ROLE_MASTER} : follower_role_;
    info_.CfgRestore = info_.OnlineState = leads ? 1 : 0;
  }

  // By the table's own ways.
  void Reach(S state) {
    const auto raise = [](E event) { upg::RaiseSideEvent(event); };
    switch (state) {
      case S::kApart:
        return;
      case S::kElecting:
        HaveRecord(Record::kStandbyHalf);
        return raise(E::kFollows);
      case S::kLeading:
        Reach(S::kElecting);
        return raise(E::kLeads);
      case S::kWorded:
        Reach(S::kLeading);
        Lead(true);
        raise(E::kReadyToWord);
        return Lead(false);
      case S::kAnswered:
        Reach(S::kWorded);
        return raise(E::kWordAnswered);
      case S::kOpen:
      case S::kOpenAlone:
        Reach(S::kElecting);
        raise(state == S::kOpen ? E::kOpenedByOldMaster : E::kOpenedBySide);
        return HaveRecord(Record::kMasterHalf);
      case S::kOldMasterBack:
        Reach(S::kOpen);
        return raise(E::kOldMasterBackAgain);
      case S::kOwesGroupOver:
        Reach(S::kOpen);
        return raise(E::kOldMasterRejoins);
      case S::kEnded:
        Reach(S::kElecting);
        raise(E::kEnds);
        return HaveRecord(Record::kNone);
      case S::kJoinsOldMastersStack: {
        Reach(S::kElecting);
        const u32 election = Local().State;
        Local().State = STK_STATE_ELECTING;
        raise(E::kOldMasterLeftItsHalf);
        Local().State = election;
        return;
      }
      case S::kCount:
        break;
    }
    FAIL() << "no way to " << upg::NameOf(state);
  }

  // A counted guard holds at the last of its count: the events before it come first.
  void Ready(const Case& c) {
    const bool holds = c.If == Guard::kHolds;
    switch (c.Event) {
      case E::kRestoreReported:
      case E::kReadyToWord:
        return Lead(holds);
      case E::kOldMasterJoined:  // an old master among the members that ended its part on the side's package
      case E::kOldMasterAcknowledges:
        CopyText(Local().Version, "V200R005");
        CopyText(Member(1).Version, "V200R005");
        upg::NoteUpgradeStateOf(1, test::MacOf(1), 0);
        return Lead(holds);
      case E::kOldMasterSilent:
      case E::kOldMasterRefuses:
        for (u32 second = 1; holds && second < upg::kOldMasterLossSeconds; ++second) upg::RaiseSideEvent(c.Event);
        return;
      case E::kRolledBackHello:
        for (u32 hello = 1; holds && hello <= upg::kMaxPacketsWhileIsolated; ++hello) upg::RaiseSideEvent(c.Event);
        return;
      case E::kMasterGroupToCheck:  // what its effect asks: whether the management process runs
        return ManagementRuns(holds);
      case E::kManagementRuns:  // whether the side owes the check, from an opening before the process ran
        ManagementRuns(!holds);
        upg::RaiseSideEvent(E::kMasterGroupToCheck);
        return ManagementRuns(true);
      case E::kMasterHalfSecond:  // whether the link thread heard the old master since the side counted it lost
        if (holds) upg::NoteOldMasterHeardAgain();
        return;
      case E::kSeesOnlyOldMaster:  // whether the start of the upgrade named no other old standby, at the last step
        RecallStart(!holds);
        for (u32 step = 1; step < upg::kStepsToHearOldMaster; ++step) upg::RaiseSideEvent(c.Event);
        return;
      case E::kOldMasterLeftItsHalf:  // whether this member still elects
        Local().State = holds ? STK_STATE_ELECTING : STK_STATE_RUNNING;
        return;
      case E::kSecondAsMaster:  // a member taken in a second ago, whose report is due again
      case E::kSecondAsMember:
        TakeIn();
        upg::RaiseSideEvent(E::kSecondAsMaster);
        return;
      default:
        return;
    }
  }

  // What the start of the upgrade named as its standby: this member, or member 3 beside it.
  void RecallStart(bool with_others) {
    const STK_UPG_REPORT_S kept = info_.Report;
    info_.Report.UpgradeRslt = upg::kResultRunning;
    info_.Report.OldMasterMAC = test::MacOf(1);
    info_.Report.OldStandByMAC = test::MacOf(with_others ? 3 : 2);
    ASSERT_EQ(STK_UPG_WriteReportToLog(), kOk);
    info_.Report = kept;
    upg::RecallOldStandbysAtStart();
  }

  // The report of a side in the standby's half, as a member that took no part has it: of the old master that the side
  // ended its upgrade with, where the guard fails, or of another.
  static STK_UPG_REPORT_S ReportOfSide(const Case& c) {
    STK_UPG_REPORT_S report{};
    report.UpgradeRslt = upg::kResultRunning;
    report.ReportFsmState = STK_UPG_STATE_STANDBY;
    report.OldMasterMAC = test::MacOf(c.If == Guard::kFails ? 1 : 5);
    report.OldMasterID = c.If == Guard::kFails ? 1 : 5;
    return report;
  }

  // Member 1, as one that took no part and that the side's master takes in.
  static void TakeIn() { upg::RaiseSideEvent(E::kMemberTakenIn, 1, test::MacOf(1)); }

  static void ManagementRuns(bool runs) { STK_ADP_SetMngRunstate(runs ? pub::kMngRunning : 0, pub::kMngKindStack); }

  static size_t MasterGroupChecks() {
    size_t checks = 0;
    for (const test::Bytes& notice : test::MngMessages(upg::kNoticeGroupCheck)) {
      if (test::As<STK_UPG_GROUP_CHECK_NOTICE_S>(notice).Stage == upg::kStageMasterGroup) ++checks;
    }
    return checks;
  }

  u8 follower_role_ = 0;
};

TEST_P(SideTable, Cell) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Reach(c.From));
  ASSERT_EQ(upg::CurrentSideState(), c.From);
  HaveRecord(c.As == Record::kAsFrom ? RecordOf(c.From) : c.As);
  Ready(c);
  around_.Packets.clear();
  const size_t checks = MasterGroupChecks();
  if (c.Event == E::kMemberTakenIn || c.Event == E::kAskedByMember) {
    upg::RaiseSideEvent(c.Event, 1, test::MacOf(1));
  } else if (c.Event == E::kReportOfSide) {
    upg::RaiseSideEvent(c.Event, ReportOfSide(c));
  } else {
    upg::RaiseSideEvent(c.Event);
  }
  EXPECT_EQ(upg::CurrentSideState(), c.Next);
  EXPECT_EQ(MasterGroupChecks() - checks, c.AsksCheck ? 1U : 0U);
  if (c.Sends == 0) {
    EXPECT_TRUE(around_.Packets.empty()) << "sent " << around_.Packets.front().Type;
  } else {
    EXPECT_FALSE(AllSent(c.Sends).empty());
  }
}

constexpr u32 kWord = kProPktStandbyOver;
constexpr u32 kOpen = kProPktOpenAllPort;
constexpr u32 kReport = kProPktUpgBatchBackup;

// What every state on the side does alike: it leaves, ends, follows into the election and asks for the master group's
// check; the side's report goes to a member taken in, and again while it is due until that member asks; a member that
// is not master forgets those that it took in.
std::vector<Case> OnSide(S from) {
  return {
      {from, E::kLeave, Guard::kNone, S::kApart},
      {from, E::kFollows, Guard::kNone, S::kElecting, 0, Record::kStandbyHalf},
      {from, E::kEnds, Guard::kNone, S::kEnded},
      {from, E::kMasterGroupToCheck, Guard::kHolds, from, 0, Record::kAsFrom, true},
      {from, E::kMasterGroupToCheck, Guard::kFails, from},
      {from, E::kMemberTakenIn, Guard::kNone, from, kReport},
      {from, E::kAskedByMember, Guard::kNone, from},
      {from, E::kSecondAsMaster, Guard::kNone, from, kReport},
      {from, E::kSecondAsMember, Guard::kNone, from},
  };
}

// What each state of the standby's half does beside.
std::vector<Case> StandbyHalf(S from) {
  const S worded = from == S::kAnswered ? S::kAnswered : S::kWorded;
  return {
      {from, E::kRestoreReported, Guard::kHolds, worded, kWord},
      {from, E::kRestoreReported, Guard::kFails, from},
      {from, E::kOldMasterRestarted, Guard::kNone, S::kOpenAlone, kOpen},
      {from, E::kOpenedByOldMaster, Guard::kNone, S::kOpen},
      {from, E::kOpenedBySide, Guard::kNone, S::kOpenAlone},
      {from, E::kOpenedOtherwise, Guard::kNone, S::kOpen, 0, Record::kMasterHalf},
      {from, E::kRolledBackHello, Guard::kHolds, S::kApart, kProPktRollBack},
      {from, E::kRolledBackHello, Guard::kFails, from},
      {from, E::kSeesOnlyOldMaster, Guard::kHolds, from},
      {from, E::kSeesOnlyOldMaster, Guard::kFails, from},
  };
}

// And of the master's half.
std::vector<Case> MasterHalf(S from) {
  return {
      {from, E::kLeads, Guard::kNone, S::kLeading, 0, Record::kStandbyHalf},
      {from, E::kOldMasterRejoins, Guard::kNone, S::kOwesGroupOver},
      {from, E::kOldMasterReady, Guard::kNone, S::kOwesGroupOver},
      {from, E::kOldStandbyTakenIn, Guard::kNone, from, kOpen},
      {from, E::kManagementRuns, Guard::kHolds, from, 0, Record::kAsFrom, true},
      {from, E::kManagementRuns, Guard::kFails, from},
  };
}

std::vector<Case> AllCells() {
  std::vector<Case> cells = {
      {S::kApart, E::kJoinInStandbyHalf, Guard::kNone, S::kElecting, 0, Record::kStandbyHalf},
      {S::kApart, E::kJoinInMasterHalf, Guard::kNone, S::kOpenAlone, 0, Record::kMasterHalf},
      {S::kApart, E::kEnds, Guard::kNone, S::kEnded},
      {S::kApart, E::kReportOfSide, Guard::kHolds, S::kElecting},
      {S::kEnded, E::kReportOfSide, Guard::kHolds, S::kElecting},
      {S::kEnded, E::kReportOfSide, Guard::kFails, S::kEnded},
      {S::kEnded, E::kJoinInStandbyHalf, Guard::kNone, S::kElecting, 0, Record::kStandbyHalf},
      {S::kEnded, E::kJoinInMasterHalf, Guard::kNone, S::kOpenAlone, 0, Record::kMasterHalf},
      {S::kElecting, E::kLeads, Guard::kNone, S::kLeading},
      {S::kLeading, E::kReadyToWord, Guard::kHolds, S::kWorded, kWord},
      {S::kLeading, E::kReadyToWord, Guard::kFails, S::kLeading},
      {S::kWorded, E::kWordAnswered, Guard::kNone, S::kAnswered},
      {S::kWorded, E::kOldMasterHeard, Guard::kNone, S::kWorded},
      {S::kWorded, E::kOldMasterSilent, Guard::kHolds, S::kOpenAlone, kOpen},
      {S::kWorded, E::kOldMasterSilent, Guard::kFails, S::kWorded},
      {S::kWorded, E::kOldMasterRefuses, Guard::kHolds, S::kApart, kProPktRollBack},
      {S::kWorded, E::kOldMasterRefuses, Guard::kFails, S::kWorded},
      {S::kAnswered, E::kOldMasterHeard, Guard::kNone, S::kAnswered},
      {S::kAnswered, E::kOldMasterSilent, Guard::kHolds, S::kOpenAlone, kOpen},
      {S::kAnswered, E::kOldMasterSilent, Guard::kFails, S::kAnswered},
      {S::kAnswered, E::kOldMasterRefuses, Guard::kHolds, S::kApart, kProPktRollBack},
      {S::kAnswered, E::kOldMasterRefuses, Guard::kFails, S::kAnswered},
      {S::kOpen, E::kOldMasterBackAgain, Guard::kNone, S::kOldMasterBack},
      {S::kOpenAlone, E::kOldMasterBackAgain, Guard::kNone, S::kOldMasterBack},
      {S::kOpenAlone, E::kMasterHalfSecond, Guard::kHolds, S::kOldMasterBack},
      {S::kOpenAlone, E::kMasterHalfSecond, Guard::kFails, S::kOpenAlone},
      {S::kOwesGroupOver, E::kOldMasterJoined, Guard::kFails, S::kOwesGroupOver},
  };
  for (S from : {S::kElecting, S::kLeading, S::kWorded, S::kAnswered}) {
    for (const Case& c : StandbyHalf(from)) cells.push_back(c);
    for (const Case& c : OnSide(from)) cells.push_back(c);
  }
  // A member that still elects joins the stack that it finds through an old master that has left its half; one that
  // follows that stack's master stays so, and one that leads after all leads a side of its own. The old master's
  // restart is no news to it.
  cells.push_back({S::kElecting, E::kOldMasterLeftItsHalf, Guard::kHolds, S::kJoinsOldMastersStack});
  cells.push_back({S::kElecting, E::kOldMasterLeftItsHalf, Guard::kFails, S::kElecting});
  constexpr S kJoins = S::kJoinsOldMastersStack;
  cells.push_back({kJoins, E::kLeads, Guard::kNone, S::kLeading});
  for (const std::vector<Case>& of : {StandbyHalf(kJoins), OnSide(kJoins)}) {
    for (Case c : of) {
      if (c.Event == E::kFollows || c.Event == E::kOldMasterRestarted) {
        c.Next = kJoins;
        c.Sends = 0;
      }
      cells.push_back(c);
    }
  }
  for (S from : {S::kOpen, S::kOpenAlone, S::kOldMasterBack, S::kOwesGroupOver}) {
    for (const Case& c : MasterHalf(from)) cells.push_back(c);
    for (const Case& c : OnSide(from)) cells.push_back(c);
  }
  for (S from : {S::kOpen, S::kOpenAlone, S::kOldMasterBack}) {
    cells.push_back({from, E::kOldMasterJoined, Guard::kHolds, from, kProPktMasterGroupOver});
    cells.push_back({from, E::kOldMasterJoined, Guard::kFails, from});
  }
  for (S from : {S::kOpen, S::kOpenAlone, S::kOldMasterBack, S::kOwesGroupOver}) {
    cells.push_back({from, E::kOldMasterAcknowledges, Guard::kHolds, from, kProPktMasterGroupOver});
    cells.push_back({from, E::kOldMasterAcknowledges, Guard::kFails, from});
  }
  return cells;
}

INSTANTIATE_TEST_SUITE_P(EveryHandledCell, SideTable, ::testing::ValuesIn(AllCells()), test::CellNameOf<Case>);

// A state ignores what its row does not handle: the old master's answer to the word outside the worded state, a
// second of leading outside the standby's half's election, the old master heard outside the count, the master group's
// check off the side and the owed one outside the master's half.
TEST_F(SideTable, AStateIgnoresTheEventsThatItsRowDoesNotHandle) {
  const test::IgnoredCell<S, E> ignored[] = {
      {S::kElecting, E::kWordAnswered},
      {S::kLeading, E::kOldMasterSilent},
      {S::kAnswered, E::kWordAnswered},
      {S::kOpen, E::kOldMasterSilent},
      {S::kOldMasterBack, E::kOldMasterBackAgain},
      {S::kOpen, E::kMasterHalfSecond},
      {S::kApart, E::kOpenedBySide},
      {S::kEnded, E::kEnds},
      {S::kApart, E::kMasterGroupToCheck},
      {S::kElecting, E::kManagementRuns},
      {S::kLeading, E::kOldMasterLeftItsHalf},
      {S::kAnswered, E::kOldMasterLeftItsHalf},
      {S::kOpen, E::kOldMasterLeftItsHalf},
  };
  ManagementRuns(true);
  for (const auto& cell : ignored) {
    SCOPED_TRACE(upg::NameOf(cell.From));
    Leave();
    ASSERT_NO_FATAL_FAILURE(Reach(cell.From));
    HaveRecord(RecordOf(cell.From));
    around_.Packets.clear();
    const size_t checks = MasterGroupChecks();
    upg::RaiseSideEvent(cell.Event);
    EXPECT_EQ(upg::CurrentSideState(), cell.From);
    EXPECT_TRUE(around_.Packets.empty());
    EXPECT_EQ(MasterGroupChecks(), checks);
  }
}

// What each state lets go toward the old master, the column of its row, as the senders read it: the standby's half
// holds back all but the upgrade's packets; a side that counted the old master lost holds back until the link thread
// hears it again; the rest speak to it as to any member.
TEST_F(SideTable, EachStateLetsGoTowardTheOldMasterWhatItsColumnSays) {
  using A = upg::Apart;
  using T = upg::Toward;
  const struct {
    S State;
    T Lets;
    A Apart;
  } column[] = {
      {S::kApart, T::kAll, A::kNot},
      {S::kElecting, T::kUpgradeOnly, A::kFromOldMaster},
      {S::kLeading, T::kUpgradeOnly, A::kFromOldMaster},
      {S::kWorded, T::kUpgradeOnly, A::kFromOldMaster},
      {S::kAnswered, T::kUpgradeOnly, A::kFromOldMaster},
      {S::kOpen, T::kAll, A::kNot},
      {S::kOpenAlone, T::kUpgradeOnlyUntilHeard, A::kFromOldMaster},
      {S::kOldMasterBack, T::kAll, A::kNot},
      {S::kOwesGroupOver, T::kAll, A::kNot},
      {S::kEnded, T::kAll, A::kNot},
      {S::kJoinsOldMastersStack, T::kAll, A::kNot},
  };
  static_assert(std::size(column) == static_cast<size_t>(S::kCount));
  for (const auto& row : column) {
    SCOPED_TRACE(upg::NameOf(row.State));
    Leave();
    ASSERT_NO_FATAL_FAILURE(Reach(row.State));
    HaveRecord(RecordOf(row.State));
    ASSERT_EQ(upg::CurrentSideState(), row.State);
    EXPECT_EQ(upg::TowardOldMasterIn(row.State), row.Lets);
    EXPECT_EQ(upg::KeepsApart(), row.Apart);
    EXPECT_FALSE(upg::IsIsolated());  // the side has two members
    // About to reboot, any member keeps away from every port.
    info_.UpgradeReboot = 1;
    EXPECT_EQ(upg::KeepsApart(), A::kFromEveryPort);
    info_.UpgradeReboot = 0;
  }

  // The link thread's note of the old master ends the hold of a side that counted it lost at once; the next second
  // moves the side on.
  Leave();
  ASSERT_NO_FATAL_FAILURE(Reach(S::kOpenAlone));
  upg::NoteOldMasterHeardAgain();
  EXPECT_EQ(upg::TowardOldMaster(), T::kAll);
  EXPECT_EQ(upg::KeepsApart(), A::kNot);
  EXPECT_EQ(upg::CurrentSideState(), S::kOpenAlone);
  upg::TendSide();
  EXPECT_EQ(upg::CurrentSideState(), S::kOldMasterBack);
}

// The link thread hears the old master elect, or run this member's package in a stack that does not hold it: it has
// left its half. The next second has a member that still elects join the stack that it finds through it, and keep to
// it while it follows that stack's master; one that has ended its election in a side of its own opens with it, as on
// the old master's restart.
TEST_F(SideTable, AnOldMasterThatLeftItsHalfIsJoinedByAMemberThatStillElects) {
  const struct {
    u8 Election;
    S Next;
    bool Opens;
  } kCases[] = {{STK_STATE_ELECTING, S::kJoinsOldMastersStack, false}, {STK_STATE_RUNNING, S::kOpenAlone, true}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(static_cast<int>(row.Election));
    Leave();
    ASSERT_NO_FATAL_FAILURE(Reach(S::kElecting));
    Local().State = row.Election;
    info_.CfgRestore = info_.OnlineState = 1;
    around_.Packets.clear();
    upg::NoteOldMasterRestarted();
    upg::TendSide();
    EXPECT_EQ(upg::CurrentSideState(), row.Next);
    EXPECT_EQ(Sent(kProPktOpenAllPort).empty(), !row.Opens);
    EXPECT_EQ(upg::KeepsApart(), row.Opens ? upg::Apart::kFromOldMaster : upg::Apart::kNot);
    upg::NoteOldMasterRestarted();
    upg::TendSide();
    EXPECT_EQ(upg::CurrentSideState(), row.Next);
  }
  // A member that has ended its election, and is not yet ready to carry the traffic, keeps the note for when it is:
  // it stays in its side, and holds nothing back from the old master, which counts nothing now, so that the election
  // packets of the side pass through it to the members beyond. Once it opens, it holds back until it hears it again.
  Leave();
  ASSERT_NO_FATAL_FAILURE(Reach(S::kElecting));
  Local().State = STK_STATE_RUNNING;
  info_.CfgRestore = info_.OnlineState = 0;
  upg::NoteOldMasterRestarted();
  upg::TendSide();
  EXPECT_EQ(upg::CurrentSideState(), S::kElecting);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);
  info_.CfgRestore = info_.OnlineState = 1;
  upg::TendSide();
  EXPECT_EQ(upg::CurrentSideState(), S::kOpenAlone);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kFromOldMaster);
  // The note is the standby's half's: a side that restarts into it again holds back until it hears the old master.
  Leave();
  ASSERT_NO_FATAL_FAILURE(Reach(S::kElecting));
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kFromOldMaster);
}

// A member that joined the stack that it found through the old master, and whose election ended with it as master after
// all, leads a side of its own: no later hello of the old master, which nothing holds back from then, tells it that
// the old master has left its half, yet the side opens as soon as it is ready, as on the old master's restart.
TEST_F(SideTable, ASideLedAfterJoiningTheOldMastersStackOpensOnceReady) {
  ASSERT_NO_FATAL_FAILURE(Reach(S::kElecting));
  Local().State = STK_STATE_ELECTING;
  upg::NoteOldMasterRestarted();
  upg::TendSide();
  ASSERT_EQ(upg::CurrentSideState(), S::kJoinsOldMastersStack);
  Local().State = STK_STATE_RUNNING;
  Lead(true);
  around_.Packets.clear();
  upg::TendSide();
  EXPECT_EQ(upg::CurrentSideState(), S::kWorded);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);
  upg::TendSide();
  EXPECT_EQ(upg::CurrentSideState(), S::kOpenAlone);
  EXPECT_FALSE(Sent(kProPktOpenAllPort).empty());
}

// The table moves with the record, not a second later: the senders that read its column would otherwise speak to the
// old master through the first second of an upgrade, and hold back from a master of none at its end.
TEST_F(SideTable, TheSideMovesWhereTheRecordMoves) {
  // The start of the upgrade.
  info_.FsmState = STK_UPG_STATE_IDLE;
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_START), kOk);
  EXPECT_EQ(upg::CurrentSideState(), S::kElecting);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kFromOldMaster);

  // A restart in the standby's half elects again; one in the master's half resumes the state it saved.
  upg::ResumeSide();
  EXPECT_EQ(upg::CurrentSideState(), S::kElecting);
  ASSERT_EQ(STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT), kOk);
  EXPECT_EQ(upg::CurrentSideState(), S::kOpen);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);
  upg::ResumeSide();
  EXPECT_EQ(upg::CurrentSideState(), S::kOpen);

  // The end.
  ASSERT_EQ(STK_UPG_ClearUpgVar(), kOk);
  EXPECT_EQ(upg::CurrentSideState(), S::kApart);
  EXPECT_EQ(upg::KeepsApart(), upg::Apart::kNot);
}

// The side owes its management process the master group's check only while it stays in the master's half: one that
// leaves it, by the end or a roll-back, and joins again asks nothing for the half before.
TEST_F(SideTable, TheCheckOwedToTheManagementProcessEndsWithTheSide) {
  ASSERT_NO_FATAL_FAILURE(Reach(S::kOpen));
  ManagementRuns(false);
  upg::RaiseSideEvent(E::kMasterGroupToCheck);
  Leave();
  ASSERT_NO_FATAL_FAILURE(Reach(S::kOpenAlone));
  ManagementRuns(true);
  const size_t checks = MasterGroupChecks();
  upg::RaiseSideEvent(E::kManagementRuns);
  EXPECT_EQ(MasterGroupChecks(), checks);
}

// The old master heard resets the count of its silence: the side opens alone only after that many seconds unbroken.
TEST_F(SideTable, TheOldMasterHeardStartsTheCountOfItsSilenceAgain) {
  ASSERT_NO_FATAL_FAILURE(Reach(S::kWorded));
  for (u32 second = 1; second < upg::kOldMasterLossSeconds; ++second) upg::RaiseSideEvent(E::kOldMasterSilent);
  upg::RaiseSideEvent(E::kOldMasterHeard);
  for (u32 second = 1; second < upg::kOldMasterLossSeconds; ++second) upg::RaiseSideEvent(E::kOldMasterSilent);
  EXPECT_EQ(upg::CurrentSideState(), S::kWorded);
  upg::RaiseSideEvent(E::kOldMasterSilent);
  EXPECT_EQ(upg::CurrentSideState(), S::kOpenAlone);
}

// What the side's master last hears of the old master ends its silence after the word: with no link to it, the old
// master is lost and the side opens alone; where it refuses every link that leads to it, it runs beside the side and
// will not take it, and the side rolls back to the package from before. A link that it does not refuse is heard,
// however long its answer takes, and starts the count again.
TEST_F(SideTable, TheOldMastersSilenceEndsByWhatTheLinksToItShowInItsLastSecond) {
  using L = upg::LinkToOldMaster;
  const struct {
    const char* Name;
    L Before;
    L Last;
    S Ends;
    u32 Sends;
  } kCases[] = {
      {"no link", L::kNone, L::kNone, S::kOpenAlone, kOpen},
      {"refused links", L::kRefused, L::kRefused, S::kApart, kProPktRollBack},
      {"refused links, then none", L::kRefused, L::kNone, S::kOpenAlone, kOpen},
      {"no link, then refused ones", L::kNone, L::kRefused, S::kApart, kProPktRollBack},
      {"a link that it does not refuse", L::kOpen, L::kRefused, S::kWorded, 0},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    // A roll-back cleared the upgrade of the case before.
    if (!upg::IsOldStandby()) {
      ASSERT_NO_FATAL_FAILURE(BeUpgrading(2));
      info_.OldMasterMac = test::MacOf(1);
    }
    Leave();
    standin::SetEnv(upg::kKeyOldMasterNeighbours, "");
    HaveRecord(Record::kStandbyHalf);
    ASSERT_NO_FATAL_FAILURE(RecallStart(true));
    ASSERT_NO_FATAL_FAILURE(Reach(S::kWorded));
    Lead(true);
    for (u32 second = 1; second < upg::kOldMasterLossSeconds; ++second) {
      upg::NoteLinkToOldMaster(row.Before);
      upg::TendSide();
    }
    ASSERT_EQ(upg::CurrentSideState(), S::kWorded);
    around_.Packets.clear();
    upg::NoteLinkToOldMaster(row.Last);
    upg::TendSide();
    EXPECT_EQ(upg::CurrentSideState(), row.Ends);
    if (row.Sends != 0) {
      EXPECT_FALSE(AllSent(row.Sends).empty());
    }
    const bool rolled_back = row.Sends == kProPktRollBack;
    EXPECT_EQ(Reboots(), rolled_back ? std::vector<u32>{kRebootStandbyUpgradeFailed} : std::vector<u32>{});
    EXPECT_EQ(standin::SavedEnv(upg::kKeyNextBootFile), rolled_back ? "old.pkg" : "new.pkg");
    if (rolled_back) {
      EXPECT_EQ(info_.Report.UpgradeRslt, upg::kResultStandbyTimeout);
    }
    upg::NoteLinkToOldMaster(L::kNone);
    test::Forget();
  }
}

// How long the side's silence may last after its word: kOldMasterLossSeconds while a way may lead to the old master,
// none where none can, so that the side opens at its first silent second. Member 3 neighboured the old master at the
// start, as the start kept it, and is among the side's members or not; a start that kept nothing, or what cannot be
// read, leaves the side unable to tell; so does a packet of the old master that it heard in this half.
TEST_F(SideTable, TheSideWaitsForTheOldMastersWordOnlyWhileAWayMayLeadToIt) {
  const struct {
    const char* Kept;
    bool ThirdAmongMembers;
    bool Heard;
    bool Waits;
  } kCases[] = {
      {"", false, false, true},                                       // the start kept no neighbours
      {"1;02:00:00:00:00:03", true, false, true},                     // a neighbour among the side
      {"1;02:00:00:00:00:03", false, false, false},                   // none among it
      {"1;02:00:00:00:00:03", false, true, true},                     // none, but the old master was heard
      {"2;02:00:00:00:00:03;02:00:00:00:00:02", false, false, true},  // this member neighboured it
      {"0", true, false, false},                                      // the old master had no neighbour left
      {"2;02:00:00:00:00:03", false, false, true},                    // cut short: read as none kept
      {"1;02:00:00:00:00:03;02:00:00:00:00:04", false, false, true},  // more than it says
      {"-0", true, false, true},                                      // a signed count: read as none kept
      {" 1;02:00:00:00:00:03", false, false, true},                   // nor one after a space
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Kept);
    SCOPED_TRACE(row.ThirdAmongMembers ? "member 3 on the side" : "member 3 away");
    Leave();
    Member(3) = Member(2);
    Member(3).StackId = row.ThirdAmongMembers ? 3 : pro::kNoValue;
    Member(3).Mac = test::MacOf(3);
    standin::SetEnv(upg::kKeyOldMasterNeighbours, row.Kept);
    HaveRecord(Record::kStandbyHalf);
    ASSERT_NO_FATAL_FAILURE(RecallStart(true));
    ASSERT_NO_FATAL_FAILURE(Reach(S::kWorded));
    if (row.Heard) {
      Lead(true);
      upg::NoteHeardFromOldMaster();
      upg::TendSide();
      ASSERT_EQ(upg::CurrentSideState(), S::kWorded);
    }
    upg::RaiseSideEvent(E::kOldMasterSilent);
    EXPECT_EQ(upg::CurrentSideState(), row.Waits ? S::kWorded : S::kOpenAlone);
    if (!row.Waits) continue;
    for (u32 second = 2; second < upg::kOldMasterLossSeconds; ++second) upg::RaiseSideEvent(E::kOldMasterSilent);
    EXPECT_EQ(upg::CurrentSideState(), S::kWorded);
    upg::RaiseSideEvent(E::kOldMasterSilent);
    EXPECT_EQ(upg::CurrentSideState(), S::kOpenAlone);
  }
}

// Before the part of the side has led, its records hold none of its members, and its election hears only some: the
// ways that the start showed from this member toward the old master tell whether a member that it heard lies on one.
// Member 3 neighboured the old master at the start; the start kept which members beside this one led toward it.
TEST_F(SideTable, AnElectionTellsAWayToTheOldMasterByTheMembersThatItHeard) {
  const struct {
    const char* Ways;
    std::vector<u32> Heard;
    bool MayReach;
  } kCases[] = {
      {"1;02:00:00:00:00:04", {4}, true},    // one beside this member that led toward it
      {"1;02:00:00:00:00:04", {5}, false},   // another, as beyond a standby that is off
      {"1;02:00:00:00:00:04", {3}, true},    // the old master's neighbour itself
      {"0", {4, 5}, false},                  // no way led toward it but through this member
      {"", {5}, true},                       // the start kept no ways: any member may lie on one
      {"", {}, false},                       // and none was heard
      {"1;02:00:00:00:00:04;x", {5}, true},  // what cannot be read is none kept
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Ways);
    Leave();
    Member(3) = Member(2);
    Member(3).StackId = pro::kNoValue;
    Member(3).Mac = test::MacOf(3);
    standin::SetEnv(upg::kKeyOldMasterNeighbours, "1;02:00:00:00:00:03");
    standin::SetEnv(upg::kKeyWaysToOldMaster, row.Ways);
    HaveRecord(Record::kStandbyHalf);
    ASSERT_NO_FATAL_FAILURE(RecallStart(true));
    // As the election runs, the records hold no member.
    for (const u32 id : {1U, 2U}) Member(id).StackId = pro::kNoValue;
    for (const u32 heard : row.Heard) upg::NoteElectionPacketOf(test::MacOf(heard));
    EXPECT_EQ(upg::MayReachOldMaster(), row.MayReach);
    // A boot forgets what the last one heard.
    ASSERT_NO_FATAL_FAILURE(RecallStart(true));
    EXPECT_FALSE(upg::MayReachOldMaster());
    for (const u32 id : {1U, 2U}) Member(id).StackId = id;
  }
}

// The owed group over goes to the old master once this member leads the side and the old master is among its members;
// a group that is not complete yet, as with the old master not yet online, sends it once its last member is.
TEST_F(SideTable, TheMemberThatLeadsTellsTheOldMasterThatTheGroupIsOver) {
  for (const E owed_by : {E::kOldMasterReady, E::kOldMasterRejoins}) {
    SCOPED_TRACE(upg::NameOf(owed_by));
    Leave();
    info_.PeerOnlineState = 0;
    ASSERT_NO_FATAL_FAILURE(Reach(S::kOpen));
    upg::RaiseSideEvent(owed_by);
    ASSERT_EQ(upg::CurrentSideState(), S::kOwesGroupOver);
    Lead(true);
    around_.Packets.clear();
    upg::RaiseSideEvent(E::kOldMasterJoined);
    EXPECT_EQ(upg::CurrentSideState(), S::kOldMasterBack);
    EXPECT_EQ(Sent(kProPktMasterGroupOver).size(), owed_by == E::kOldMasterReady ? 1U : 0U);
    Lead(false);
  }
}

// The side's master sends a member that it took in its report every kMasterAskSeconds as master, until that member
// asks; it forgets the member once it is no longer master, and once it leaves the side.
TEST_F(SideTable, TheSidesReportGoesToAMemberTakenInUntilItAsks) {
  const auto reports_in_two_seconds = [this] {
    around_.Packets.clear();
    for (u32 second = 0; second < upg::kMasterAskSeconds; ++second) upg::RaiseSideEvent(E::kSecondAsMaster);
    return Sent(kProPktUpgBatchBackup).size();
  };
  ASSERT_NO_FATAL_FAILURE(Reach(S::kOpen));
  HaveRecord(Record::kMasterHalf);
  TakeIn();
  EXPECT_EQ(reports_in_two_seconds(), 1U);
  EXPECT_EQ(reports_in_two_seconds(), 1U);
  upg::RaiseSideEvent(E::kAskedByMember, pro::kNoValue, test::MacOf(1));
  EXPECT_EQ(reports_in_two_seconds(), 0U);

  TakeIn();
  upg::RaiseSideEvent(E::kSecondAsMember);
  EXPECT_EQ(reports_in_two_seconds(), 0U);

  TakeIn();
  Leave();
  ASSERT_NO_FATAL_FAILURE(Reach(S::kOpen));
  HaveRecord(Record::kMasterHalf);
  EXPECT_EQ(reports_in_two_seconds(), 0U);
}

// An old standby whose every link leads to the old master is the whole of its side and ends its election at once, once
// it has given the old master the steps that a hello of one that left its half takes, unless the start of the upgrade
// named another old standby, whose links may come up later: it then elects as long as any election takes. One that has
// come to speak to an old master that left its half counts those steps afresh, for the election packets of a stack
// beyond it to come through. Off the standby's half the election runs its course.
TEST_F(SideTable, AnOldStandbyThatSeesOnlyTheOldMasterLeadsAtOnceUnlessItsStartNamedAnother) {
  constexpr u32 kElection = 30;
  const struct {
    S From;
    bool Others;
    bool AtOnce;
  } kCases[] = {{S::kElecting, false, true},
                {S::kElecting, true, false},
                {S::kWorded, false, true},
                {S::kJoinsOldMastersStack, false, true},
                {S::kJoinsOldMastersStack, true, false},
                {S::kOpen, false, false},
                {S::kApart, false, false}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(upg::NameOf(row.From));
    SCOPED_TRACE(row.Others ? "with others" : "alone");
    Leave();
    HaveRecord(Record::kStandbyHalf);
    ASSERT_NO_FATAL_FAILURE(RecallStart(row.Others));
    ASSERT_NO_FATAL_FAILURE(Reach(row.From));
    HaveRecord(RecordOf(row.From));
    Info().ElectionTime = kElection;
    for (u32 step = 1; step < upg::kStepsToHearOldMaster; ++step) upg::RaiseSideEvent(E::kSeesOnlyOldMaster);
    EXPECT_EQ(Info().ElectionTime, kElection);
    upg::RaiseSideEvent(E::kSeesOnlyOldMaster);
    EXPECT_EQ(Info().ElectionTime < kElection, row.AtOnce);
  }
}

// The election that ends at once still waits for the configured competition delay, and then runs out: a later step that
// sees only the old master leaves the time left as it is, where a shortcut taken again at each step would hold the
// election at the delay for ever.
TEST_F(SideTable, AnElectionEndedAtOnceRunsOutThroughTheCompetitionDelay) {
  constexpr u32 kElection = 30;
  for (const u8 delay : {0, 1, 3}) {
    SCOPED_TRACE(delay);
    Leave();
    HaveRecord(Record::kStandbyHalf);
    ASSERT_NO_FATAL_FAILURE(RecallStart(false));
    ASSERT_NO_FATAL_FAILURE(Reach(S::kElecting));
    STK_GetNvramCfg()->CompetitionDelay = delay;
    Info().ElectionTime = kElection;
    for (u32 step = 0; step < upg::kStepsToHearOldMaster; ++step) upg::RaiseSideEvent(E::kSeesOnlyOldMaster);
    EXPECT_EQ(Info().ElectionTime, 1U + delay);
    for (u32 left = delay; left > 0; --left) {
      Info().ElectionTime = left;  // a step counted down
      upg::RaiseSideEvent(E::kSeesOnlyOldMaster);
      EXPECT_EQ(Info().ElectionTime, left);
    }
  }
  STK_GetNvramCfg()->CompetitionDelay = 0;
}

}  // namespace
}  // namespace swarm
