#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "upg/report_record.h"

namespace swarm {
// From the link manager: a member of the old standby side heard a hello of the old master as it runs the package
// from before.
STK_API STK_ERRCODE STK_UPG_RecvOldMasterRolledBack(void* message, u32 length);

namespace upg {

// The old standby side of an upgrade is a stack of its own, whose master alone speaks for it to the old master; the
// others pass the exchange on between it and the old master. The old master runs the release before, so it hears from
// the side only what a lone old standby would send it.

// This member leads its side: an old standby that has ended its election as master.
bool SpeaksForSide();

// The side's master tells the old master that the standby's half is over, once it is itself restored and online.
void ReportStandbyOverForSide();

// Once a second: the side's master says that its half is over when it has not yet, and counts the old master lost
// when it has neither a link to it nor a word from it for kOldMasterLossSeconds after that. Any member of the side
// that is ready to carry the traffic counts it lost at once when the old master has restarted.
void TendSide();

// The link manager says whether this member has a link to the old master; the exchange, that a packet of the old
// master arrived.
void NoteLinkToOldMaster(bool linked);
void NoteHeardFromOldMaster();

// The link manager heard the old master say hello during the standby's half, while it elects or runs in a stack that
// does not hold this member: it has restarted, or ended its part with another side, for the old master keeps silent
// then, and runs its stack of one.
void NoteOldMasterRestarted();

// When an old standby resumes its upgrade, before its report is built again: whether the report that the start of
// the upgrade left names another member as the standby, so that the stack had more than this old standby and its old
// master. Such an old standby waits for its side as long as any election takes, even with no link up but those to
// the old master; the standby itself cannot tell, and leads a side of its own at once.
void RecallOldStandbysAtStart();
bool StackHadOtherOldStandbys();

// A member that booted the package its stack upgrades to with no upgrade of its own was switched off after its next
// boot file was set and before its own part began: to its side it is an old standby that rebooted early. Given the
// report of the side's master, it takes part as one from the state that the report names, and follows the side to
// its end. It saves the upgrade as the side's own old standbys did at its start, so that a restart before the end
// resumes it in the side's state, and the end or a roll-back clears what it saved as theirs. The report may also reach
// such a member that won the side's election, from the old standbys that it assigns: it then leads the side. False when
// this member upgrades already, or the report is of no upgrade that runs on its package, or of one that this member has
// ended with its side since it started, or, on a master, of one that its own report says ended.
bool JoinSideAsOldStandby(const STK_UPG_REPORT_S& report);

// An old standby ends its upgrade with its side: a copy of the side's report that comes after, as one that went round
// the ring the other way, starts it no more.
void NoteSideUpgradeEnded();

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

// An old standby that joins a stack that no longer upgrades ends its own upgrade on the package that it booted.
void FinishLateOldStandby();

}  // namespace upg
}  // namespace swarm
