#pragma once

#include <array>

#include "base/codes.h"
#include "base/mac.h"
#include "base/stack_limits.h"
#include "upg/report/report_record.h"

namespace swarm {
// From the link manager: a member of the old standby side heard a hello of the old master as it runs the package
// from before.
STK_API STK_ERRCODE STK_UPG_RecvOldMasterRolledBack(void* message, u32 length);

namespace upg {

// The old standby side of an upgrade is a stack of its own, whose master alone speaks for it to the old master; the
// others pass the exchange on between it and the old master. The old master runs the release before, so it hears from
// the side only what a lone old standby would send it.

// The side as a member of it sees it, in one table of states and events (side.cpp). Each state says what may go
// toward the old master and what the member passes on through the side; every change of state is logged and saved,
// so that a restart in the master's half resumes it.
enum class SideState : u8 {
  kApart,          // on no side: no upgrade, or not an old standby
  kElecting,       // the standby's half: the side elects, or this member follows the side's master
  kLeading,        // the standby's half: this member leads the side, not yet restored and online
  kWorded,         // the side's master has told the old master that its half is over (11), and counts its silence
  kAnswered,       // the old master has answered the word (12); the side waits to be opened, counting on
  kOpen,           // the master's half: the side carries the traffic, opened by the old master or by the end
  kOpenAlone,      // the side counted the old master lost and opened alone, or this member joined it open; it holds
                   // back until the old master is heard
  kOldMasterBack,  // the old master is back among the side, on the new release
  kOwesGroupOver,  // the old master was ready: the member that leads the side tells it the group is over once joined
  kEnded,          // the side ended this upgrade well with the old master that it remembers
  kJoinsOldMastersStack,  // the standby's half: the old master has left its half, restarted and electing, or ended
                          // its part in a stack that does not hold this member and running there; this member, still
                          // electing, holds back from it no more and joins the stack that it finds through it as any
                          // switch joins a running stack
  kCount,
};

enum class SideEvent : u8 {
  kJoinInStandbyHalf,      // this member takes part as an old standby, in the standby's half
  kJoinInMasterHalf,       // the same, in the master's half
  kReportOfSide,           // a member that takes no part has the report of a side that it may join as an old standby
  kLeave,                  // it no longer upgrades as an old standby: the upgrade ended or rolled back
  kLeads,                  // a second of the standby's half in which this member leads its side
  kFollows,                // one in which it does not
  kReadyToWord,            // a second in which it leads, restored and online
  kRestoreReported,        // the management process reports a restore or that the member is online
  kWordAnswered,           // the old master's 12
  kOldMasterHeard,         // a second with a link to the old master that it does not refuse, or a packet of it
  kOldMasterSilent,        // a second with neither, and no link to it at all
  kOldMasterRefuses,       // a second with neither, whose links to the old master it refuses, as its detects show
  kOldMasterRestarted,     // a second in which this member is ready to carry the traffic, once the link thread has
                           // heard the old master elect or run apart from the side in the standby's half
  kOpenedByOldMaster,      // the old master's OpenAllPort, in the standby's half
  kOpenedBySide,           // another member's OpenAllPort, in the standby's half
  kOpenedOtherwise,        // a second of the master's half that found the side still in the standby's
  kOldMasterBackAgain,     // the old master said hello again after it was counted lost, or asked the side to start it
  kOldMasterRejoins,       // the old master joins again after it said it was ready
  kOldMasterReady,         // the old master says it is ready (50), to a member that does not answer for the side
  kOldMasterJoined,        // a second of the master's half in which the old master is among the side's members
  kOldMasterAcknowledges,  // the old master acknowledges its ID to this member, as master
  kRolledBackHello,        // a hello of the old master as it runs the package from before, in the standby's half
  kEnds,                   // the side's upgrade ended well
  kOldStandbyTakenIn,      // the side's master, in the master's half, takes in a member that is not the old master
  kMasterGroupToCheck,  // a fabric's side opens, or resumes in the master's half: its management process is to restore
                        // the old master's group as it joins, and is asked once it runs
  kManagementRuns,      // a second of the master's half in which the management process runs
  kMemberTakenIn,       // the side's master takes in a member that took no part, which joins the side from its report
  kAskedByMember,       // a member asks this one for its report
  kSecondAsMaster,      // a second in which this member is master
  kSecondAsMember,      // one in which it is not
  kSeesOnlyOldMaster,   // an election's step in which every link of this member leads to the old master
  kMasterHalfSecond,    // a second of the master's half
  kOldMasterLeftItsHalf,  // a second of the standby's half once the link thread has heard the old master elect, or
                          // run this member's package in a stack that does not hold this member
  kCount,
};

// What a state of the side lets go toward the old master, the column of its row that the senders read.
enum class Toward : u8 {
  kAll,                    // what any member sends it
  kUpgradeOnly,            // the upgrade's own packets alone, as from a lone old standby: the rest is held back
  kUpgradeOnlyUntilHeard,  // so until the old master is heard again, which the link thread notes
};

SideState CurrentSideState();
Toward TowardOldMasterIn(SideState state);
// The column of this member's state, read by any thread: the hold of a side that counted the old master lost ends as
// the link thread hears it again, and that of the standby's half as it hears it leave its half, before the next second
// moves the side on.
Toward TowardOldMaster();
// The table follows the record at once wherever the record's upgrade, role or state moves: a member that upgrades as
// an old standby is on a side, in the half of its record, and one that does not is on none.
void SideFollowsRecord();
const char* NameOf(SideState state);
const char* NameOf(SideEvent event);
void RaiseSideEvent(SideEvent event);
// The same, of an event about a member: the member taken in, or that asks.
void RaiseSideEvent(SideEvent event, u32 stack_id, const Mac& member);
// And of one about a report: the side's, that a member that takes no part may join from.
void RaiseSideEvent(SideEvent event, const STK_UPG_REPORT_S& report);

// As the library starts, once the record has resumed the upgrade: the state that this member saved, where a restart
// resumes it (a side that has opened its ports); the standby's half starts from its election again, and the end of an
// upgrade is not resumed.
void ResumeSide();

// This member leads its side: an old standby that has ended its election as master.
bool SpeaksForSide();

// An old standby that has joined, as a member, the stack that it found through its old master that left its half.
bool FollowsOldMastersStack();

// The master of a side names its standby among the side's members at once, without the wait that lets a stack settle
// first: the side's members restart together and hold no member of the release before, and its designations are held
// back from the old master. Its members, which lose it as the side opens its ports, would otherwise reset for want of a
// standby. It names the one that it named again at once, as to an old master that joins. A standby first chosen once
// the old master is among its members is chosen as in any stack, after the wait, which also lets the host back the
// master up to the standby, or as the upgrade ends, when every member has joined (pro::ServeDesignationDelay).
bool SideNamesStandbyAtOnce();

// On the management process's reports of a restore and of the member online: the side's master tells the old master
// that the standby's half is over, once it is itself restored and online.
void ReportStandbyOverForSide();

// Once a second: the side's events of the second (its leader, the old master's silence, the notes of the link thread).
// A side that hears nothing of the old master after its word gives it up once its silence has lasted as long as it
// may: kOldMasterLossSeconds while a way may lead from the side to the old master (MayReachOldMaster), whose frames may
// be lost on it for a while; not a second where none can, so that it opens as soon as it has sent its word. How the
// silence ends is what the side's master last hears of the old master: with no link to it, the old master is lost and
// the side opens alone; where its every link to the old master is one that the old master refuses, the old master runs
// and hears the side, and will take it in its upgrade no more (it has left its upgrade, as beside a parent that it took
// in instead; or it has not heard the side over a cable that carries one way only): the side rolls back, which leaves
// every member on the package that the old master runs, as the roll-back time of the release before would. Any member
// of the side that is ready to carry the traffic counts the old master lost at once when it has restarted.
void TendSide();

// Whether a way may lead from this member's part of the side to the old master, as the start's topology and this
// member's links tell: while this member has a link to the old master, or has heard a packet of it in this half as the
// side's master, while this member, or another among its part's members by the records, neighboured the old master at
// the start, and wherever the start kept no neighbours of it (a member that took no part, a start of the release
// before, a fabric), as the part cannot tell then. Before this member has led its part, its records hold none of the
// part's members, and its election hears only some of them: a way may lead there while an election packet came since
// the boot of a member that neighboured the old master or that lies on a way to it from this member, as the start
// showed (TopologyAtStart::WaysToOldMaster), or of any member where the start kept no ways. Where none can, nothing
// that the part sends reaches the old master, and nothing of it reaches the part before it has left its half: the
// side's silence after its word is borne not a second, and an election that misses the standby of the start does not go
// on for the old master.
bool MayReachOldMaster();

// This member's links to the old master, as the link manager finds them each second.
enum class LinkToOldMaster : u8 {
  kNone,     // no link up to it
  kRefused,  // every link up to it is one that it refuses: this end has the link's protocol up, and the old master's
             // detects have shown its own end down for longer than a peer takes to bring a link up, so that nothing
             // which the old master sends out of that stack port comes over it, its answers to the side's word among
             // them
  kOpen,     // a link up to it that it does not refuse
};

// The link manager notes this member's links to the old master; the exchange, that a packet of the old master arrived.
void NoteLinkToOldMaster(LinkToOldMaster link);
void NoteHeardFromOldMaster();

// The link manager heard the old master say hello during the standby's half, while it elects or runs in a stack that
// does not hold this member: it has restarted, or ended its part with another side, for the old master keeps silent
// then, and runs its stack of one. Either way it has left its half: an old master that restarts resumes its upgrade in
// its own half, on the new package, and one that runs this member's package in another stack has rebooted into it
// there. It runs this release then, and counts no hello of this member while it elects or runs among others: the side
// holds nothing back from it for the rest of the standby's half, so that the election packets of the side's master
// pass through it to members beyond it before that master is ready to open. An old standby that is still electing
// speaks to it as to any member and joins the stack that it finds through it as any switch does: the stack of another
// side that the old master follows or runs in, whose master's report tells it how the upgrade went on (upg/side/ask.h),
// or, where there is none, a side of its own that the old master then joins. One that has ended its election, as the
// side's master or one that follows it, takes the note as of an old master that restarted, and so does one that leads
// a side of its own after it joined that stack first: the note holds for the rest of the standby's half, for no later
// hello of the old master, which nothing holds back then, tells the side again.
void NoteOldMasterRestarted();

// When an old standby resumes its upgrade, before its report is built again: whether the report that the start of
// the upgrade left names another member as the standby, so that the stack had more than this old standby and its old
// master. Such an old standby waits for its side as long as any election takes, even with no link up but those to
// the old master: the side's table ends its election at once on "sees only the old master" only where the start named
// no other. The standby itself cannot tell, and leads a side of its own at once: once it has seen only the old master
// for kStepsToHearOldMaster steps of its election, within which the hello of an old master that has left its half
// comes: that one's port comes up at its own detect, a second or two after this member's, and its hello within a
// second. It speaks to that one instead, and gives it as many steps again to pass on the election packets of a stack
// that it follows, before it leads alone after all.
void RecallOldStandbysAtStart();
inline constexpr u32 kStepsToHearOldMaster = 5;

// An old standby whose start of the upgrade named another member as the standby, which this member's election has
// not heard since the boot: no election packet of it came, and it holds no ID among this member's records.
bool MissesStandbyOfStart();
// What an old standby reads of the stack's topology as the upgrade starts, by the members' neighbour tables, which the
// master's lists give every member; the start keeps it through the reboots (upg/stored/persistence.h), and the boot
// recalls it with the rest of the start. The old master's neighbours are kept with room for a table that still names
// one that its own no longer does.
inline constexpr u32 kOldMasterNeighboursKept = 2 * kStackPortCount;
struct TopologyAtStart {
  // The members that neighboured the old master: those that its own table names and those whose tables name it, at
  // most the neighbours of its stack ports in a ring or a chain; none may have, its links lost as the start came. The
  // start knows none where the tables name more than it keeps, and in a fabric, whose side keeps its wait whatever
  // its tables say; nor does an old master, nor a member that joins the upgrade without its start: the side then
  // cannot tell that no way leads to the old master.
  bool KnowsOldMasterNeighbours = false;
  u32 OldMasterNeighbourCount = 0;
  std::array<Mac, kOldMasterNeighboursKept> OldMasterNeighbours{};
  // Where the neighbours are known: the members beside this one from which the tables led to a member that neighboured
  // the old master without passing this member or the old master, so that a part of the side that holds one of them
  // may reach the old master through it. Unknown where the start kept none, as after a start that kept the neighbours
  // alone: any member may then lead there.
  bool KnowsWaysToOldMaster = false;
  u32 WayToOldMasterCount = 0;
  std::array<Mac, kStackPortCount> WaysToOldMaster{};
};
TopologyAtStart ReadTopologyAtStart(const Mac& old_master);
// Of each election packet that concerns this stack, as it comes: the switch that sent it.
void NoteElectionPacketOf(const Mac& sender);

// A member that booted the package its stack upgrades to with no upgrade of its own was switched off after its next
// boot file was set and before its own part began: to its side it is an old standby that rebooted early. Given the
// report of the side's master, it takes part as one from the state that the report names, and follows the side to
// its end. It saves the upgrade as the side's own old standbys did at its start, so that a restart before the end
// resumes it in the side's state, and the end or a roll-back clears what it saved as theirs. The report may also reach
// such a member that won the side's election, from the old standbys that it assigns: it then leads the side. False when
// this member upgrades already, or the report is of no upgrade that runs on its package, or of one that this member has
// ended with its side since it started, or, on a master, of one that its own report says ended.
bool JoinSideAsOldStandby(const STK_UPG_REPORT_S& report);

// What each member last told of its own upgrade, kept for as long as it holds its ID: the state that its
// acknowledgement of its ID carried, or that it upgrades no more once it has sent a roll-back, as a member does when
// its upgrade ends in failure. An old master that takes the master it joins for one that ended the upgrade
// acknowledges its ID as one that upgrades, and ends its own just after, with its roll-back.
void NoteUpgradeStateOf(u32 stack_id, const Mac& mac, u8 peer_state);
void NoteUpgradeEndedBy(const Mac& mac);

// The old master of this side's upgrade is among its members, no longer upgrades as it last told, and runs the side's
// package: it has ended its part, with another side that it joined meanwhile or alone, and will never say that it is
// ready. Once the side has opened its ports, the member that speaks for it counts that old master back and online, as
// on its own word, and ends the upgrade with it when the rest of the stack is back too: the side's table does, every
// second of the master's half in which the old master is among the side's members and on the old master's
// acknowledgement. That holds whichever came last: what the old master told, or this member's part in the upgrade,
// which a master that took no part takes from the report of an old standby that joins it after the old master did.
bool OldMasterEndedOnSidePackage();
// For the member that an acknowledgement shows, once its state is noted: when it is that old master, the side ends
// with it, and the other checks are not due.
bool EndsWithOldMasterOnSidePackage(const Mac& mac);

// The side's report goes to a member that the side's master takes in every kMasterAskSeconds (upg/side/ask.h), until
// that member asks for the master's report in turn, as a member of the side asks whether the side has ended: a single
// copy lost on the way would leave it out of the side's upgrade, and of its end. The master stops for a member that
// leaves, and for all once it no longer leads an upgrade.
void SendReportUntilAsked(u32 stack_id, const Mac& mac);
void NoteAskedBy(const Mac& mac);

}  // namespace upg
}  // namespace swarm
