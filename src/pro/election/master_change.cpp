#include "pro/election/master_change.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/log.h"
#include "base/ranges.h"
#include "base/text.h"
#include "cfg/board_names.h"
#include "cfg/nvram/nvram_store.h"
#include "lcm/link/neighbour.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/protocol_messages.h"
#include "lcm/topology/unit.h"
#include "lcm/topology/unit_list.h"
#include "pro/election/compare.h"
#include "pro/election/degrade.h"
#include "pro/election/lost_merge.h"
#include "pro/election/spdu.h"
#include "pro/election/standby.h"
#include "pro/election/timeouts.h"
#include "pro/link_notice.h"
#include "pro/member/id_change.h"
#include "pro/member/info_report.h"
#include "pro/member/info_sync.h"
#include "pro/member/lost.h"
#include "pro/member/present_bitmap.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/flags.h"
#include "pub/board/stack_role.h"
#include "pub/mng/user_log.h"
#include "pub/os/clock.h"
#include "pub/os/queue.h"
#include "upg/checks.h"
#include "upg/state.h"
#include "upg/stored/boot_files.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

constexpr u32 kStepsDeafAfterTakeOver = 10;

// The master that this slave has left for the standby, and the steps for which its hellos are still ignored at most.
Mac g_left_master = Mac::Broadcast();
u32 g_steps_deaf_to_left_master;
// The standby that this slave followed, and the serial number of the hello that it followed it on: the first that
// the standby sent as master, as a rule.
Mac g_followed_standby = Mac::Broadcast();
u32 g_first_hello_of_followed_standby;
// A standby that takes over ignores every hello for as many steps, from its first as master on, and hears again from
// the step in which it sends this many more.
constexpr u32 kHellosOfStandbyStillDeaf = kStepsDeafAfterTakeOver - 1;
// The stack ports on which the hellos of the standby that this slave followed have come since, and the serial number of
// the last hello of the master that it left that it took.
bool g_ports_of_followed_standby[kStackPortCount];
u32 g_last_hello_of_left_master;
// Whether this member took over from a master that it lost and has sent no SPDU since.
bool g_taken_over_unannounced = false;
// The steps for which this slave, having left a master that was still listed, goes back to it when it hears it as a
// running master again: as long as it would have waited for its hellos before resetting.
u32 g_steps_to_return_to_left_master;
// The master that handed the stack over, as this slave followed the hand-over, and the steps for which copies of its
// members' lists from before may still be on their way. Such a copy marks the new master standby.
Mac g_handed_over_by = Mac::Broadcast();
u32 g_steps_to_refuse_lists_of_handed_over;
// The serial number of the last hello that this slave took from that master before it followed the hand-over.
u32 g_last_hello_of_handed_over;
// A master numbers its hellos on from one to the next as long as it runs, and sends none as standby. Hellos go out
// once a step and cross the stack well within one, so a copy still on its way as this slave leaves a master, at a
// hand-over or at its loss, is numbered at most one past the last that it took: one numbered further was sent since,
// by a master again.
constexpr u32 kHellosStillOnTheirWay = 1;
// Steps without a hello of the master that this slave followed: it has handed the stack on in its turn, or back.
constexpr u32 kStepsOfSilentNewMaster = 2;

// Whether a hello was sent after this slave left its sender, of whose hellos it took the one numbered `last` (0 for
// none).
bool IsSentSinceLeft(u32 serial, u32 last) {
  return last != 0 && static_cast<i32>(serial - last) > static_cast<i32>(kHellosStillOnTheirWay);
}

void NotePortOfFollowedStandby(const STK_PRO_SPDU_S& spdu) {
  const u32 port = spdu.Ctrl.RecvStackPort;
  if (port >= 1 && port <= kStackPortCount) g_ports_of_followed_standby[port - 1] = true;
}

// A hello of the master that this slave left, sent after the loss and come the way of the new master's hellos: the
// members on that way pass on such a hello only once they have taken it and lost the merge to it, the new master first
// of all where it lies that way, and they will pass on none after it. Copies of the old master's last hellos, which
// members that have not yet counted it lost still pass on, were sent before.
bool IsTakenOnTheWayOfNewMaster(const STK_PRO_SPDU_S& spdu) {
  const u32 port = spdu.Ctrl.RecvStackPort;
  if (port < 1 || port > kStackPortCount || !g_ports_of_followed_standby[port - 1]) return false;
  return IsSentSinceLeft(spdu.Ctrl.SerialNumber, g_last_hello_of_left_master);
}

// The hello that makes its sender master is the first of that master's: the silence counted so far was the old
// master's, and would otherwise cut short the wait for the new one's hellos before this member resets. Nor does the
// last hand-over that this member saw tell how the new master numbers its degrades: it may have started again since.
void AdoptMaster(const pro::Records& records, const STK_PRO_SPDU_S& spdu) {
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  records.info->SpduLostCount = 0;
  pro::NoteMasterTakenOtherwise();
  global.ActiveMasterMac = spdu.Ctrl.SrcMac;
  pro::CopySpduVersion(global.Version, spdu);
  global.ActiveMasterState = spdu.State;
  global.ActiveMasterStackId = spdu.StackId;
  global.ActiveSlotId = spdu.LocalSlot;
  global.ActiveMasterPriority = spdu.Priority;
  global.ActiveMasterMMBNum = pro::MainBoardCount(spdu.PeerPresent);
}

u32 BecomeSlave(const pro::Records& records, const STK_PRO_SPDU_S& spdu) {
  log::Key(": My state is electing, I am elected as slave\r\n\r\n");
  if (spdu.State == STK_STATE_RUNNING) {
    log::NoticeRecord(log::kPro, "I am elected as slave.");
  } else {
    log::NoticeRecord(log::kPro, "My state is electing, I am elected as slave.");
  }
  AdoptMaster(records, spdu);
  // This hello is never the current master's, whose hellos do not come here. The serial number of the last members'
  // list belongs to the master that sent it, perhaps one that this member lost while electing and left for a stack
  // of its own: the new master numbers its lists from its own count, and none of them that is lower may be refused.
  if (records.local->InfoSyncSeriNum != 0) {
    log::Debug("[INFO][PRO]  : Slave clear info-sync packet serial number after changing its master.\r\n\r\n");
    records.local->InfoSyncSeriNum = 0;
  }
  // A member that counted itself master while it elected may have taken a joiner's report, which marks its own record
  // assigned. As a slave only its master's assign does so: till then it reports itself, passes on no member's reports
  // and asks for no configuration.
  records.local->Assigned = 0;
  records.info->StandAloneTimer = 0;
  pro::SetOwnRole(STK_ROLE_SLAVE);
  const bool election_is_over = spdu.State != STK_STATE_ELECTING && records.info->ElectionTime == 0;
  return election_is_over ? STK_STATE_COLLECTING : STK_STATE_ELECTING;
}

u32 LoseMerge(const STK_PRO_SPDU_S& winner) {
  log::Key(
      ": My state is more than electing. My priority is lower than the received SPDU packet, I need to reboot\r\n\r\n");
  log::NoticeRecord(
      log::kPro,
      "My state is more than electing. My priority is lower than the received SPDU packet, I need to reboot.");
  pub::UserLog(pub::kUserLog, pub::kLogRebootReason, "[%s]", "Stack merge");
  char version[pro::kVersionSize];
  pro::CopySpduVersion(version, winner);
  if (upg::RollsBackOnLostMerge(winner.Mac, winner.State, TextOf(version))) return STK_STATE_ELECTING;
  upg::BootWinnersPackageAfterLostMerge(winner.State, TextOf(version));
  const bool winner_runs = winner.State == STK_STATE_RUNNING;
  if (winner_runs) STK_SetCompeteFailFlag();
  STK_CheckSaveCfgReset();
  if (winner_runs) STK_PRO_ClearOldStackID();
  return STK_STATE_ELECTING;
}

// A member that joins a master of another package restarts into that package all the same, as one that loses a merge
// to it does.
bool RunsOwnPackage(const STK_PRO_SPDU_S& spdu, const STK_PRO_SWITCH_INFO_S& local) {
  char version[pro::kVersionSize];
  pro::CopySpduVersion(version, spdu);
  return TextOf(version) == TextOf(local.Version);
}

// The standby has made itself master although this master lives. The worse of the two resets.
void CompeteWithStandby(const STK_PRO_GLOBAL_INFO_S& global, const STK_PRO_SPDU_S& spdu) {
  STK_PRO_RecvSPDUFromStandbyFurtherPro(&spdu.Ctrl);
  if (STK_PRO_IsHigherPriority(&spdu.Ctrl) == 0) {
    log::Debug(
        "[INFO][PRO]  : Master receives standby's SPDU packet, but need not reboot when priority is higher. "
        "LocalPriority = %u\r\n",
        global.ActiveMasterPriority);
    return;
  }
  log::Debug(
      "[INFO][PRO]  : I used to be Master but now I receive standby's SPDU packet. I need reboot, because my priority "
      "is lower. LocalPriority = %u\r\n",
      global.ActiveMasterPriority)
      .Key(log::kTwoEnds);
  log::NoticeRecord(log::kPro,
                    "Master receives standby's SPDU packet and need reboot when priority is lower. LocalPriority = %u",
                    global.ActiveMasterPriority);
  STK_CheckSaveCfgReset();
}

enum class MasterLoss { kNone, kGone, kSilent };

// The standby's hellos as master count once the old master is gone from this member's records, or once this member
// has missed the old master's hellos as long as the standby did before it took over. The old master may still be in
// the records: when the standby missed a hand-over too, it took over on losing its master, and the old master, standby
// now, sends no hellos and stays in every members' list. Waiting for its hellos would reset this member for a master
// and standby lost while its standby runs as master.
MasterLoss HasLostMaster(const pro::Records& records) {
  const u32 master_id = records.global->ActiveMasterStackId;
  if (!pub::IsLegalStackId(master_id) || !pro::IsInUse(records.members[master_id])) return MasterLoss::kGone;
  if (!pro::HasCountedMasterLost(*records.info)) return MasterLoss::kNone;
  log::Debug(
      "[INFO][PRO]  : Slave lost SPDU from master %u, which is still a member; the standby speaks as master.\r\n",
      master_id);
  return MasterLoss::kSilent;
}

void FollowStandby(const pro::Records& records, const STK_PRO_SPDU_S& spdu) {
  const MasterLoss loss = HasLostMaster(records);
  if (loss == MasterLoss::kNone) return;
  log::NoticeRecord(log::kPro, "Receive standby's SPDU packet. The preterit standby is my new master now.");
  log::Key(": I am not master, and I receive standby's SPDU packet. The preterit standby is my new master now\r\n\r\n");
  g_left_master = records.global->ActiveMasterMac;
  if (loss == MasterLoss::kGone) {
    // The old master's last hellos may still be on their way round the ring. They would now seem another stack's, and
    // a better one, so they are ignored for as long as the new master ignores every hello.
    g_steps_deaf_to_left_master = kStepsDeafAfterTakeOver;
    g_followed_standby = spdu.Ctrl.SrcMac;
    g_first_hello_of_followed_standby = spdu.Ctrl.SerialNumber;
    for (bool& port : g_ports_of_followed_standby) port = false;
    NotePortOfFollowedStandby(spdu);
    g_last_hello_of_left_master = pro::LastHelloSerialOf(g_left_master);
    g_steps_to_return_to_left_master = 0;
  } else {
    // None of the old master's hellos is on its way: any that comes is sent anew, by a master again. It may have taken
    // over too, on losing the standby, and is then the same stack's. Until this member would have reset waiting for
    // it, it goes back to it rather than lose a merge to it.
    g_steps_deaf_to_left_master = 0;
    g_steps_to_return_to_left_master = pro::StepsBeforeLostMasterReset(*records.info);
  }
  AdoptMaster(records, spdu);
  STK_PRO_NotifySRV();
  pro::RecordStandby(*records.global, 0, 0, Mac::Broadcast());
  log::Debug("[INFO][PRO]  : Slave clear info-sync packet serial number after slave switching over.\r\n\r\n");
  records.local->InfoSyncSeriNum = 0;
}

bool MayReturnToLeftMaster(const pro::Records& records, const STK_PRO_SPDU_S& spdu) {
  return g_steps_to_return_to_left_master != 0 && spdu.State == STK_STATE_RUNNING &&
         spdu.Ctrl.SrcMac == g_left_master && !pro::IsMaster() && pub::IsLegalStackId(spdu.StackId) &&
         pro::IsInUse(records.members[spdu.StackId]);
}

// The master that this slave left for the standby, still listed then, runs as master again, and is the better.
void ReturnToLeftMaster(const pro::Records& records, const STK_PRO_SPDU_S& spdu) {
  log::NoticeRecord(log::kPro, "Slave receives SPDU from the master that it left for the standby, and goes back to it.")
      .Debug(log::kInfoPro);
  g_steps_to_return_to_left_master = 0;
  AdoptMaster(records, spdu);
  STK_PRO_NotifySRV();
  pro::RecordStandby(*records.global, 0, 0, Mac::Broadcast());
  // It numbers its lists on from its own count, not from the standby's.
  records.local->InfoSyncSeriNum = 0;
}

// A standby that missed every topology sync of its master while members joined knows those members only from the
// members' list, which carries their module IDs. It records them as a sync would have, so that it can route towards
// them as master; a slot whose IDs it already holds keeps them, and a record without IDs is left alone.
// A leaf that this table still shows on one of those IDs lost it when the member joined, so it is freed, as the master
// frees it when it claims a member's block. A network processor's record holds the IDs of its own numbering, which
// would land in other members' blocks: a sync records those that follow from its stack ID, and so does this.
void RecordModIdsOfListedMembers() {
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.ModId[0] == 0 || vstk::IsArranged(member.StackId)) continue;
    u32 ids[lcm::kUnitModIds];
    lcm::SyncedModIds(member.StackId, member.ModId, ids);
    for (u32 mod : ids) {
      u32 owner = vstk::kModFree;
      if (VSTK_PRO_RequireSlotIDByMODID(mod, &owner) == kOk && vstk::IsLeafSlot(owner)) VSTK_PRO_FreeModIdbySlot(owner);
    }
    log::Debug("[INFO][PRO]  : Take over the listed modid: %d, %d, %d, (StackId %d).\r\n", ids[0], ids[1], ids[2],
               member.StackId);
    VSTK_PRO_RecordModIdbySlot(member.StackId, CountOf(ids), ids);
  }
}

// A member's account of the others is its topology and, apart from it, its records, whose tables are the topology's
// for the members it holds. Both may be late. A standby's topology is the master's last sync: when syncs are lost, it
// lacks a member that has just joined and the links of its neighbours to it. A list that drops a member counted lost
// can be lost on its way while the next topology is not, and the records then go on holding a member that no unit
// stands for. Only each member's own word, its acknowledgement of the new master's list, for which it first refreshes
// a record that misstates its neighbours, is sure. So a standby that loses its master, and a new master until its
// take-over has settled, count lost only the members that no way of links may still reach: a link counts while either
// end names the other and neither end whose word is sure denies it. Those that a way may reach stay listed. The new
// master has every member acknowledge its list afresh; once each that its topology holds has, it hands its link manager
// the listed members that its topology lacks, in the order in which the ways reach them, and again whenever its
// topology or their records have changed, until its topology holds every listed member. Meanwhile the switch of such a
// record can come back under another ID, as one that the operator renumbered does, and be listed under both. Once the
// record that its unit stands for has acknowledged, the other would never be, and the link manager, handed it, would
// rewrite that unit with it: that other record is counted lost at once instead. A member whose acknowledgements never
// arrive would leave the take-over unsettled, and every member next to it listed, for good: the take-over waits for
// them only until it is reported; after that, the word of an end that has not acknowledged no longer carries a link
// alone: the other end must name it too, or be sure.
bool g_take_over_unsettled;
u32 g_settling_steps_left;
bool g_counting_lost_itself;  // while the take-over counts lost what it found unreachable itself

struct Handed {
  bool Done;
  STK_LCM_NBR_INFO_S Table;
};
Handed g_handed[kMaxMembers + 1];
bool g_held_when_handed[kMaxMembers + 1];

constexpr u32 kTopologyReadTries = 10;
constexpr i32 kTopologyReadPause = pub::kMillisecond;

bool Names(const STK_LCM_NBR_INFO_S& table, const Mac& mac) {
  for (u32 index = 0; index < kStackPortCount; ++index) {
    if (table.ExistFlag[index] == 1 && table.NbrMac[index] == mac) return true;
  }
  return false;
}

// The reach of the ways from this member, in the order found; left_out is a member that none leads through.
struct Reach {
  bool Reached[kMaxMembers + 1] = {};
  u32 Order[kMaxMembers] = {};
  u32 Count = 0;
};

// Whose word on a link is sure, beside this member's own; with kAcknowledgedWaitedOut an end that is not sure carries a
// link only with the other end's word.
enum class Sure { kOwnTableOnly, kAcknowledged, kAcknowledgedWaitedOut };

// This member's own table is the link manager's, which its record follows only later.
Reach WaysFrom(const STK_PRO_SWITCH_INFO_S* records, u32 own_id, u32 left_out, Sure whose) {
  Reach reach;
  STK_LCM_NBR_INFO_S own_table = records[own_id].NbrInfo;
  STK_PRO_GetMngNbrInfo(&own_table);
  const auto table_of = [&](const STK_PRO_SWITCH_INFO_S& member) -> const STK_LCM_NBR_INFO_S& {
    return member.StackId == own_id ? own_table : member.NbrInfo;
  };
  const auto sure = [&](const STK_PRO_SWITCH_INFO_S& member) {
    return member.StackId == own_id || (whose != Sure::kOwnTableOnly && member.StkInfoSyncAckFlag == 1);
  };
  const auto may_link = [&](const STK_PRO_SWITCH_INFO_S& one, const STK_PRO_SWITCH_INFO_S& other) {
    const bool one_names = Names(table_of(one), other.Mac);
    const bool other_names = Names(table_of(other), one.Mac);
    const bool carried = whose == Sure::kAcknowledgedWaitedOut
                             ? (one_names && other_names) || (one_names && sure(one)) || (other_names && sure(other))
                             : one_names || other_names;
    return carried && (one_names || !sure(one)) && (other_names || !sure(other));
  };
  if (!pub::IsLegalStackId(own_id)) return reach;
  reach.Reached[own_id] = true;
  reach.Order[reach.Count++] = own_id;
  for (u32 next = 0; next < reach.Count; ++next) {
    const STK_PRO_SWITCH_INFO_S& from = records[reach.Order[next]];
    for (u32 id : MemberIds()) {
      if (reach.Reached[id] || id == left_out || !pro::IsInUse(records[id])) continue;
      if (!may_link(from, records[id])) continue;
      reach.Reached[id] = true;
      reach.Order[reach.Count++] = id;
    }
  }
  return reach;
}

// Whether the unit of a record's MAC stands for another record of that MAC, one that has acknowledged.
bool StandsForAnother(u32 unit_id, const STK_PRO_SWITCH_INFO_S& member, const STK_PRO_SWITCH_INFO_S* records) {
  if (unit_id == member.StackId || !pub::IsLegalStackId(unit_id)) return false;
  const STK_PRO_SWITCH_INFO_S& other = records[unit_id];
  return other.StackId == unit_id && other.Mac == member.Mac && other.StkInfoSyncAckFlag == 1;
}

enum class Settling { kWaiting, kSettled, kUnitsChanging };

// The units are the link thread's, which may rewrite them meanwhile: a reading counts only when they stayed at one
// version throughout.
Settling HandUnheldMembers(lcm::TopoNode* units, bool waited_out) {
  const STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  if (records == nullptr) return Settling::kSettled;
  bool held[kMaxMembers + 1] = {};
  bool listed_again[kMaxMembers + 1] = {};
  bool any_listed_again = false;
  bool any_unheld = false;
  bool acknowledged = true;
  const u32 own_id = STK_PRO_GetLocalStackID();
  const u32 version = lcm::UnitsVersion();
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId == own_id) continue;
    const lcm::TopoNode* unit = STK_TopoGetUnit(&member.Mac, units);
    if (unit == nullptr) {
      any_unheld = true;
    } else if (unit->StackId != member.StackId && member.StkInfoSyncAckFlag != 1) {
      if (StandsForAnother(unit->StackId, member, records)) listed_again[member.StackId] = any_listed_again = true;
      acknowledged = false;
    } else {
      held[member.StackId] = true;
      if (member.StkInfoSyncAckFlag != 1) acknowledged = false;
    }
  }
  if (!lcm::UnitsUnchangedSince(version)) return Settling::kUnitsChanging;
  // A loss has every member acknowledge again, and the rest are handed once they have.
  if (any_listed_again) {
    g_counting_lost_itself = true;
    for (u32 id : MemberIds()) {
      if (listed_again[id]) pro::DeleteAloneUnit(id);
    }
    g_counting_lost_itself = false;
    return Settling::kWaiting;
  }
  if (waited_out) acknowledged = true;
  if (!any_unheld) return acknowledged ? Settling::kSettled : Settling::kWaiting;

  const Reach reach = WaysFrom(records, own_id, 0, waited_out ? Sure::kAcknowledgedWaitedOut : Sure::kAcknowledged);
  u32 unreached[kMaxMembers] = {};
  u32 unreached_count = 0;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId == own_id || held[member.StackId] || reach.Reached[member.StackId]) continue;
    unreached[unreached_count++] = member.StackId;
  }
  g_counting_lost_itself = true;
  for (const u32 id : FirstOf(unreached, unreached_count)) pro::DeleteAloneUnit(id);
  g_counting_lost_itself = false;
  if (!acknowledged) return Settling::kWaiting;
  const bool topology_changed = !std::equal(std::begin(held), std::end(held), std::begin(g_held_when_handed));
  for (const u32 id : FirstOf(reach.Order, reach.Count)) {
    const STK_PRO_SWITCH_INFO_S& member = records[id];
    if (id == own_id || held[id]) continue;
    Handed& handed = g_handed[id];
    if (handed.Done && !topology_changed && std::memcmp(&handed.Table, &member.NbrInfo, sizeof(handed.Table)) == 0) {
      continue;
    }
    handed = {.Done = true, .Table = member.NbrInfo};
    pro::NotifyLinkManagerOf(id);
  }
  std::copy(std::begin(held), std::end(held), std::begin(g_held_when_handed));
  return waited_out ? Settling::kSettled : Settling::kWaiting;
}

}  // namespace

void pro::NoteTakeOverFromLostMaster() { g_taken_over_unannounced = pro::IsMaster(); }

bool pro::HasTakenOverUnannounced() { return g_taken_over_unannounced && pro::IsMaster(); }

void pro::NoteAnnouncedAsMaster() { g_taken_over_unannounced = false; }

void pro::KeepMembersThatMayBeReached(lcm::AloneList& lost) {
  const pro::Records records;
  if (!records) return;
  const u32 master = records.global->ActiveMasterStackId;
  const auto listed = FirstOf(lost.StackId, std::min<u32>(lost.AloneNum, lcm::kAloneListSize));
  const bool losing_master = pro::IsStandby() && pub::IsLegalStackId(master) &&
                             std::ranges::any_of(listed, [master](u32 unit) { return unit == master; });
  const bool settling = pro::IsRunningMaster() && g_take_over_unsettled && !g_counting_lost_itself;
  if (!losing_master && !settling) return;
  const u32 own_id = records.local->StackId;
  const Reach reach = WaysFrom(records.members, own_id, losing_master ? master : 0,
                               settling ? Sure::kAcknowledged : Sure::kOwnTableOnly);
  u32 kept = 0;
  for (const u32 unit : listed) {
    if (unit != own_id && pub::IsLegalStackId(unit) && reach.Reached[unit]) {
      log::Debug("[INFO][PRO]  : Keep alone unit listed, a way may still lead to it. STACKID: %u.\r\n", unit);
      continue;
    }
    lost.StackId[kept++] = unit;
  }
  lost.AloneNum = kept;
}

void pro::SettleTakeOver() {
  if (!g_take_over_unsettled) return;
  lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (!pro::IsRunningMaster() || units == nullptr) {
    g_take_over_unsettled = false;
    return;
  }
  if (g_settling_steps_left > 0) --g_settling_steps_left;
  const bool waited_out = g_settling_steps_left == 0;
  for (u32 tries = 0; tries < kTopologyReadTries; ++tries) {
    if (tries > 0) STK_NanoSleep(kTopologyReadPause);
    switch (HandUnheldMembers(units, waited_out)) {
      case Settling::kWaiting:
        return;
      case Settling::kSettled:
        g_take_over_unsettled = false;
        return;
      case Settling::kUnitsChanging:
        break;
    }
  }
  log::Debug(
      "[INFO][PRO]  : The topology units kept changing while the new master looked for its members in them.\r\n");
}

// The old master's hellos count for this slave when they count for its new master, and not later: counted in this
// member's own steps, which may come up to a step after the new master's, a hello that the new master takes, and loses
// a merge to, would still be ignored here, and this slave, cut off behind a master that then sends nothing, would be
// left alone. So the new master's own hellos end the wait; the steps bound it should they not come. A copy of an
// earlier hello of the new master, numbered below the one followed on, tells nothing. The hello followed on may come
// after the new master's first, lost on the way, and the wait end later than the new master's: an old master's hello
// that the new master has taken, come the way of its hellos, ends it at once.
bool pro::IsDeafToLeftMaster(const STK_PRO_SPDU_S& spdu) {
  if (g_steps_deaf_to_left_master == 0) return false;
  const Mac& sender = spdu.Ctrl.SrcMac;
  if (sender == g_followed_standby) {
    NotePortOfFollowedStandby(spdu);
    const auto hellos_since = static_cast<i32>(spdu.Ctrl.SerialNumber - g_first_hello_of_followed_standby);
    if (hellos_since >= static_cast<i32>(kHellosOfStandbyStillDeaf)) {
      log::Debug("[INFO][PRO]  : Slave takes the preterit master's SPDUs again, as its new master does.\r\n\r\n");
      g_steps_deaf_to_left_master = 0;
    }
    return false;
  }
  if (sender != g_left_master) return false;
  if (!IsTakenOnTheWayOfNewMaster(spdu)) return true;
  log::Debug(
      "[INFO][PRO]  : Slave takes the preterit master's SPDU again, come the way of its new master's. "
      "LastSeriNum: %u, PacketSeriNum: %u.\r\n",
      g_last_hello_of_left_master, spdu.Ctrl.SerialNumber);
  g_steps_deaf_to_left_master = 0;
  return false;
}

void pro::CountDownDeafnessToLeftMaster() {
  if (g_steps_deaf_to_left_master != 0) --g_steps_deaf_to_left_master;
  if (g_steps_to_return_to_left_master != 0) --g_steps_to_return_to_left_master;
  if (g_steps_to_refuse_lists_of_handed_over != 0) --g_steps_to_refuse_lists_of_handed_over;
}

void pro::RememberHandOver(const Mac& old_master) {
  g_handed_over_by = old_master;
  g_steps_to_refuse_lists_of_handed_over = kStepsDeafAfterTakeOver;
  g_last_hello_of_handed_over = pro::LastHelloSerialOf(old_master);
}

// The stack was handed back to the old master while this slave missed that degrade: the master it followed has fallen
// silent, and the old master's hellos are numbered past any that it sent before. Its lists are new from here on, and
// it is this member's master again, with the one that this member followed as its standby, as the degrade would have
// made them. The list that would show it so may never come: a master that takes the stack straight back can find
// every member marked as having acknowledged the list that it sent before it handed the stack over, and sends none;
// and the master that this member counts, standby now, sends no hellos, so that it would follow the old master only
// once it had counted that one lost.
void pro::NoteHelloOfHandedOverMaster(const STK_PRO_SPDU_S& spdu) {
  const pro::Records records;
  if (!records || g_steps_to_refuse_lists_of_handed_over == 0 || spdu.Ctrl.SrcMac != g_handed_over_by) return;
  const u32 last = g_last_hello_of_handed_over;
  const u32 serial = spdu.Ctrl.SerialNumber;
  if (spdu.State != STK_STATE_RUNNING || !IsSentSinceLeft(serial, last)) return;
  if (records.info->SpduLostCount < kStepsOfSilentNewMaster) return;
  log::Debug(
      "[INFO][PRO]  : Slave hears the master that handed the stack over as master again and takes its lists. "
      "LastSeriNum: %u, PacketSeriNum: %u.\r\n",
      last, serial);
  g_steps_to_refuse_lists_of_handed_over = 0;
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (!pro::IsSlave() || spdu.Ctrl.SrcMac != global.StandbyMasterMac || spdu.Ctrl.SrcMac != spdu.Mac) return;
  const u32 followed_id = global.ActiveMasterStackId;
  const u32 followed_slot = global.ActiveSlotId;
  const Mac followed = global.ActiveMasterMac;
  pro::FollowMasterOfMissedHandOver(spdu.Mac, spdu.StackId, spdu.LocalSlot);
  pro::RecordStandby(global, followed_id, followed_slot, followed);
}

// The old master is standby now and sends no lists until it takes the stack back, which it does only once this
// member's master is lost; till then this member ignores its hellos too.
bool pro::IsLateListOfHandedOverMaster(const Mac& sender) {
  const pro::Records records;
  if (!records || g_steps_to_refuse_lists_of_handed_over == 0 || sender != g_handed_over_by) return false;
  if (sender == records.global->ActiveMasterMac || sender != records.global->StandbyMasterMac) return false;
  const u32 master_id = records.global->ActiveMasterStackId;
  return pub::IsLegalStackId(master_id) && pro::IsInUse(records.members[master_id]) &&
         !pro::HasCountedMasterLost(*records.info);
}

void pro::LogRoleChange(u32 old_role, u32 new_role) {
  if (STK_IsBoardSlave() == 1) return;
  char member_id[8];
  log::FormatTo(member_id, "%u", STK_PRO_GetLocalStackID());
  pub::UserLog(pub::kUserLog, pub::kLogCompeteResult, "[%s][%s][%s]", member_id, STK_PRO_GetStackRoleName(old_role),
               STK_PRO_GetStackRoleName(new_role));
}

u32 STK_PRO_SMMasterChange(STK_CTRL_WORD_S* spdu) {
  const auto* sender = ViewPacket<STK_PRO_SPDU_S>(spdu);
  const pro::Records records;
  if (sender == nullptr || !records) return 0;
  if (sender->State < STK_STATE_ELECTING || sender->State > STK_STATE_RUNNING) return records.local->State;

  if (sender->State == STK_STATE_RUNNING && spdu->SrcMac == records.global->StandbyMasterMac) {
    if (pro::IsMaster()) {
      CompeteWithStandby(*records.global, *sender);
    } else {
      FollowStandby(records, *sender);
    }
    return records.local->State;
  }
  if (records.local->State == STK_STATE_ELECTING) return BecomeSlave(records, *sender);
  if (sender->State == STK_STATE_ELECTING) return records.local->State;
  if (MayReturnToLeftMaster(records, *sender)) {
    ReturnToLeftMaster(records, *sender);
    return records.local->State;
  }
  if (RunsOwnPackage(*sender, *records.local) &&
      pro::ElectAgainOnLossOfUnheldMaster(pro::MasterGone::kAnotherMasterHeard)) {
    return BecomeSlave(records, *sender);
  }
  return LoseMerge(*sender);
}

STK_ERRCODE STK_PRO_RecvSPDUFromStandbyFurtherPro(const STK_CTRL_WORD_S* spdu) {
  const auto* standby = ViewPacket<STK_PRO_SPDU_S>(spdu);
  if (standby == nullptr) return kProNullArgument;
  const lcm::DelAlonePayload lost{standby->StackId, standby->Mac};
  if (const STK_ERRCODE rc = STK_PRO_NoticeNbrLostToLCM(&lost); rc == kOk) {
    log::Debug("[INFO][PRO]  : Succeeded in notifying LCM to delete alone unit. StackId = %u\r\n", standby->StackId);
  } else {
    log::Debug("[ERR][PRO]   : Failed to notify LCM to delete alone unit. ErrorCode = %u\r\n", rc);
  }
  if (const STK_ERRCODE rc = pro::DeleteAloneUnit(standby->StackId); rc == kOk) {
    log::Debug("[INFO][PRO]  : Succeeded in deleting alone unit. StackId = %u\r\n", standby->StackId);
  } else {
    log::Debug("[ERR][PRO]   : Failed to delete alone unit. ErrorCode = %u\r\n", rc);
  }
  return kOk;
}

void STK_PRO_ChangeToActiveMaster() {
  const pro::Records records;
  if (!records) return;
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  STK_SetStackRoleLock(1);
  g_taken_over_unannounced = false;
  const bool takes_running_stack =
      records.local->LocalRole != STK_ROLE_MASTER && records.local->State == STK_STATE_RUNNING;
  if (records.local->LocalRole != STK_ROLE_MASTER && STK_IsBoardSlave() != 1) {
    STK_PRO_SetChangeToMasterCnt(pro::kTakeOverReportDelay);
  }
  // The link thread acts on found links as master once it sees the role.
  lcm::ForgetTakenLinks();
  pro::SetOwnRole(STK_ROLE_MASTER);

  const u32 old_master_id = global.ActiveMasterStackId;
  if (old_master_id != 0) pro::RememberPreviousMaster(global);
  log::Debug(
      "[INFO][PRO]  : The pre active stack info(stackid: %d, slotid: %d, MAC:0x%x-0x%x-0x%x-0x%x-0x%x-0x%x).\r\n",
      global.PreActiveMasterStackId, global.PreActiveSlotId, global.PreActiveMasterMac);
  records.info->LoseMasterStackId = old_master_id;
  pro::DescribeSelfAsMaster(global, *records.local);
  pro::ListOnlyRecordedMembers();
  RecordModIdsOfListedMembers();
  STK_PRO_ClearStandByInfo();
  // The acknowledgements of a designation belong to the master that sent it. One that was master before, handed the
  // stack over and is master again would otherwise find every member acknowledged and designate no standby.
  records.local->StandbyDesignateAckFlag = 0;

  if (STK_PRO_IsISSU() == 0) VSTK_PRO_NotifyChangeToMasterToLinkedRemote();
  STK_PRO_SetBatchBackupFinish(0);
  // The link thread's reports waiting for a master's acknowledgement: it forgets them behind what it was posted before.
  pro::AskLinkManagerToClearNbrInfoAcks();
  log::NoticeRecord(log::kPro, "Set master role to active master.");
  if (global.ActiveMasterStackId != old_master_id) {
    log::NoticeRecord(log::kPro, "The standby changes to master.");
    STK_SetStackRoleByModule(kModulePro);
    STK_PRO_MemberLeave();
  }
  cfg::WriteRow(cfg::kRowPreActiveStackId, old_master_id);
  STK_PRO_NotifyMngChange2Master(pro::kNoticeChangedToMaster);
  STK_PRO_NotifyMngToLightLed(pro::kNoticeMasterLed);
  STK_PRO_NotifySlaveToMaster();
  if (takes_running_stack) {
    SKT_PRO_ClearStkInfoSynFlag();
    g_take_over_unsettled = true;
    g_settling_steps_left = pro::kTakeOverReportDelay;
    for (Handed& handed : g_handed) handed = {};
    for (bool& held : g_held_when_handed) held = false;
  }

  // The old master's SPDUs may still be on their way.
  STK_ClearMessageQueue(records.task->HeartbeatQueId);
  records.info->SPDUNoProcCount = kStepsDeafAfterTakeOver;
  records.info->SpduLostCount = 0;
  STK_SetStackRoleLock(0);
  VSTK_PRO_SetAllActiveRemoteSlotPresent();

  upg::ForgetBackupToStandby();
  if (STK_IsLCDirectLinkType() != 1) STK_UPG_ChangeToMasterCheck();
}

}  // namespace swarm
