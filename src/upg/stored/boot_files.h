#pragma once

#include <string_view>

#include "base/mac.h"
#include "upg/report/report_record.h"

namespace swarm::upg {

// What a member kept of the packages that it booted: the boot file and the version of this boot, and those of the
// boot before its last change of package. The host keeps only the file that boots next and the one that booted last,
// and an upgrade saves the one that it started from only on the members that it reaches: a member switched off just
// after its next boot file was set boots the new package knowing nothing else of the upgrade.

// Once the protocol thread starts. When this boot runs another file or version than the last one kept, those kept
// become the package that this member ran before, until it boots yet another; none is kept from before when this boot
// resumes the upgrade that set the file, in which the member takes part.
void KeepBootedPackage();

// Whether this member's last change of package took it from the file `base` to the file `planned` that it boots now,
// as the upgrade from the one to the other would. When no boot before this one kept its package, as on the first boot
// of this release, whether the host says that another version ran before.
bool BootedPlannedPackageFrom(std::string_view base, std::string_view planned);

// Whether `version` is that of the package that this member ran before its last change of package.
bool RanBeforeLastChange(std::string_view version);

// On an assignment by a master that takes no part in an upgrade, while this member takes none either: when the
// master runs the package that this member ran before its last change of package, this member boots that one again
// and resets (0x8000002E), so that the stack ends on one package. A master of the release before sees it as any
// member's restart. Such a member booted the file that an upgrade set while it was away, and the upgrade ended
// without it on the package from before, as a rolled-back upgrade does; or it rolled back alone, cut off from its
// side, which ended the upgrade on the new package. Its own report of the upgrade between the two packages, which said
// how it came to run the one that it leaves, is cleared then: on the package that it follows, the master's report
// stands for it (AskForReportOfBootedPackage). A member whose own upgrade to the package that it boots ended with the
// master group's failure, which kept that package, goes back to the upgrade's base under a master that runs another:
// its report says from then on that the upgrade was rolled back.
void FollowMastersPackage();

// A member told the file that its master boots, where that master takes no part in an upgrade and runs another
// package than this member, from another file: this member follows it there and resets (0x8000002E), so that the
// stack ends on one package. When the host says that the boot before this one ran the master's version, that file is
// the package that this member ran before, kept as such where it kept none, for FollowMastersPackage to boot again.
// Otherwise the master's package is one that an upgrade that this member took no part in gave the stack, as to a
// member switched on or cut off while it ran: it boots it as the members that took part did, keeping no package from
// before, so that a master of its old package does not take it back. A leaf learns the file from its master's
// heartbeats.
void FollowMastersFile(std::string_view file);

// A leaf, on the order to clear its upgrade state from its master, which a fabric's master sends its leaves as an
// upgrade ends, as it rolls back and as the parents refuse its start: where that master takes no part in an upgrade
// and runs this leaf's package, that package is the fabric's, and a next boot file that the start pointed at another
// one goes back to the file that this leaf boots, so that it comes back on its fabric's package whenever it restarts.
void KeepStacksPackageNext();

// On a master's acknowledged assignment of a member: a master that takes no part in an upgrade, whose member takes none
// either and runs its package, runs that package with its stack, as a member does under such a master
// (FollowOldMastersRollBack). Where its own report ended the upgrade to that package with its master group's failure,
// it ends the upgrade whole when the member is the old standby of that report (EndWholeWithOldStandbyOnPackage), and
// tells its members how it ended (TellMembersOfEnd).
void NoteMemberOnOwnPackage(bool member_upgrades, std::string_view version, u32 stack_id);

// Of two ends of one upgrade on the package that it planned, the good one holds. A member ends its part with the master
// group's failure (result 4) where its roll-back time ran out while it stood apart from the old master, as the side's
// master cut off alone, and keeps that package; the old master may have joined the rest of the side meanwhile and
// ended the upgrade well with them. Once they meet on that package, every one of them reports the upgrade finished:
// - a member whose report so failed asks a master of its package that takes no part in an upgrade for its report, on
//   the terms of AskForReportOfBootedPackage, and takes a good end of the same upgrade (EndsFailedUpgradeWell);
// - a master whose report so failed sends its report to the members of its package that it leads as it ends, and as
//   it takes in another later (NoteMemberOnOwnPackage), again for a while; a member whose report ended that upgrade
//   well keeps its own and sends it to the master (TellsMasterOfGoodEnd), which takes it (EndsFailedUpgradeWell) and
//   sends the good end to its members in turn (TellMembersOfEnd), as a member that took the failure from it takes it.
void AskForMastersEndOfFailedUpgrade();
void TellMembersOfEnd();
// Once a second: the master's end goes to its members again while it holds.
void TendTellingMembers();
// Whether `report`, of a master or member that runs `sender_version`, this member's package, ends well the upgrade that
// this member's own report ended with the master group's failure on the file that it boots, outside an upgrade: the
// caller then takes it as this member's own.
bool EndsFailedUpgradeWell(const STK_UPG_REPORT_S& report, std::string_view sender_version);
// On the report of a master of this member's package: whether it ends with the master group's failure the upgrade that
// this member's own report ended well on the file that it boots. The member keeps its own and sends it to the master.
bool TellsMasterOfGoodEnd(const STK_UPG_REPORT_S& master);

// On a roll-back of type `roll_type` (its result), while this member takes no part in an upgrade: a member that booted
// a package without taking part, as one switched off just after the start that came back on the file that the upgrade
// had set, goes back with the upgrade to the package that it ran before its last change, and resets (0x8000002E), as
// the members that took part do; it keeps no package from before then. A roll-back of a master group that failed
// (result 4) keeps the package that the side runs, which this member boots: it stays.
void FollowOldMastersRollBack(u32 roll_type);

// A member that loses a merge to a running stack whose master runs another package, which this member would follow
// once that master assigned it (FollowMastersPackage), sets that package as its next boot file before the lost merge
// resets it, so that it comes back on that package in one boot. Its own report then says how it came to the package,
// as FollowMastersPackage has it.
void BootWinnersPackageAfterLostMerge(u32 winner_state, std::string_view winner);

// A member that booted the package of an upgrade without taking part, and is assigned by a master of that package
// that takes no part in an upgrade, runs the package that the upgrade gave the stack: the master's report of it is
// its own. It asks the master for that report until it has it, every kMasterAskSeconds for kMasterReportSeconds, and
// after that every kMasterReportSeconds until a report of the master comes, while it still runs that master's package;
// a master answers only with a report of an upgrade that has ended.
void AskForReportOfBootedPackage();
// A member that ended an upgrade well, on the package that it boots, and is assigned by a master that takes no part in
// an upgrade and runs another package, sends that master its report, on the same terms: the master may have rolled
// back alone what the rest of the stack ended well, and then follows it (FollowsMembersPackage).
void TellMasterOfEndedUpgrade();
// A member that is assigned by a master that takes no part in an upgrade and runs another package, while this member
// takes none either and ended no upgrade well on the package that it boots, asks that master for its report on the
// same terms (FollowsMastersEnd).
void AskForMastersEnd();
// An old master that ended the upgrade well on the package that its master runs, where that master took no part in it
// and booted that package without taking part, sends that master its report, on the same terms: it stands for the
// master's own (TakesMembersReportOfBootedPackage).
void TellMasterOfNoPartOfEndedUpgrade();
// Once a second: a word to the master goes again while it holds.
void TendWordToMaster();
// On the master's report, in answer to a word or as the standby's backup: the master has heard from this member, or
// told it where it stands, and the word goes on no longer than its first kMasterReportSeconds.
void TakeMastersReport();

// A master that takes no part in an upgrade, told by a member on another package that the upgrade from the file that
// this master boots ended well, where this master's own report names no upgrade that ended later (as for
// FollowsMastersEnd: it took part in none that has ended, as one off through the whole upgrade, or rolled back alone,
// cut off from the side that ended it well): the member's report then stands for it, and it boots the upgrade's planned
// file (0x8000002E) once its standby holds its backup, so that the standby takes the stack over and the stack ends on
// one package. It keeps no package from before then, nor loses that report on the boot that follows, so that it does
// not follow a master on the package from before back. Whether it follows so.
bool FollowsMembersPackage(const STK_UPG_REPORT_S& report, const Mac& sender);
// Once a second.
void TendFollowMembersPackage();
// Once a second: a member that follows a package, whose reset waits for the members of its package that reach the
// master only through it to follow first, resets once none is left or they keep it too long.
void TendFollowReset();
// The master's report, in answer to AskForMastersEnd or as the standby's backup, while this member is on another
// package than its master and neither takes part in an upgrade: the newest upgrade that has ended sets the package of
// the stack. When the report ends an upgrade between the file that this member boots and another, and this member's
// own report names no upgrade that ended later (it took part in none that has ended, or in an earlier one, or in the
// same one, which left it elsewhere, as an old master that rolled back alone), whether it follows: the master's end of
// an upgrade holds over its members'. A member on the upgrade's base follows it to the planned file, also where it
// ended otherwise than well, the master on its planned file, as a side that ran out of its roll-back time and won the
// merge with its old master. A member on the planned file follows a report that did not end well back to the base, as
// one that booted the planned file without taking part, knowing no package from before (as on its first boot of this
// release), whose master rolled back; but not where its own report ended that upgrade well on the planned file: its
// master follows it instead (FollowsMembersPackage). It then takes the report (but for a failed one of the upgrade
// that it ended otherwise itself, whose own result says how its part ended), and BootMastersEnd boots that file
// (0x8000002E), keeping no package from before, so that a master on the other package does not take it back.
bool FollowsMastersEnd(const STK_UPG_REPORT_S& report);
void BootMastersEnd(const STK_UPG_REPORT_S& report);
// On a master that takes no part in an upgrade, told by the member `sender` on its package that the upgrade from the
// package that this master ran before its last change to the file that it boots now ended well, where its own report
// does not end that upgrade: it booted that file without taking part, and the member's report stands for its own.
// Whether it takes it.
bool TakesMembersReportOfBootedPackage(const STK_UPG_REPORT_S& report, const Mac& sender);
// On a master that ended an upgrade well and runs its package, told by the member `sender` on another package that an
// upgrade which started before this master's ended well on the package that this master's upgrade left: the member
// runs what this master ran before, and this master answers with its own report, which the member follows here
// (FollowsMastersEnd). Whether it answers.
bool AnswersMemberOfEarlierUpgrade(const STK_UPG_REPORT_S& report, const Mac& sender);
// Whether the master's report is that one, of the upgrade that took this member from the package that it ran before
// to the one that it boots, ended: it then stands for this member's own.
bool TakesReportOfBootedPackage(const STK_UPG_REPORT_S& report);

// On a start that the state machine refused because an upgrade runs. The management process sets the file of the
// package that it starts as the next boot file before it starts the upgrade, and this member would boot that file at
// its reboot in the running upgrade, or at its next one after: the running upgrade would find the package that it did
// not plan and roll back, or the member would leave its stack's package. The next boot file goes back to the file that
// the running upgrade planned; the running upgrade goes on as it was, and so does what the management process is told.
void KeepRunningUpgradesFile();

}  // namespace swarm::upg
