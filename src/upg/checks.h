#pragma once

#include <string_view>

#include "base/codes.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "upg/report/report_record.h"

namespace swarm {

// The election calls these.

// An old master that comes up as master reboots to try again, three times at most. Once it runs the new package it
// does so only where its election has ended with it as master beside a neighbour, none of which runs another package,
// and an old standby of this upgrade acknowledges its ID, or no member acknowledges one within some seconds:
// alone, it waits for the dual-active detection; beside members on another package, it rolls back with them; made
// master while its election runs on, it elects on and joins the master that it hears before the end; handed the stack
// by the side that it has joined, it leads that side and ends the upgrade whole once it is ready (upg::SayReady);
// beside members that all took no part, on its package, it ends the upgrade well (upg::DecideByAcknowledgement).
STK_API void STK_UPG_ChangeToMasterCheck();
// On the old master, when it starts to run: has it joined the old standby?
STK_API void STK_UPG_OldStandbyCheck();
// On the old standby, when a member registers: is it the old master?
STK_API void STK_UPG_OldMasterCheck(const Mac* mac, u32 member_id);
// peer_state is the UpgradeState that the assign or its acknowledgement carried.
STK_API STK_ERRCODE STK_UPG_OldMasterAssignCheck(u8 peer_state);
// kOk when it has dealt with a member of an old release; otherwise STK_UPG_OldStandByAssignCheck is due.
STK_API STK_ERRCODE STK_UPG_OldVersionStandByCheck(u8 peer_state, const Mac* mac);
STK_API STK_ERRCODE STK_UPG_OldStandByAssignCheck(u8 peer_state);

// The link thread calls these. The detect checks give kOk when the link may come up.
STK_API STK_ERRCODE STK_UPG_StackDetectCheck(const Mac* mac);
STK_API STK_ERRCODE STK_UPG_LtfDetectCheck(const Mac* mac, u32 slot);
STK_API STK_ERRCODE STK_UPG_SetStackPortEnable(STK_PANEL_PORT port);

// Writes the upg::AssignPortState that a parent's assign tells a leaf.
STK_API STK_ERRCODE STK_UPG_GetAssignPortState(u8* state);
STK_API void STK_UPG_CheckStartRole();

namespace upg {

enum AssignPortState : u8 { kAssignPortsOpen = 1, kAssignPortsDown = 2 };

// A master that ended its upgrade alone keeps its ports, and its leaves', down until the host's dual-active detection
// has found no other master active.
bool AwaitsDualActiveWord();

// On the old master whose group is restored and online: it tells its side's master that it is ready, or, as the master
// of the side that it has joined, ends the upgrade whole itself, as the answer to that word would.
void SayReady();

// On an old standby, which booted the new package, for the member that an assignment or its acknowledgement shows:
// one that takes no part in the upgrade and runs another package has gone back to the package from before, so the
// upgrade was rolled back there. This member then rolls back too, and the other checks of the assignment are not due.
// It does so whenever it joins such a master, and when such a member joins it once its side has opened its ports, the
// old master too (before that, the upgrade fails and rolls back as it always did). An old master that has booted the
// new package goes back so too when it joins such a master.
bool RollsBackWithMember(u8 peer_state, std::string_view peer_version, bool joins_it);

// On a member of an old standby side whose upgrade ended on the new package at its own roll-back time (result 4),
// every copy of the old master's roll-back lost to it, as it meets the running master `master` on the package
// `version`: when that is the old master of its upgrade, on another package than the new one, the old master never
// rebooted into it and rolled its standby's half back, and the members that took that roll-back report it. This
// member's upgrade was rolled back with them, and its report says so; it goes back to the base as one that lost the
// merge or was assigned by a master of another package does (upg/stored/boot_files.h).
void LearnRollBackOfOldMaster(const Mac& master, std::string_view version);

// On an old standby that loses a merge to the stack whose hello names the master `winner`, in election state `state`,
// on the package `version`: a running stack on another package than this member's is led by the old master that has
// gone back, so the upgrade was rolled back there, or by a master that takes no part in the upgrade, whose assignment
// would roll this member back (RollsBackWithMember). Either way this member rolls back at once, rather than restart to
// join that stack on the new package and roll back only then: it resets once, and the save and reset of the lost merge
// are not due.
bool RollsBackOnLostMerge(const Mac& winner, u32 state, std::string_view version);

// On an old standby that speaks for its side, for the member that an acknowledgement shows: one that takes no part in
// the upgrade and runs this member's own package booted it without beginning its own part, and is taken in as an old
// standby that has finished: it is sent the side's report, and the upgrade goes on. The other checks are not due.
bool TakesInMemberOnSidePackage(u8 peer_state, std::string_view peer_version, u32 stack_id, const Mac& mac);

// An old master that ended its upgrade alone, its master group failed while its old standbys were out of reach, keeps
// the new package that it booted in its turn, as its side does once it has opened its ports. When that side reaches it
// in one stack, every member of the upgrade runs that package together: the upgrade has ended whole after all, and the
// old master's report says so, a success with every member finished. The side reaches it either way round. Joined by
// the side, it is asked for its report by a member of the side, whose own report names this upgrade in its master's
// half. Joining the side, it is told by the side's master that the master group is over, as a side tells only in its
// master's half: it takes that from the master that it has joined, on its own package, whichever member of the side
// that is.
void EndWholeOnAskOfSide(const STK_UPG_REPORT_S& side);
void EndWholeOnGroupOverOfSide(const Mac& sender);
// Taking in a member of its package that no longer upgrades, it ends the upgrade whole where that member is the old
// standby of its report: the side's roll-back may have been lost to the old master while the side's master, back on
// the package from before, later lost a merge to it and booted its package, as a member of no part does. The caller
// has checked that the member runs the package on which this old master's report ended.
void EndWholeWithOldStandbyOnPackage(const Mac& member);

// The link thread, for every neighbour's hello taken on a stack port: whether its control block names another package
// than this member runs.
void NotePackageOfNeighbour(u32 stack_port, bool runs_other_package);

// On the master, for an acknowledgement of its ID carrying the member's upgrade state `peer_state` and the package that
// the member runs, once the master has noted it: an old master whose election left it master beside neighbours
// restarts to join its side when an old standby of this upgrade on another package is among them; once every member
// that it leads runs its package it ends the upgrade, whole where an old standby of this upgrade is among them.
void DecideByAcknowledgement(u8 peer_state, std::string_view peer_version);
// Once a second: where its old standby's hellos have come to name another package, it goes back with its side as it
// would have on coming to run; where no member has told it within the time that a follower takes to acknowledge, it
// restarts.
void TendDecisionByAcknowledgements();
// Once a second, on a member that runs outside an upgrade under another master than the one that it met last, or
// under the same one on another package: it meets a master that took the stack over as it meets one that assigns it,
// so that it follows the package and the report of the upgrade that has ended there, or tells that master of its own,
// and the stack ends on one package. A member that a master assigned while that master upgraded, as a side takes in one
// that took no part, follows the upgrade's rules instead, under that master and under one that takes its stack over:
// it only asks each of them for its report, which ends that wait once the upgrade has ended (NoteEndOfMastersUpgrade).
void TendMasterMet();
// On a member that takes no part, once the upgrade of the master that assigned it while upgrading has ended, as the
// master group's end or the master's report of the upgrade to the package that it boots says: that upgrade's rules no
// longer hold it, and it meets the master that it runs under, and any that takes its stack over, as any member does.
void NoteEndOfMastersUpgrade();
// Whether the old master, elected master beside neighbours, awaits their acknowledgements: it speaks to them then, and
// what it hears of them is no sign of a failed half. Any thread may ask: it only reads.
bool DecidesByAcknowledgements();

}  // namespace upg

}  // namespace swarm
