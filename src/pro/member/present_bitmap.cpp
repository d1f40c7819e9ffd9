#include "pro/member/present_bitmap.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/shared_count.h"
#include "pro/election/standby.h"
#include "pro/member/info_report.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/reboot.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "vstk/parent/protocol/present_state.h"

namespace swarm {
namespace {

constexpr u32 kMaxMissingMasterLines = 5;
constexpr u32 kMissingStepsBeforeReset = 50;

u32 g_present;
// The present bitmap for dual-active detection, which the host reads. It follows the changes of g_present bit by bit
// (TakePresent), so that the other parent that a parent's topology deleted alone (its thread posts the deletion here)
// stays absent until the members' bitmap itself changes that parent's bit: the master's does so once it deletes it.
u32 g_dad_present;
u32 g_missing_master_lines;
u32 g_last_serial;

// A slave that its master has counted lost, while it still hears the master, reports itself again as a joining member
// does, and the master takes it back. A standby so lost first steps down to slave: the master has forgotten it as its
// standby, takes it back as a slave and names its standby again. It waits for a few of the master's hellos to leave it
// out, and then reports at every other one, so that a report that the master has just taken is not followed by a second
// before the master's next hello can list the member. From the first hello that leaves it out the master has the full
// 50 steps to take it back; before, the member may have heard nothing for a while. It is taken back so a few times in a
// row at most: a master that counts it lost again as soon as it takes it, and does so over and over, sees the member
// restart as before. Each hello counts once, whichever stack port brought it. The steps of the row are those in which
// the member heard the master: while none of its hellos came for longer than a few lost ones explain, the member's
// reports could not reach the master either, and such a silence counts as a single step. Only the first silence of a
// row does: a member that hears its master only now and then, and has reported itself after that silence, counts the
// rest in full, or a master that has lost it for good would see it restart only after 50 such silences.
// Nor are the steps of the row those in which the master's hellos reached the member only through a neighbour that is
// still joining: such a neighbour passes on the master's hellos but none of the member's reports, so the master could
// not take the member back in them either. A hello that comes over the other port through a running neighbour too
// counts in full. A joiner may collect for long before the master gives it its ID, so twice as many such steps as
// the row itself has are passed over at most, and a member that its master has lost for good still restarts when
// that neighbour never joins.
constexpr u32 kUnlistedHellosBeforeReport = 3;
constexpr u32 kMaxTakesBackInARow = 3;
constexpr u32 kListedHellosToEndARow = 50;
constexpr u32 kMostStepsBetweenHellos = 5;
constexpr u32 kMostStepsBehindAJoiner = 2 * kMissingStepsBeforeReset;

struct Unlisted {
  u32 master;  // whose hellos they are
  u32 last_serial;
  u32 steps_at_last;  // the member's count of steps without its bit at the last of them
  u32 hellos;         // of the master, in a row, that leave this member out
  bool reported_at_last;
  bool reported;
  bool passed_over_silence;
  bool behind_joiner;        // the last of them came only through a neighbour that is still joining
  u32 steps_had;             // the member's count before that hello passed over its steps
  u32 steps_behind_joiners;  // passed over so in this row
};
Unlisted g_unlisted;
u32 g_takes_back;  // losses in a row that the member has reported itself through
u32 g_listed_hellos;

// A member takes a neighbour's loss into a topology of its own, which can be older than its master's, as when it was
// cut off from the master while a link came back: it then counts members lost that the master still reaches, and drops
// their records. The master has lost nobody, sends no new members' list, and the member would go on without them. The
// master's hellos still list them: a member that finds members listed there that it holds no record of refreshes itself
// to the master, which sends a member that refreshes its list again. It waits for a few hellos in a row that list
// the same members without their records, as the list that follows a new member's registration can come a step after
// the first hello that lists it: while members join one after another, each hello may list a newer one than the list
// before it brought, and none of those is missing for long. It refreshes again only now and then while the list does
// not come.
constexpr u32 kUnrecordedHellosBeforeRefresh = 5;
constexpr u32 kHellosBetweenRefreshes = 10;
u32 g_unrecorded_hellos;
u32 g_still_unrecorded;  // listed without a record in each hello of that row

// Set by a current members' list of the master that records this member's ID under another MAC.
struct IdGivenAway {
  u32 master;
  u32 own_id;
};
IdGivenAway g_id_given_away;

bool Lists(u32 bitmap, u32 stack_id) { return (bitmap & pro::MemberBit(stack_id)) != 0; }

bool IsOwnIdGivenAway(u32 master_id, u32 own_id) {
  return g_id_given_away.own_id != 0 && g_id_given_away.master == master_id && g_id_given_away.own_id == own_id;
}

u32 With(u32 bitmap, u32 stack_id, u32 present) {
  return present != 0 ? bitmap | pro::MemberBit(stack_id) : bitmap & ~pro::MemberBit(stack_id);
}

void LogChange(u32 old_bitmap, u32 new_bitmap) {
  if (old_bitmap == new_bitmap) return;
  STK_PRO_DumpWordByBit(old_bitmap);
  STK_PRO_DumpWordByBit(new_bitmap);
}

void HandleBeingMissing(u32 bitmap, u32 own_id, u32 steps, u32 serial) {
  if (steps < kMissingStepsBeforeReset) {
    log::Debug(
        "[INFO][PRO]  : PresentDevBitmap Check Failed:I(%u) am not in the PresentDevBitmapam(0x%x)(NotPresentCnt:%u, "
        "SPDU-SeriNum:%u).\r\n",
        own_id, bitmap, steps, serial);
    return;
  }
  log::DebugAndKey(
      "[INFO][PRO]  : PresentDevBitmap Check Failed:I(%u) am not in the PresentDevBitmapam(0x%x) for 50 times, which "
      "means Master has lost me. I need to reboot as STK_COMMUNICATION_FAULT\r\n\r\n",
      own_id, bitmap);
  STK_MemberReset(kRebootMasterCommFault);
}

bool MayReportAgain() { return (pro::IsSlave() || pro::IsStandby()) && STK_IsBoardSlave() != 1; }

void PassOverSilence(STK_PRO_PRO_INFO_S& info) {
  if (g_unlisted.hellos > 1 && !g_unlisted.passed_over_silence &&
      info.SPDUBitMapCount > g_unlisted.steps_at_last + kMostStepsBetweenHellos) {
    log::Debug(
        "[INFO][PRO]  : Slave heard no hello of its master for %u steps, which the master could not take it back "
        "in.\r\n",
        info.SPDUBitMapCount - g_unlisted.steps_at_last);
    info.SPDUBitMapCount = g_unlisted.steps_at_last + 1;
    g_unlisted.passed_over_silence = true;
  }
  g_unlisted.steps_at_last = info.SPDUBitMapCount;
}

// A neighbour that is electing or collecting relays the master's hellos but no member's reports; one that runs relays
// both. Of a port with no neighbour known, or of no port named, nothing is assumed.
bool ComesThroughAJoiner(u32 stack_port) {
  if (!IsStackPortId(stack_port)) return false;
  STK_LCM_NBR_INFO_S neighbours{};
  if (STK_PRO_GetMngNbrInfo(&neighbours) != kOk) return false;
  const u32 index = stack_port - 1;
  if (neighbours.ExistFlag[index] != 1) return false;
  const u32 state = neighbours.NbrState[index];
  return state == STK_STATE_ELECTING || state == STK_STATE_COLLECTING;
}

void PassOverStepsBehindAJoiner(STK_PRO_PRO_INFO_S& info, u32 steps_before, u32 stack_port) {
  g_unlisted.behind_joiner = false;
  if (g_unlisted.hellos <= 1 || info.SPDUBitMapCount <= steps_before || !ComesThroughAJoiner(stack_port)) return;
  const u32 steps = info.SPDUBitMapCount - steps_before;
  if (g_unlisted.steps_behind_joiners + steps > kMostStepsBehindAJoiner) return;
  if (g_unlisted.steps_behind_joiners == 0) {
    log::Debug(
        "[INFO][PRO]  : Slave hears its master only through a neighbor that is still joining, which passes on none "
        "of its reports: the master could not take it back in those steps.\r\n");
  }
  g_unlisted.steps_behind_joiners += steps;
  g_unlisted.behind_joiner = true;
  g_unlisted.steps_had = info.SPDUBitMapCount;
  info.SPDUBitMapCount = steps_before;
  g_unlisted.steps_at_last = steps_before;
}

// The copy of that hello from the other side came through a running neighbour: the master could take the member
// back in the steps before it after all.
void CountStepsAfterAll(STK_PRO_PRO_INFO_S& info, u32 stack_port) {
  if (!g_unlisted.behind_joiner || !IsStackPortId(stack_port) || ComesThroughAJoiner(stack_port)) return;
  const u32 passed_over = g_unlisted.steps_had - g_unlisted.steps_at_last;
  g_unlisted.steps_behind_joiners -= passed_over;
  info.SPDUBitMapCount += passed_over;
  g_unlisted.steps_at_last += passed_over;
  g_unlisted.behind_joiner = false;
}

void CountUnlistedHello(u32 serial, u32 master_id, u32 stack_port, STK_PRO_PRO_INFO_S& info) {
  // A row is one master's. A master that this member has just followed, as a standby that took over while the member
  // heard neither, has had no chance yet to take it back, whatever the master before it left out. The loss is still
  // the one that the member has reported, as no hello has listed it since: its reports to the new master count no
  // other loss of those in a row.
  if (g_unlisted.hellos != 0 && master_id != g_unlisted.master) {
    const bool reported = g_unlisted.reported;
    g_unlisted = {};
    g_unlisted.reported = reported;
  }
  if (g_unlisted.hellos != 0 && serial == g_unlisted.last_serial) {
    CountStepsAfterAll(info, stack_port);
    return;
  }
  g_unlisted.master = master_id;
  g_unlisted.last_serial = serial;
  g_listed_hellos = 0;
  // The cap refuses a further loss, not the reports of the last one that it let through.
  if (!MayReportAgain() || (g_takes_back >= kMaxTakesBackInARow && !g_unlisted.reported)) return;
  if (++g_unlisted.hellos == 1) info.SPDUBitMapCount = 0;
  const u32 steps_before = g_unlisted.steps_at_last;
  PassOverSilence(info);
  PassOverStepsBehindAJoiner(info, steps_before, stack_port);
  // Once the reset is due the member reports nothing more: the master should not take back a member that restarts.
  if (g_unlisted.hellos < kUnlistedHellosBeforeReport || info.SPDUBitMapCount >= kMissingStepsBeforeReset) return;
  if (g_unlisted.reported_at_last) {
    log::Debug("[INFO][PRO]  : Slave reported itself again at the master's last hello and waits for the next.\r\n");
    g_unlisted.reported_at_last = false;
    return;
  }
  if (pro::IsStandby() && pro::StepDownAsLost() != kOk) return;
  if (pro::ReportAgainAsJoining() != kOk) return;
  g_unlisted.reported_at_last = true;
  if (!g_unlisted.reported) ++g_takes_back;
  g_unlisted.reported = true;
}

u32 UnrecordedMembers(u32 bitmap, const pro::Records& records) {
  u32 recorded = pro::MemberBit(records.local->StackId);
  for (u32 id : MemberIds()) {
    if (pro::IsInUse(records.members[id])) recorded |= pro::MemberBit(records.members[id].StackId);
  }
  return bitmap & ~recorded;
}

void AskForUnrecordedMembers(u32 bitmap, const pro::Records& records) {
  const u32 unrecorded = UnrecordedMembers(bitmap, records);
  if (unrecorded == 0 || !MayReportAgain()) {
    g_unrecorded_hellos = 0;
    return;
  }
  const u32 still = g_unrecorded_hellos == 0 ? unrecorded : g_still_unrecorded & unrecorded;
  g_still_unrecorded = still != 0 ? still : unrecorded;
  if (still == 0) g_unrecorded_hellos = 0;
  const u32 hellos = ++g_unrecorded_hellos;
  if (hellos < kUnrecordedHellosBeforeRefresh ||
      (hellos - kUnrecordedHellosBeforeRefresh) % kHellosBetweenRefreshes != 0)
    return;
  pro::AskForMembersList(g_still_unrecorded);
}

void CountListedHello() {
  g_unlisted = {};
  if (g_takes_back != 0 && ++g_listed_hellos >= kListedHellosToEndARow) {
    g_takes_back = 0;
    g_listed_hellos = 0;
  }
}

void TakePresent(u32 bitmap) {
  const u32 changed = g_present ^ bitmap;
  g_present = bitmap;
  StoreShared(g_dad_present, (g_dad_present & ~changed) | (bitmap & changed));
}

}  // namespace

STK_ERRCODE STK_PRO_InitPresentDevBitmap(u32 own_id) {
  if (!pub::IsLegalStackId(own_id)) {
    if (vstk::IsLeafMode(vstk::SwitchMode())) return kOk;
    log::Debug("[ERR][PRO]   : Invalid stack id %u when init present dev bitmap.\r\n\r\n", own_id);
    return kBadParameter;
  }
  g_present = pro::MemberBit(own_id);
  StoreShared(g_dad_present, g_present);
  return kOk;
}

STK_ERRCODE STK_PRO_SetPresentDevBitmap(u32 stack_id, u32 present) {
  if (!pub::IsLegalStackId(stack_id)) {
    log::FailureRecord(log::kPro, kProBadParameter, "Invalid stack ID. StackID: %u.", stack_id);
    return kFailed;
  }
  if (present > 1) {
    log::FailureRecord(log::kPro, kProBadParameter, "Invalid present state. STATE: %lu.", present);
    return kFailed;
  }
  g_present = With(g_present, stack_id, present);
  return STK_PRO_SetDadPresentBitmap(stack_id, present);
}

STK_ERRCODE STK_PRO_SetDadPresentBitmap(u32 stack_id, u32 present) {
  if (!pub::IsLegalStackId(stack_id) || present > 1) return kFailed;
  StoreShared(g_dad_present, With(g_dad_present, stack_id, present));
  return kOk;
}

u32 STK_PRO_GetPresentDevBitmap() { return g_present; }

u32 STK_PRO_IsInPresentDevBitmap(u32 slot) {
  if (slot == 0) log::FailureRecord(log::kPro, kProBadParameter, "Invalid stack ID. STACKID: %u.", slot);
  if (IsMemberId(slot)) return Lists(vstk::IsFabricEnabled() ? g_dad_present : g_present, slot);
  u32 present = 0;
  return vstk::IsLeafSlot(slot) && VSTK_PRPRO_GetRMPresentStateForDad(slot, &present) == kOk ? present : 0;
}

STK_ERRCODE STK_PRO_RefreshPresentDevBitmap(const STK_PRO_SWITCH_INFO_S* members) {
  if (members == nullptr) return kNullArgument;
  if (!pro::IsStandby() && STK_IsBoardSlave() != 1) return kOk;
  u32 bitmap = 0;
  for (const STK_PRO_SWITCH_INFO_S& member : Entries<const STK_PRO_SWITCH_INFO_S>{members, kMaxMembers}) {
    if (pro::IsInUse(member)) bitmap |= pro::MemberBit(member.StackId);
  }
  LogChange(g_present, bitmap);
  TakePresent(bitmap);
  return kOk;
}

STK_ERRCODE STK_PRO_CheckPresentDevBitmap(u32 bitmap, u32 master_id, u32 own_id, u32 serial) {
  return pro::CheckPresentDevBitmapOfHello(bitmap, master_id, own_id, serial, 0);
}

STK_ERRCODE pro::CheckPresentDevBitmapOfHello(u32 bitmap, u32 master_id, u32 own_id, u32 serial, u32 stack_port) {
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (pro::IsMaster()) return kOk;
  if (records.local->State != STK_STATE_RUNNING || records.local->Assigned != 1) {
    records.info->SPDUBitMapCount = 0;
    g_unlisted = {};
    g_unrecorded_hellos = 0;
    return kFailed;
  }
  if (!pub::IsLegalStackId(master_id) || !pub::IsLegalStackId(own_id)) {
    log::Debug(
        "[INFO][PRO]  : Invalid Master StackID or LocalStackID, can not further process(StackID=%u, "
        "LocalStackID=%u).\r\n",
        master_id, own_id);
    return kFailed;
  }
  if (!Lists(bitmap, master_id)) {
    if (g_missing_master_lines < kMaxMissingMasterLines) {
      log::Debug("[INFO][PRO]  : My master is not in the PresentDevBitmap, do not process(master=%u, Bitmap=0x%x).\r\n",
                 master_id, bitmap);
      ++g_missing_master_lines;
    }
    return kFailed;
  }
  g_missing_master_lines = 0;
  if (serial == g_last_serial) return kOk;  // the copy from the other side of the ring
  if (!Lists(bitmap, own_id) || IsOwnIdGivenAway(master_id, own_id)) {
    CountUnlistedHello(serial, master_id, stack_port, *records.info);
    HandleBeingMissing(bitmap, own_id, records.info->SPDUBitMapCount, serial);
    return kFailed;
  }
  CountListedHello();
  AskForUnrecordedMembers(bitmap, records);
  records.info->SPDUBitMapCount = 0;
  if (bitmap != g_present) {
    LogChange(g_present, bitmap);
    TakePresent(bitmap);
  }
  g_last_serial = serial;
  return kOk;
}

void STK_PRO_DumpWordByBit(u32 word) {
  const auto bit = [word](u32 index) { return word >> index & 1; };
  log::Debug("[INFO][PRO]  : (BitMap=%u%u%u%u, %u%u%u%u, %u%u%u%u, %u%u%u%u)\r\n", bit(15), bit(14), bit(13), bit(12),
             bit(11), bit(10), bit(9), bit(8), bit(7), bit(6), bit(5), bit(4), bit(3), bit(2), bit(1), bit(0));
}

u32 STK_PRO_CheckIfCollectFinished() {
  const STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  if (records == nullptr) return 0;
  for (u32 id = 0; id < pro::kRecordCount; ++id) {
    const STK_LCM_NBR_INFO_S& neighbours = records[id].NbrInfo;
    for (u32 i = 0; i < kStackPortCount; ++i) {
      if (neighbours.ExistFlag[i] != 1 || pub::IsLegalStackId(neighbours.NbrStackId[i])) continue;
      log::DebugAndKey("[INFO][PRO]  : The Device[%d] has not reported Stk info yet.\r\n\r\n",
                       neighbours.NbrStackId[i]);
      return 0;
    }
  }
  log::DebugAndKey("[INFO][PRO]  : All Devices have  reported Stk info yet.\r\n\r\n");
  return 1;
}

// A standby or a slave takes the bitmap of its master's hellos, which may list members whose records no sync has
// brought it. As master it must list only the members that it counts: one that it lists but cannot count finds itself
// in every hello and never learns that it must join again.
void pro::ListOnlyRecordedMembers() {
  const STK_PRO_SWITCH_INFO_S* local = LocalRecord();
  if (local == nullptr) return;
  u32 recorded = MemberBit(local->StackId);
  for (const STK_PRO_SWITCH_INFO_S& member : Members()) recorded |= MemberBit(member.StackId);
  const u32 unrecorded = g_present & ~recorded;
  if (unrecorded == 0) return;
  log::Debug("[INFO][PRO]  : Master drops the members that it has no record of from the PresentDevBitmap(0x%x).\r\n",
             unrecorded);
  LogChange(g_present, g_present & recorded);
  for (u32 id : MemberIds()) {
    if (Lists(unrecorded, id)) STK_PRO_SetPresentDevBitmap(id, 0);
  }
}

void pro::NoteOwnIdGivenToAnother(u32 master_id, u32 own_id) {
  if (IsOwnIdGivenAway(master_id, own_id)) return;
  log::Debug(
      "[INFO][PRO]  : The master(%u) has given my stack ID(%u) to another device: its hellos do not list me.\r\n",
      master_id, own_id);
  g_id_given_away = {master_id, own_id};
}

void pro::ForgetOwnIdGivenToAnother() { g_id_given_away = {}; }

}  // namespace swarm
