#pragma once

#include "base/codes.h"
#include "upg/report/report_record.h"

namespace swarm::upg {

// A member that upgrades asks its master for the master's report, and goes on as that report says: an old standby
// that a master of no upgrade takes in, an old master that reboots in its turn under such a master, and a member of
// the side that does not lead it, through the master's half. The ask runs on old masters too, which stand apart from
// the side, so it keeps a small table of its own (ask.cpp), in the side's style: every ask that goes to the master is
// the effect of one of its cells, and every change of its state is logged.
enum class AskState : u8 {
  kNone,                  // it asks nothing
  kAsks,                  // a master of no upgrade took it in: it asks that master for its report
  kAsksWhetherEnded,      // a member of the side asks its master whether the side has ended its upgrade
  kAnswered,              // the master of kAsks answered with a report of no part in this upgrade: it asks on, and
                          // counts kMasterReportSeconds from that first answer to its own end
  kAnsweredWhetherEnded,  // the same, of kAsksWhetherEnded
  kCount,
};

enum class AskEvent : u8 {
  kTakenInByOther,      // a master of no upgrade assigns this member
  kTookPartFromReport,  // this member took part from its master's report, and asks for it in turn
  kFollowsOpenSide,     // a second of the master's half in which this member follows its side's master
  kLeadsOrApart,        // a second in which it does not
  kSecond,              // a second of the ask
  kAskDue,              // the same second, once the count has moved
  kOtherUpgrade,        // the master answers with a report of another upgrade, or of none
  kUpgradeRuns,         // its report: this upgrade runs on
  kEndedWell,           // its report: this upgrade ended well
  kFailedAfterOpening,  // its report: this upgrade failed, to an old standby whose side has opened its ports
  kEndedOtherwise,      // its report: this upgrade ended otherwise
  kNoMasterToAsk,       // a second in which this member is master, or neither on a side nor an old master
  kEnds,                // this member ends its upgrade, or the upgrade is over
  kCount,
};

AskState CurrentAskState();
const char* NameOf(AskState state);
const char* NameOf(AskEvent event);
// The report is what the event is about, for the master's answers.
void RaiseAskEvent(AskEvent event, const STK_UPG_REPORT_S* report = nullptr);

// An old standby that a master of no upgrade takes in cannot tell from the assignment whether that master ended this
// upgrade with the side while this member was away, or booted the side's package without taking part and won the
// side's election. It sends the master the side's report, every kMasterAskSeconds until the master answers with its
// own: a master that took no part takes part from the side's report and answers that it leads the side; one that ended
// this upgrade answers so, and this member ends its own upgrade as the side did. When the master's answers settle
// neither for kMasterReportSeconds from the first, it ends its upgrade as in the second case. A master that has not
// answered at all has not heard it, for it runs this member's package: the member asks on, within the roll-back time
// of its half.
inline constexpr u32 kMasterAskSeconds = 2;
inline constexpr u32 kMasterReportSeconds = 30;
void AwaitMasterReport();
bool AwaitsMasterReport();
void TakeMasterReport(const STK_UPG_REPORT_S& report);
// Once the upgrade is over.
void ForgetMasterReport();

// The old master's answer that ends the upgrade goes through the side once, member by member, and the side's master
// that has it tells no other: a member of the side that does not lead it asks its master for the side's report every
// kSideEndAskSeconds of the master's half, and ends its upgrade with the side's once the report says that it has ended.
// So does an old standby that has joined the stack of its old master, whose report of an end by that member's
// acknowledgement went out before it ran under it; it asks first at once, for it keeps its ports shut until it ends.
inline constexpr u32 kSideEndAskSeconds = 30;

// A member that takes part from its master's report asks for the report in turn, as a member of the side asks whether
// the side has ended, and asks on until the master answers.
void AskMasterInTurn();

// Once a second, from the side's second (on_side: this member is on a side). False once the ask has ended this
// member's upgrade, which ends the second.
bool TendAsk(bool on_side);

// An old standby that joins a stack that no longer upgrades ends its own upgrade on the package that it booted.
void FinishLateOldStandby();

}  // namespace swarm::upg
