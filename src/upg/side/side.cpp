#include "upg/side/side.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <utility>

#include "base/log.h"
#include "base/text.h"
#include "pro/election/timeouts.h"
#include "pro/member/info_report.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/channel.h"
#include "pub/os/environment.h"
#include "upg/checks.h"
#include "upg/exchange/exchange.h"
#include "upg/mng/notify.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_file.h"
#include "upg/side/ask.h"
#include "upg/side/table.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"
#include "upg/stored/boot_files.h"
#include "upg/stored/persistence.h"
#include "upg/timer.h"

namespace swarm {
namespace {

using upg::SideEvent;
using upg::SideState;
using upg::Toward;

// What the link thread and the exchange note between two seconds, which the next second raises.
std::atomic<upg::LinkToOldMaster> link_to_old_master = upg::LinkToOldMaster::kNone;  // written by the link thread
// Written by the link thread too, and kept through the standby's half: an old master that has left its half counts
// nothing that it hears, nothing is held back from it any more, and it will open no side's ports. Every second of the
// half goes by it, whenever it came: the hold that it ends was the only way that the old master's hellos reached the
// side, so no later hello tells it again.
std::atomic<bool> old_master_left_its_half = false;
std::atomic<u32> old_master_heard = 0;  // written by the link thread: hellos of a lost old master
bool heard_from_old_master = false;

// The side's state, read by the link thread too, and what its rows count.
std::atomic<SideState> side_state = SideState::kApart;
u32 seconds_unheard = 0;               // since the word, of the old master
u32 rolled_back_hellos = 0;            // of the old master, through the standby's half
bool owes_group_check = false;         // the master's half: its management process is yet to be asked
std::atomic<u32> heard_when_lost = 0;  // old_master_heard as the side counted the old master lost
Mac ended_with_old_master{};           // the old master of the upgrade that the side ended (kEnded)

bool started_with_other_old_standbys = false;  // as the start of the upgrade's report named, recalled at the boot
Mac standby_at_start{};                        // the other member that it named as the standby
bool heard_standby_at_start = false;           // an election packet of it came since the boot
u32 steps_seeing_only_old_master = 0;          // of the election, by this state
// What the start read of the stack's topology, recalled at the boot.
upg::TopologyAtStart topology_at_start{};
// An election packet came since the boot of a member through which the start showed a way to the old master: the
// election's records hold no member of its part.
bool heard_way_to_old_master = false;
bool reached_old_master_in_half = false;  // the side's master had a link to it, or heard a packet of it

// The upgrade state that each member last told, by member ID, which the side's end with an old master that ended its
// part reads.
constexpr u8 kToldUpgrades = 1;
struct ToldState {
  Mac Member{};  // unset: it told nothing
  u8 State = 0;
};
std::array<ToldState, pro::kRecordCount> told_states{};

// Of the side's master: the members that it took in and that have not asked for its report yet, by member ID.
std::array<Mac, pro::kRecordCount> taken_in_unheard{};
u32 seconds_sending_to_taken_in = 0;

constexpr const char* kStateNames[] = {"apart",
                                       "electing",
                                       "leading",
                                       "worded",
                                       "answered",
                                       "open",
                                       "open alone",
                                       "old master back",
                                       "owes group over",
                                       "ended",
                                       "joins the old master's stack"};
static_assert(std::size(kStateNames) == static_cast<size_t>(SideState::kCount));
constexpr const char* kEventNames[] = {"join in the standby's half",
                                       "join in the master's half",
                                       "report of the side",
                                       "leave",
                                       "leads",
                                       "follows",
                                       "ready to word",
                                       "restore reported",
                                       "word answered",
                                       "old master heard",
                                       "old master silent",
                                       "old master refuses",
                                       "old master restarted",
                                       "opened by the old master",
                                       "opened by the side",
                                       "opened otherwise",
                                       "old master back again",
                                       "old master rejoins",
                                       "old master ready",
                                       "old master joined",
                                       "old master acknowledges",
                                       "rolled-back hello",
                                       "ends",
                                       "old standby taken in",
                                       "master group to check",
                                       "management runs",
                                       "member taken in",
                                       "asked by a member",
                                       "a second as master",
                                       "a second as a member",
                                       "sees only the old master",
                                       "a second of the master's half",
                                       "old master left its half"};
static_assert(std::size(kEventNames) == static_cast<size_t>(SideEvent::kCount));

bool IsRestoredAndOnline() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  return info.CfgRestore == 1 && info.OnlineState == 1;
}

// As on the old master's OpenAllPort: this member carries the traffic, and has its side open with it. A side that opens
// alone may do so straight from the standby's step, which on a fabric's parent leaves its standby timer to the leaf
// group's start: once the ports are open the standby's half has ended, and so has its timer.
void OpenWithoutOldMaster() {
  STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
  if (!upg::IsStandbyHalf() && g_stUpgradeInfo.StandbyTimer == upg::kStartTimer) {
    STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStopTimer);
  }
  STK_UPG_SendOpenAllPort();
}

// What an event is about: the member that the side's master takes in, or that asks it; the report that a member that
// takes no part may join the side from.
struct About {
  u32 StackId = pro::kNoValue;
  Mac Member{};
  const STK_UPG_REPORT_S* Report = nullptr;
};

// The actions of the table. A guard decides whether the cell's state is entered; the effect runs once it is.

// A parent that still asks its old master for the groups has not done its half: its group's leaves would be refused.
bool Leads(const About&) {
  return STK_UPG_StandbyStateCheck() == kOk && upg::SpeaksForSide() && !upg::AwaitsGroupsOfOldMaster();
}
void Word(const About&) { STK_UPG_SendStandByOver(); }

// The link thread heard the old master since the side counted it lost, which ended the hold of the side's column.
bool HeardSinceLost(const About&) { return heard_when_lost != old_master_heard; }

bool IsAmongNeighbours(const upg::TopologyAtStart& topology, const Mac& mac) {
  const auto end = topology.OldMasterNeighbours.begin() + topology.OldMasterNeighbourCount;
  return std::find(topology.OldMasterNeighbours.begin(), end, mac) != end;
}

bool NeighbouredOldMasterAtStart(const Mac& mac) { return IsAmongNeighbours(topology_at_start, mac); }

// A member whose election packet tells this member's election that its part may reach the old master.
bool LeadsTowardOldMasterAtStart(const Mac& mac) {
  const upg::TopologyAtStart& start = topology_at_start;
  const auto end = start.WaysToOldMaster.begin() + start.WayToOldMasterCount;
  return !start.KnowsWaysToOldMaster || NeighbouredOldMasterAtStart(mac) ||
         std::find(start.WaysToOldMaster.begin(), end, mac) != end;
}

}  // namespace

bool upg::MayReachOldMaster() {
  if (link_to_old_master != upg::LinkToOldMaster::kNone || reached_old_master_in_half ||
      !topology_at_start.KnowsOldMasterNeighbours) {
    return true;
  }
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || NeighbouredOldMasterAtStart(local->Mac)) return true;
  bool holds_members = false;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (NeighbouredOldMasterAtStart(member.Mac)) return true;
    holds_members = true;
  }
  return !holds_members && heard_way_to_old_master;
}

namespace {

// How long the side's silence may last after its word: while a way may lead to the old master, its frames may be lost
// on it for a while; where none can, nothing will ever answer, and the side opens at its first silent second.
u32 SilenceBorne() { return upg::MayReachOldMaster() ? upg::kOldMasterLossSeconds : 0; }

bool SilentTooLong(const About&) { return ++seconds_unheard >= SilenceBorne(); }
void HearOldMaster(const About&) { seconds_unheard = 0; }
void OpenOnSilence(const About&) {
  if (SilenceBorne() == 0) {
    log::Debug(
        "[UPG]        : No way leads from this side to the old master, the old standby side opens its ports.\r\n")
        .KeyEvent();
  } else {
    log::Debug("[UPG]        : No word of the old master for %u seconds, the old standby side opens its ports.\r\n",
               upg::kOldMasterLossSeconds)
        .KeyEvent();
  }
  OpenWithoutOldMaster();
}

// The old master runs and hears this side, over links that it refuses, and has not answered its word for as long as
// the side's silence may last: it will not take this side in its upgrade. Opened alone, the side would run beside the
// stack of the old master, on another package; it rolls back instead, as the old master's roll-back time would have it.
void RollBackRefused(const About&) {
  log::Debug(
      "[UPG]        : The old master refuses the links of this side and has not answered its word for %u seconds, "
      "the side rolls back.\r\n",
      upg::kOldMasterLossSeconds)
      .KeyEvent();
  upg::RollBackWithRolledBackMembers();
}

// An old master that has restarted will never open this side's ports: whichever member of the side heard it opens
// them, as after its loss, and tells the rest of its side; the old master then joins the side.
void OpenOnRestart(const About&) {
  log::Debug("[UPG]        : The old master has restarted, the old standby side opens its ports.\r\n").KeyEvent();
  OpenWithoutOldMaster();
}

// Through the standby's half the old master says no hello: one that does as it runs the package from before has rolled
// back, and no longer upgrades. It answers the side's word as any member outside an upgrade does and would never open
// the side's ports, so the side counts its hellos as a lone old standby does, and rolls back with it, telling its
// members.
bool OldMasterRolledBack(const About&) { return ++rolled_back_hellos > upg::kMaxPacketsWhileIsolated; }
void RollBackWithOldMaster(const About&) {
  log::Debug(
      "[UPG]        : The old master runs the package from before and has left the upgrade, the side rolls "
      "back with it.\r\n")
      .KeyEvent();
  upg::RollBackWithRolledBackMembers();
}

// What ended the master group while the old master was away may have found no way to it, and it will not say that it
// is ready again; nor will it when the side's master that answered it is lost before the end reached the rest of the
// side. The member that leads the side then tells it. A group that is not yet complete sends it as its last member
// comes online, as always.
bool LeadsSide(const About&) { return upg::SpeaksForSide(); }
void TellGroupOver(const About&) {
  if (STK_UPG_MasterGroupCheck() == kOk) STK_UPG_SendMasterGrpOver();
}

void FollowRecord();

void RememberEnd(const About&) { ended_with_old_master = g_stUpgradeInfo.OldMasterMac; }

// A member that took no part joins the side from its report as an old standby, in the state that the report names; the
// record that it takes moves the table onto the side. A side that ended the upgrade of the report's old master takes
// it in no more: the report is a late copy, as one that went round the ring the other way.
bool HasReport(const About& about) { return about.Report != nullptr; }
bool OfAnotherOldMaster(const About& about) {
  return HasReport(about) && about.Report->OldMasterMAC != ended_with_old_master;
}
void TakePartFromReport(const About& about) {
  const u32 state = about.Report->ReportFsmState;
  log::Debug(
      "[UPG]        : This member runs the package of its side and took no part, it joins as an old standby.\r\n")
      .KeyEvent();
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  info.UpgradeState = 1;
  info.UpgradeRole = upg::kRoleOldStandby;
  info.FsmState = static_cast<u8>(state);
  info.OldMasterMac = about.Report->OldMasterMAC;
  info.PeerMemberID = about.Report->OldMasterID;
  // It runs its package and was elected into the side already.
  info.CfgRestore = 1;
  info.OnlineState = 1;
  upg::AdoptReport(*about.Report);
  // A roll-back takes it back to the package that the side started from, which it never saved for itself.
  char base[sizeof(about.Report->BasePacket) + 1];
  CopyText(base, TextOf(about.Report->BasePacket));
  if (base[0] != '\0') pub::WriteEnv(pub::Env::kMemory, upg::kKeyBasePackage, base);
  // Its half is bounded by the roll-back time, as for an old standby that restarts in that state: one that misses the
  // end of the upgrade gives it up then instead of upgrading for ever.
  STK_UPG_StartOrStopTimer(state == STK_UPG_STATE_MASTER_GROUP ? upg::kMasterGroupTimer : upg::kStandbyTimer,
                           upg::kStartTimer);
  // The side may make it restart before the upgrade ends, by a merge it loses or the loss of its master.
  upg::SaveJoinedUpgrade(state);
  FollowRecord();
}

// An old standby that comes up late has missed the old master's OpenAllPort: it opens its ports with the side.
void OpenLateOldStandby(const About&) { STK_UPG_SendOpenAllPort(); }

void NoteOldMasterReady(const About&) { upg::NoteOldMasterOnline(); }

// An old standby whose links all lead to the old master is the whole of its side, and leads it at once, as the old
// master expects of it; one that knows of other old standbys elects among its side as a stack does, for their links
// may come up later. Through its half the old master says no hello, where one that has left it says one a second once
// the link is up: the lone old standby first gives it the steps that its hello takes, and joins the stack that it
// finds through that old master, as any member still electing does.
bool LeadsAloneAtOnce(const About&) {
  return !started_with_other_old_standbys && ++steps_seeing_only_old_master >= upg::kStepsToHearOldMaster;
}
void ElectAtOnce(const About&) { pro::EndElectionAtOnce(); }

// An old master that elects has restarted, and resumed its upgrade in its own half on the new package; one that runs
// this member's package in another stack has ended its part there, or is ending it. Either has left its half, runs this
// release and will open no side's ports; while it elects, or runs among others, it counts no hello. A member of the
// side that is still electing leads no side of its own at the end of its election, which would open its ports only to
// lose the merge with the stack that the old master follows or runs in, and restart: it speaks to the old master as to
// any member, follows no old master that elects, and joins the stack that it finds through it as any switch joins a
// running stack. That stack's report, asked as any master of no upgrade is, or the side's OpenAllPort, then ends or
// opens its upgrade as that stack's. Where it finds none, it leads a side of its own after all, which the old master
// joins. A member that has ended its election already, as the side's master or one that follows it, has a side of its
// own, and goes on as when the old master restarted.
bool StillElects(const About&) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && local->State == STK_STATE_ELECTING;
}
void JoinOldMastersStack(const About&) {
  log::Debug(
      "[UPG]        : The old master has left its half, this old standby joins the stack that it finds through "
      "it.\r\n")
      .KeyEvent();
}

// The old master, among the side's members, has ended its part on the side's package: the member that speaks for the
// side counts it back and online, once.
bool OldMasterEnded(const About&) {
  return upg::SpeaksForSide() && g_stUpgradeInfo.PeerOnlineState != 1 && upg::OldMasterEndedOnSidePackage();
}
void EndWithOldMaster(const About&) {
  log::Debug("[UPG]        : The old master runs this side's package and has ended its upgrade, so does this side.\r\n")
      .KeyEvent();
  STK_UPG_FsmTansfer(STK_UPG_EVENT_OLD_MASTER_ONLINE);
}

// A member that took no part and that the side's master takes in has the side's report, and again every
// kMasterAskSeconds while the master leads, until it asks in turn; a member that left, or whose ID another holds now,
// is passed over, and a member that is no longer master forgets them all.
void SendReportToNewcomer(const About& about) {
  taken_in_unheard[about.StackId] = about.Member;
  seconds_sending_to_taken_in = 0;
  upg::SendSideReportTo(about.StackId, about.Member);
}
void ForgetAsker(const About& about) {
  for (Mac& unheard : taken_in_unheard) {
    if (unheard == about.Member) unheard = Mac{};
  }
}
void ForgetTakenIn(const About&) { taken_in_unheard.fill(Mac{}); }
void SendReportToTakenIn(const About&) {
  const bool due = ++seconds_sending_to_taken_in % upg::kMasterAskSeconds == 0;
  const STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  for (u32 id = 0; id < taken_in_unheard.size(); ++id) {
    Mac& mac = taken_in_unheard[id];
    if (!upg::IsSet(mac)) continue;
    if (records == nullptr || !pro::IsInUse(records[id]) || records[id].Mac != mac) {
      mac = Mac{};
    } else if (due) {
      upg::SendSideReportTo(id, mac);
    }
  }
}

// A fabric's management process restores the old master's group and its leaves as they join. One that does not run
// yet, just after the restart on the new package, is asked as soon as it does: what it was asked before that start
// is gone with it.
void AskMasterGroupCheck() {
  STK_UPG_SendLeafGrpCheck(upg::kStageMasterGroup, upg::kStartGroupCheck, g_stUpgradeInfo.PeerMemberID);
}
void CheckMasterGroup(const About&) {
  if (pub::IsMngRunning()) {
    AskMasterGroupCheck();
  } else {
    owes_group_check = true;
  }
}
bool OwesGroupCheck(const About&) { return owes_group_check; }
void CheckOwedMasterGroup(const About&) {
  owes_group_check = false;
  AskMasterGroupCheck();
}

using Table = upg::table::Of<SideState, SideEvent, About>;
using Row = Table::Row;
constexpr SideState kStays = Table::kStays;
constexpr auto Plus = Table::Plus;
constexpr auto RowOf = Table::RowOf;

using E = SideEvent;
using S = SideState;

// What every state on the side does alike, in either half: it leaves the side where its upgrade ends or rolls back,
// and the side's end ends it; a second of the standby's half in which it follows goes back to the election. A
// fabric's management process is asked to check the master group. The side's master sends its report to a member
// that it takes in, and again while it is due until that member asks; a member that is not master forgets those.
constexpr Row kOnSide = RowOf({
    {E::kLeave, S::kApart},
    {E::kFollows, S::kElecting},
    {E::kEnds, S::kEnded, nullptr, RememberEnd},
    {E::kMasterGroupToCheck, kStays, nullptr, CheckMasterGroup},
    {E::kMemberTakenIn, kStays, nullptr, SendReportToNewcomer},
    {E::kAskedByMember, kStays, nullptr, ForgetAsker},
    {E::kSecondAsMaster, kStays, nullptr, SendReportToTakenIn},
    {E::kSecondAsMember, kStays, nullptr, ForgetTakenIn},
});

// What every state of the standby's half does beside.
constexpr Row kStandbyHalf =
    Plus(kOnSide, {
                      {E::kRestoreReported, S::kWorded, Leads, Word},
                      {E::kOldMasterRestarted, S::kOpenAlone, nullptr, OpenOnRestart},
                      {E::kOpenedByOldMaster, S::kOpen},
                      {E::kOpenedBySide, S::kOpenAlone},
                      {E::kOpenedOtherwise, S::kOpen},
                      {E::kRolledBackHello, S::kApart, OldMasterRolledBack, RollBackWithOldMaster},
                      {E::kSeesOnlyOldMaster, kStays, LeadsAloneAtOnce, ElectAtOnce},
                  });

// And of the master's half: a second of the standby's half means that the opening did not go through. The old
// master's word that it is ready goes to the side's master, which answers it and ends the group; each of the rest
// notes it as well, and so owes the old master the end should it come to lead the side before the end has reached it.
// An old master among the side's members that has ended its part on the side's package ends the side's as well. A
// member of the side that its master takes in late, and that is not the old master, has missed the OpenAllPort. A
// fabric's side that opens before its management process runs owes it the master group's check until it does.
constexpr Row kMasterHalf = Plus(kOnSide, {
                                              {E::kLeads, S::kLeading},
                                              {E::kOldMasterRejoins, S::kOwesGroupOver},
                                              {E::kOldMasterReady, S::kOwesGroupOver, nullptr, NoteOldMasterReady},
                                              {E::kOldMasterJoined, kStays, OldMasterEnded, EndWithOldMaster},
                                              {E::kOldMasterAcknowledges, kStays, OldMasterEnded, EndWithOldMaster},
                                              {E::kOldStandbyTakenIn, kStays, nullptr, OpenLateOldStandby},
                                              {E::kManagementRuns, kStays, OwesGroupCheck, CheckOwedMasterGroup},
                                          });

// Each state's row: what it lets go toward the old master, and the events that it handles.
struct StateRow {
  Toward Lets;
  Row Cells;
};

constexpr StateRow kRows[] = {
    // Apart: nothing goes toward the old master but what any member outside an upgrade sends. A member that joins its
    // side in the master's half, as one taken in, cannot tell whether the old master opened the side or the side
    // opened alone: it holds back from the old master as an open side that counted it lost does, until it hears it,
    // for an old master that still runs the package from before counts the hellos of any member it hears.
    {Toward::kAll, RowOf({{E::kJoinInStandbyHalf, S::kElecting},
                          {E::kJoinInMasterHalf, S::kOpenAlone},
                          {E::kReportOfSide, kStays, HasReport, TakePartFromReport},
                          {E::kEnds, S::kEnded, nullptr, RememberEnd}})},
    // Electing: the member passes the exchange on between the old master and the side's master, and sends nothing of
    // its own toward the old master; its election hellos are held back from it, until it has left its half. Still
    // electing, it joins the stack that it finds through an old master that has left its half.
    {Toward::kUpgradeOnly,
     Plus(kStandbyHalf, {{E::kLeads, S::kLeading},
                         {E::kOldMasterLeftItsHalf, S::kJoinsOldMastersStack, StillElects, JoinOldMastersStack}})},
    // Leading: as electing, until restored and online; then its word (11) goes, resent until the old master answers.
    {Toward::kUpgradeOnly, Plus(kStandbyHalf, {{E::kReadyToWord, S::kWorded, Leads, Word}})},
    // Worded: the side's master counts the seconds without a link to the old master that it does not refuse or a
    // packet of it, and once they last as long as its silence may (SilenceBorne), opens the side alone, or rolls it
    // back where the old master still refuses its links. A new report of the management process sends the word again.
    {Toward::kUpgradeOnly, Plus(kStandbyHalf, {{E::kRestoreReported, S::kWorded, Leads, Word},
                                               {E::kWordAnswered, S::kAnswered},
                                               {E::kOldMasterHeard, S::kWorded, nullptr, HearOldMaster},
                                               {E::kOldMasterSilent, S::kOpenAlone, SilentTooLong, OpenOnSilence},
                                               {E::kOldMasterRefuses, S::kApart, SilentTooLong, RollBackRefused}})},
    // Answered: the old master took the word; the side waits for its OpenAllPort and counts its silence on.
    {Toward::kUpgradeOnly, Plus(kStandbyHalf, {{E::kRestoreReported, S::kAnswered, Leads, Word},
                                               {E::kOldMasterHeard, S::kAnswered, nullptr, HearOldMaster},
                                               {E::kOldMasterSilent, S::kOpenAlone, SilentTooLong, OpenOnSilence},
                                               {E::kOldMasterRefuses, S::kApart, SilentTooLong, RollBackRefused}})},
    // Open: the side carries the traffic and speaks to the old master, rebooted on the new release, as to any member.
    {Toward::kAll, Plus(kMasterHalf, {{E::kOldMasterBackAgain, S::kOldMasterBack}})},
    // Open alone: the old master was counted lost; the side holds back from it all but the upgrade's packets, as a
    // lone old standby would, until it is heard again. The link thread hears it first: the hold ends with its note,
    // and the next second moves the side on.
    {Toward::kUpgradeOnlyUntilHeard, Plus(kMasterHalf, {{E::kOldMasterBackAgain, S::kOldMasterBack},
                                                        {E::kMasterHalfSecond, S::kOldMasterBack, HeardSinceLost}})},
    // Old master back: it came back on the new release and joins the side, which speaks to it as to any member.
    {Toward::kAll, kMasterHalf},
    // Owes group over: the old master said it was ready, and joined again since, or was answered by another member;
    // once this member leads the side and the old master is among its members, it tells the old master that the
    // master group is over.
    {Toward::kAll, Plus(kMasterHalf, {{E::kOldMasterRejoins, S::kOwesGroupOver},
                                      {E::kOldMasterJoined, S::kOldMasterBack, LeadsSide, TellGroupOver}})},
    // Ended: the side ended the upgrade of the old master that it remembers; a late copy of its report, as one that
    // went round the ring the other way, starts this member no more. A new upgrade starts it again.
    {Toward::kAll, RowOf({{E::kJoinInStandbyHalf, S::kElecting},
                          {E::kJoinInMasterHalf, S::kOpenAlone},
                          {E::kReportOfSide, kStays, OfAnotherOldMaster, TakePartFromReport}})},
    // Joins the old master's stack: it speaks to the old master as to any member, and stays so while it follows the
    // master of the stack that it found through it, whose report or OpenAllPort moves it on; the old master's restart
    // is no longer news. The standby of the start, which sees only the old master, gives it the steps that a stack's
    // election packets take to come through it before it elects at once, as when it first saw it. An election that
    // ends with this member as master after all leads a side of its own, as before, which opens once it is ready, as
    // on the old master's restart.
    {Toward::kAll,
     Plus(kStandbyHalf, {{E::kFollows, kStays}, {E::kLeads, S::kLeading}, {E::kOldMasterRestarted, kStays}})},
};
static_assert(std::size(kRows) == static_cast<size_t>(SideState::kCount));

bool IsOfStandbyHalf(SideState state) {
  return state == S::kElecting || state == S::kLeading || state == S::kWorded || state == S::kAnswered ||
         state == S::kJoinsOldMastersStack;
}

bool IsOfMasterHalf(SideState state) {
  return state == S::kOpen || state == S::kOpenAlone || state == S::kOldMasterBack || state == S::kOwesGroupOver;
}

bool IsOnSide(SideState state) { return IsOfStandbyHalf(state) || IsOfMasterHalf(state); }

void Save(SideState state) {
  if (pub::WriteEnvNumber(pub::Env::kMemory, upg::kKeySideState, static_cast<u32>(state)) != kOk ||
      pub::SaveEnv(pub::Env::kMemory) != kOk) {
    log::Debug("[UPG]        : Failed to save the state of the old standby side to env.\r\n");
  }
}

// Each state counts afresh what it counts as the side enters it.
void Enter(SideState to) {
  if (to == S::kWorded) seconds_unheard = 0;
  steps_seeing_only_old_master = 0;
  if (!IsOfStandbyHalf(to)) {
    rolled_back_hellos = 0;
    old_master_left_its_half = false;
    reached_old_master_in_half = false;
  }
  if (!IsOnSide(to)) {
    owes_group_check = false;
    taken_in_unheard.fill(Mac{});
  }
  if (to == S::kOpenAlone) heard_when_lost = old_master_heard.load();
  side_state = to;
}

// Every change of the side's state is logged, and saved once its effect has run.
void Run(SideEvent event, const About& about = {}) {
  const SideState from = side_state;
  const SideState to =
      Table::Run("The old standby side", from, kRows[static_cast<size_t>(from)].Cells, event, about, Enter);
  if (to != kStays) Save(to);
}

// The table follows the record: a member that upgrades as an old standby is on a side, in the half of its record.
void FollowRecord() {
  if (!upg::IsUpgrading() || !upg::IsOldStandby()) return Run(E::kLeave);
  Run(upg::IsStandbyHalf() ? E::kJoinInStandbyHalf : E::kJoinInMasterHalf);
  if (!upg::IsStandbyHalf()) Run(E::kOpenedOtherwise);
}

// A member that ended this upgrade by a roll-back, so that it boots the package that the upgrade started from.
bool WentBackFrom(const STK_UPG_REPORT_S& report) {
  const be32 result = g_stUpgradeInfo.Report.UpgradeRslt;
  if (result == upg::kResultNone || result == upg::kResultRunning || TextOf(report.BasePacket).empty()) return false;
  char base[sizeof(report.BasePacket) + 1];
  CopyText(base, TextOf(report.BasePacket));
  return pub::ReadEnv(pub::Env::kPersistent, upg::kKeyNextBootFile).Is(base);
}

// A member of the side that is ready to carry the traffic: elected into its side, restored and online.
bool IsReadyToCarry() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && pro::HasFinishedElection(*local) && IsRestoredAndOnline();
}

}  // namespace

void upg::SendReportUntilAsked(u32 stack_id, const Mac& mac) {
  if (pub::IsLegalStackId(stack_id)) RaiseSideEvent(E::kMemberTakenIn, stack_id, mac);
}

void upg::NoteAskedBy(const Mac& mac) { RaiseSideEvent(E::kAskedByMember, pro::kNoValue, mac); }

upg::SideState upg::CurrentSideState() { return side_state; }

const char* upg::NameOf(SideState state) { return kStateNames[static_cast<size_t>(state)]; }

const char* upg::NameOf(SideEvent event) { return kEventNames[static_cast<size_t>(event)]; }

void upg::RaiseSideEvent(SideEvent event) {
  FollowRecord();
  Run(event);
}

void upg::RaiseSideEvent(SideEvent event, u32 stack_id, const Mac& member) {
  FollowRecord();
  Run(event, {stack_id, member});
}

void upg::RaiseSideEvent(SideEvent event, const STK_UPG_REPORT_S& report) {
  FollowRecord();
  Run(event, {.Report = &report});
}

void upg::ResumeSide() {
  side_state = S::kApart;
  const pub::EnvValue saved = pub::ReadEnv(pub::Env::kMemory, kKeySideState);
  const auto state =
      saved && saved.Number() < static_cast<u32>(S::kCount) ? static_cast<SideState>(saved.Number()) : S::kApart;
  if (IsOfMasterHalf(state) && IsUpgrading() && IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP)) {
    side_state = state;
    heard_when_lost = old_master_heard.load();
    log::Debug("[UPG]        : The old standby side resumes %s.\r\n", NameOf(state));
  }
  FollowRecord();
}

upg::Toward upg::TowardOldMasterIn(SideState state) { return kRows[static_cast<size_t>(state)].Lets; }

upg::Toward upg::TowardOldMaster() {
  const Toward lets = TowardOldMasterIn(side_state);
  if (lets == Toward::kUpgradeOnly && old_master_left_its_half) return Toward::kAll;
  if (lets != Toward::kUpgradeOnlyUntilHeard) return lets;
  return heard_when_lost == old_master_heard ? Toward::kUpgradeOnly : Toward::kAll;
}

void upg::SideFollowsRecord() { FollowRecord(); }

void upg::NoteOldMasterHeardAgain() { ++old_master_heard; }

bool upg::SpeaksForSide() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return IsOldStandby() && local != nullptr && pro::IsMaster() && pro::HasFinishedElection(*local);
}

bool upg::FollowsOldMastersStack() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return IsUpgrading() && IsOldStandby() && side_state == S::kJoinsOldMastersStack && local != nullptr &&
         !pro::IsMaster() && pro::HasFinishedElection(*local);
}

bool upg::SideNamesStandbyAtOnce() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (!IsUpgrading() || !IsOldStandby() || !pro::IsMaster() || global == nullptr) return false;
  const Mac& old_master = g_stUpgradeInfo.OldMasterMac;
  const bool old_master_joined = IsSet(old_master) && STK_PRO_GetStackIdByMac(&old_master) != pro::kNoValue;
  return pub::IsLegalStackId(global->StandbyMasterStackId) || !old_master_joined;
}

void upg::ReportStandbyOverForSide() { RaiseSideEvent(E::kRestoreReported); }

void upg::TendSide() {
  FollowRecord();
  Run(pro::IsMaster() ? E::kSecondAsMaster : E::kSecondAsMember);
  if (!TendAsk(IsOnSide(side_state))) return;
  if (!IsUpgrading() || !IsOldStandby() || !IsStandbyHalf()) {
    old_master_left_its_half = false;
    heard_from_old_master = false;
    return Run(E::kMasterHalfSecond);
  }
  // A member that holds the old master's roll-back has the old master's last word, however long it sends it on: it
  // counts the old master neither silent nor restarted, and opens no port on the new package beside the stack that
  // the old master leads on the package from before. It rolls back once its neighbours have the roll-back.
  if (HoldsRollBackPassedOn()) return;
  // Once the old master has left its half, a member that still elects joins the stack that it finds through it, and
  // one that is ready to carry the traffic opens, as on the old master's restart: also one that joined that stack
  // first and then led a side of its own after all. A state that takes the news as none goes on with its second.
  if (old_master_left_its_half) {
    Run(E::kOldMasterLeftItsHalf);
    const SideState before = side_state;
    if (IsReadyToCarry()) Run(E::kOldMasterRestarted);
    if (side_state != before) return;
  }
  if (!SpeaksForSide()) {
    heard_from_old_master = false;
    return Run(E::kFollows);
  }
  Run(E::kLeads);
  const LinkToOldMaster link = link_to_old_master;
  const bool heard = link == LinkToOldMaster::kOpen || std::exchange(heard_from_old_master, false);
  if (heard && IsOfStandbyHalf(side_state)) reached_old_master_in_half = true;
  if (heard) {
    Run(E::kOldMasterHeard);
  } else {
    Run(link == LinkToOldMaster::kRefused ? E::kOldMasterRefuses : E::kOldMasterSilent);
  }
  if (IsRestoredAndOnline()) Run(E::kReadyToWord);
}

void upg::NoteLinkToOldMaster(LinkToOldMaster link) { link_to_old_master = link; }

void upg::NoteHeardFromOldMaster() { heard_from_old_master = true; }

void upg::NoteOldMasterRestarted() { old_master_left_its_half = true; }

namespace {

// The neighbour table of a member, by its MAC: this member's own as its links give it, another's as its record holds
// it. Null for a switch that no record names.
const STK_LCM_NBR_INFO_S* TableOf(const Mac& mac, const Mac& own_mac, const STK_LCM_NBR_INFO_S& own) {
  if (mac == own_mac) return &own;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.Mac == mac) return &member.NbrInfo;
  }
  return nullptr;
}

// Whether the neighbour tables lead from `from` to a member that neighboured the old master, `from` itself included,
// without passing this member or the old master.
bool LeadsToOldMasterNeighbour(const Mac& from, const Mac& own_mac, const STK_LCM_NBR_INFO_S& own,
                               const Mac& old_master, const upg::TopologyAtStart& topology) {
  std::array<Mac, kMaxMembers + 1> reached{};
  u32 count = 0;
  reached[count++] = from;
  for (u32 next = 0; next < count; ++next) {
    if (IsAmongNeighbours(topology, reached[next])) return true;
    const STK_LCM_NBR_INFO_S* table = TableOf(reached[next], own_mac, own);
    if (table == nullptr) continue;
    for (u32 i = 0; i < kStackPortCount; ++i) {
      const Mac& neighbour = table->NbrMac[i];
      if (table->ExistFlag[i] != 1 || !upg::IsSet(neighbour) || neighbour == own_mac || neighbour == old_master) {
        continue;
      }
      const auto end = reached.begin() + count;
      if (std::find(reached.begin(), end, neighbour) == end && count < reached.size()) reached[count++] = neighbour;
    }
  }
  return false;
}

// The members beside this one through which the tables lead toward the old master (TopologyAtStart::WaysToOldMaster).
void WaysByTables(const Mac& own_mac, const STK_LCM_NBR_INFO_S& own, const Mac& old_master,
                  upg::TopologyAtStart& topology) {
  for (u32 i = 0; i < kStackPortCount; ++i) {
    const Mac& neighbour = own.NbrMac[i];
    if (own.ExistFlag[i] != 1 || !upg::IsSet(neighbour) || neighbour == old_master || neighbour == own_mac) continue;
    const auto end = topology.WaysToOldMaster.begin() + topology.WayToOldMasterCount;
    if (std::find(topology.WaysToOldMaster.begin(), end, neighbour) != end) continue;
    if (LeadsToOldMasterNeighbour(neighbour, own_mac, own, old_master, topology)) {
      topology.WaysToOldMaster[topology.WayToOldMasterCount++] = neighbour;
    }
  }
  topology.KnowsWaysToOldMaster = true;
}

// The members that the neighbour tables name beside `old_master`, in its own table and in those that name it; none
// known where they name more than are kept.
void NeighboursByTables(const Mac& own_mac, const STK_LCM_NBR_INFO_S& own, const Mac& old_master,
                        upg::TopologyAtStart& topology) {
  bool overflows = false;
  const auto add = [&](const Mac& mac) {
    const auto end = topology.OldMasterNeighbours.begin() + topology.OldMasterNeighbourCount;
    if (!upg::IsSet(mac) || mac == old_master || std::find(topology.OldMasterNeighbours.begin(), end, mac) != end) {
      return;
    }
    if (topology.OldMasterNeighbourCount == topology.OldMasterNeighbours.size()) {
      overflows = true;
    } else {
      topology.OldMasterNeighbours[topology.OldMasterNeighbourCount++] = mac;
    }
  };
  const auto add_from = [&](const Mac& mac, const STK_LCM_NBR_INFO_S& table) {
    for (u32 i = 0; i < kStackPortCount; ++i) {
      if (table.ExistFlag[i] != 1) continue;
      if (mac == old_master) add(table.NbrMac[i]);
      if (table.NbrMac[i] == old_master) add(mac);
    }
  };
  add_from(own_mac, own);
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) add_from(member.Mac, member.NbrInfo);
  topology.KnowsOldMasterNeighbours = !overflows;
  if (overflows) {
    topology.OldMasterNeighbourCount = 0;
    topology.OldMasterNeighbours.fill(Mac{});
  }
}

}  // namespace

void upg::RecallOldStandbysAtStart() {
  started_with_other_old_standbys = false;
  standby_at_start = Mac{};
  heard_standby_at_start = false;
  topology_at_start = {};
  heard_way_to_old_master = false;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  STK_UPG_REPORT_S started{};
  if (!IsUpgrading() || !IsOldStandby() || local == nullptr || !ReadStoredReport(started)) return;
  // The start of the upgrade named its master and its standby. An old standby that was not that standby had at least
  // one other beside it, whose links may come up later than those to the old master.
  const bool of_this_upgrade = started.UpgradeRslt == kResultRunning && IsOldMasterMac(started.OldMasterMAC);
  // A start that named no standby kept the old standby that stands for it.
  const bool named_standby = IsSet(started.OldStandByMAC);
  const Mac standby = named_standby ? started.OldStandByMAC : (of_this_upgrade ? RecallStandbyStandIn() : Mac{});
  started_with_other_old_standbys = of_this_upgrade && IsSet(standby) && standby != local->Mac;
  standby_at_start = started_with_other_old_standbys ? standby : Mac{};
  // Keys of another upgrade's start name another standby, or none, and another old master's neighbours.
  if (of_this_upgrade) topology_at_start = RecallTopologyAtStart();
  if (started_with_other_old_standbys && named_standby) {
    log::Debug(
        "[UPG]        : The upgrade started with %02x:%02x:%02x:%02x:%02x:%02x as standby, wait for the side.\r\n",
        started.OldStandByMAC);
  } else if (started_with_other_old_standbys) {
    log::Debug(
        "[UPG]        : The upgrade started with no standby, %02x:%02x:%02x:%02x:%02x:%02x stands for it, wait for the "
        "side.\r\n",
        standby);
  }
}

upg::TopologyAtStart upg::ReadTopologyAtStart(const Mac& old_master) {
  TopologyAtStart topology{};
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  STK_LCM_NBR_INFO_S own{};
  if (local == nullptr || !IsSet(old_master) || STK_PRO_GetMngNbrInfo(&own) != kOk) return topology;
  if (vstk::IsFabricEnabled()) return topology;
  NeighboursByTables(local->Mac, own, old_master, topology);
  if (topology.KnowsOldMasterNeighbours) WaysByTables(local->Mac, own, old_master, topology);
  return topology;
}

bool upg::MissesStandbyOfStart() {
  return IsUpgrading() && IsOldStandby() && started_with_other_old_standbys && !heard_standby_at_start &&
         STK_PRO_IsExistMemberMac(&standby_at_start) == 0;
}

void upg::NoteElectionPacketOf(const Mac& sender) {
  if (started_with_other_old_standbys && sender == standby_at_start) heard_standby_at_start = true;
  if (LeadsTowardOldMasterAtStart(sender)) heard_way_to_old_master = true;
}

bool upg::JoinSideAsOldStandby(const STK_UPG_REPORT_S& report) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (IsUpgrading() || local == nullptr || global == nullptr) return false;
  const u32 state = report.ReportFsmState;
  const bool side_upgrades =
      state == STK_UPG_STATE_STANDBY || state == STK_UPG_STATE_STANDBY_GROUP || state == STK_UPG_STATE_MASTER_GROUP;
  // A member whose master is the old master has its start still to come: only a side led by another takes one in.
  if (!side_upgrades || report.UpgradeRslt != kResultRunning || !IsSet(report.OldMasterMAC) ||
      report.OldMasterMAC == local->Mac || report.OldMasterMAC == global->ActiveMasterMac ||
      TextOf(global->Version) != TextOf(local->Version)) {
    return false;
  }
  if (pro::IsMaster() && IsOfSameUpgrade(g_stUpgradeInfo.Report, report) &&
      g_stUpgradeInfo.Report.UpgradeRslt != kResultNone) {
    log::Debug("[UPG]        : This master ended the upgrade of the side already, it takes no part again.\r\n");
    return false;
  }
  // A member that ended this same upgrade itself took part: the end reached it while members of its side missed it,
  // and they still upgrade. Taken in again, it would count as cut off by its next restart. So with one that rolled it
  // back and boots the package that it started from: taken in, it would report a success for that roll-back.
  if (IsOfSameUpgrade(g_stUpgradeInfo.Report, report) &&
      (g_stUpgradeInfo.Report.UpgradeRslt == kResultSuccess || WentBackFrom(report))) {
    log::Debug("[UPG]        : This member ended the upgrade of its side already, it takes no part again.\r\n");
    return false;
  }
  // Stored upgrade state from elsewhere would have a member that runs the package from before take part as well.
  if (!BootedPlannedPackageFrom(TextOf(report.BasePacket), TextOf(report.UpgradePackeage))) {
    log::Debug(
        "[UPG]        : This member did not boot the package of that upgrade from its base, it takes no part.\r\n");
    return false;
  }
  RaiseSideEvent(E::kReportOfSide, report);
  return IsOnSide(side_state);
}

void upg::NoteUpgradeStateOf(u32 stack_id, const Mac& mac, u8 peer_state) {
  if (pub::IsLegalStackId(stack_id)) told_states[stack_id] = {mac, peer_state};
}

void upg::NoteUpgradeEndedBy(const Mac& mac) {
  const u32 member = STK_PRO_GetStackIdByMac(&mac);
  if (pub::IsLegalStackId(member)) told_states[member] = {mac, 0};
}

bool upg::OldMasterEndedOnSidePackage() {
  if (!OnMasterBoard() || !IsUpgrading() || !IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP)) return false;
  const Mac& old_master = g_stUpgradeInfo.OldMasterMac;
  const u32 member = IsSet(old_master) ? STK_PRO_GetStackIdByMac(&old_master) : pro::kNoValue;
  const pro::Records records;
  if (!records || !pub::IsLegalStackId(member)) return false;
  const ToldState& told = told_states[member];
  const STK_PRO_SWITCH_INFO_S& record = records.members[member];
  return told.Member == old_master && told.State != kToldUpgrades && pro::IsInUse(record) && record.Mac == old_master &&
         !TextOf(record.Version).empty() && TextOf(record.Version) == TextOf(records.local->Version);
}

bool upg::EndsWithOldMasterOnSidePackage(const Mac& mac) {
  if (!IsOldMasterMac(mac) || !OldMasterEndedOnSidePackage()) return false;
  RaiseSideEvent(E::kOldMasterAcknowledges);
  return true;
}

// The link thread's post of a hello of the old master as it runs the package from before.
STK_ERRCODE STK_UPG_RecvOldMasterRolledBack(void*, u32) {
  if (upg::IsUpgrading() && upg::IsOldStandby() && upg::IsStandbyHalf())
    upg::RaiseSideEvent(SideEvent::kRolledBackHello);
  return kOk;
}

}  // namespace swarm
