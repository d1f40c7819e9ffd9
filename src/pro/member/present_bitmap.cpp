#include "pro/member/present_bitmap.h"

#include <algorithm>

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

// A member that its master has counted lost, while it still hears the master, reports itself again as a joining
// member does, and the master takes it back. A standby so lost first steps down to slave: the master has forgotten it
// as its standby, takes it back as a slave and names its standby again. One rule decides how long it waits for that:
//
//   From the first of the master's hellos that leaves it out, the member counts the steps in which the master could
//   have taken it back: up to each further such hello the steps since the one before, but at most 5, as a longer
//   silence passed neither the master's hellos nor the member's reports, and none up to one that came only through a
//   neighbour still joining, or left out of the master's hellos as well, which passes on none of its reports. It
//   reports itself at the third such hello and at every other one after, and restarts once 50 are counted, or 150 steps
//   after the first, whichever comes first. The same master takes it back so three times within 150 of its hellos at
//   most: a member that may not report itself, by that or as it cannot, restarts 50 steps after the master last listed
//   it.
//
// Hellos are told apart by their serial numbers and count once, whichever stack port brought them; a copy that comes
// through a running neighbour counts the steps that an earlier copy through a joiner could not. A master that the
// member has just followed, as a standby that took over while the member heard neither, starts the count afresh, and so
// its take-backs. One loss is counted once: it ends at the first hello that lists the member after a list or an
// assignment of the master has held it again, so a hello that lists its ID for a newcomer ends the row of hellos but
// not the loss, and a hello that has not yet caught up with the list does not start another. The first report of a loss
// forgets the serial numbers of the master's lists and topologies that the member has taken, as a master that restarted
// unnoticed numbers them afresh; the later reports keep them, so that a late copy of an older list is refused.
constexpr u32 kUnlistedHellosBeforeReport = 3;
constexpr u32 kMostStepsBetweenHellos = 5;
constexpr u32 kMostStepsOfARow = 3 * kMissingStepsBeforeReset;
constexpr u32 kMostTakesBack = 3;
constexpr u32 kHellosOfTheTakesBack = kMostStepsOfARow;

// The master's hellos in a row that leave this member out.
struct Row {
  u32 master;
  u32 last_serial;
  u32 hellos;
  u32 steps;          // in which the master could have taken the member back
  u32 steps_at_last;  // the member's count of steps since it was last listed, at the master's last hello
  u32 held_steps;     // that hello came only through a joiner, and these were not counted for it
  bool reported_at_last;
};
Row g_row;

// The losses that one master has taken this member back from.
struct TakesBack {
  u32 master;
  u32 serials[kMostTakesBack];  // of the master's hellos at the first report of each, the oldest first
  u32 count;
  bool in_loss;  // reported itself, and not yet listed by a hello since a list or assignment of the master held it
  bool held;     // a list or assignment has held it in that loss
};
TakesBack g_takes_back;

// A member takes a neighbour's loss into a topology of its own, which can be older than its master's, as when it was
// cut off from the master while a link came back: it then counts members lost that the master still reaches, and drops
// their records. The master has lost nobody, sends no new members' list, and the member would go on without them. The
// master's hellos still list them: a member that finds members listed there that it holds no record of refreshes itself
// to the master, which sends a member that refreshes its list again. It waits for a few hellos in a row that list
// the same members without their records, as the list that follows a new member's registration can come a step after
// the first hello that lists it: while members join one after another, each hello may list a newer one than the list
// before it brought, and none of those is missing for long. It refreshes again only now and then while the list does
// not come: three times a few hellos apart, and then once a minute, as a refresh or its list may be lost every time
// for a while, and a master of the release before answers no refresh with a list.
constexpr u32 kUnrecordedHellosBeforeRefresh = 5;
constexpr u32 kHellosBetweenRefreshes = 10;
constexpr u32 kQuickRefreshes = 3;
constexpr u32 kHellosBetweenLateRefreshes = 60;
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

void HandleBeingMissing(u32 bitmap, u32 own_id, bool reset_due, u32 steps, u32 serial) {
  if (!reset_due) {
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

// A neighbour that is electing or collecting relays the master's hellos but no member's reports; one that runs relays
// both, but one that the master's hellos leave out as well is, like this member, no part of the master's stack just
// now, and may reach the master only through such a joiner further on. Of a port with no neighbour known, or of no
// port named, nothing is assumed.
bool ComesPastTheStack(u32 stack_port, u32 bitmap) {
  if (!IsStackPortId(stack_port)) return false;
  STK_LCM_NBR_INFO_S neighbours{};
  if (STK_PRO_GetMngNbrInfo(&neighbours) != kOk) return false;
  const u32 index = stack_port - 1;
  if (neighbours.ExistFlag[index] != 1) return false;
  const u32 state = neighbours.NbrState[index];
  if (state == STK_STATE_ELECTING || state == STK_STATE_COLLECTING) return true;
  const u32 neighbour = neighbours.NbrStackId[index];
  return IsMemberId(neighbour) && !Lists(bitmap, neighbour);
}

// The take-backs of the master within its hellos up to the one of that serial number. A late copy of an older hello
// comes before them and keeps them: its distance is counted the other way round, as the numbers wrap.
u32 RecentTakesBack(u32 serial) {
  u32 kept = 0;
  for (u32 i = 0; i < g_takes_back.count; ++i) {
    const u32 taken = g_takes_back.serials[i];
    if (serial - taken < kHellosOfTheTakesBack || taken - serial < kHellosOfTheTakesBack)
      g_takes_back.serials[kept++] = taken;
  }
  g_takes_back.count = kept;
  return kept;
}

// Whether the member reports itself to that master in this loss: a further loss only while the master has taken it
// back fewer than three times within its last 150 hellos.
bool MayReportTo(u32 master_id, u32 serial) {
  if (!MayReportAgain()) return false;
  if (g_takes_back.master != master_id) g_takes_back = {.master = master_id};
  return g_takes_back.in_loss || RecentTakesBack(serial) < kMostTakesBack;
}

// Counts a copy of a hello that leaves the member out into the row; `row_steps` is the member's count of the steps
// since the master last listed it, or since the first hello of the row for a member that reports itself. True for the
// first copy of a hello.
bool CountUnlistedHello(u32 serial, u32 master_id, u32 stack_port, u32 bitmap, bool reports, u32& row_steps) {
  if (master_id != g_row.master) {
    g_row = {.master = master_id};
    row_steps = 0;
  }
  const bool through_joiner = ComesPastTheStack(stack_port, bitmap);
  if (g_row.hellos != 0 && serial == g_row.last_serial) {
    if (g_row.held_steps != 0 && !through_joiner) {
      g_row.steps += g_row.held_steps;
      g_row.held_steps = 0;
    }
    return false;
  }
  if (g_row.hellos == 0 && reports) row_steps = 0;  // the master dropped it since its last hello
  const u32 since_last = std::min(row_steps - g_row.steps_at_last, kMostStepsBetweenHellos);
  const bool held_before = g_row.held_steps != 0;
  g_row.held_steps = 0;
  if (!through_joiner) {
    g_row.steps += since_last;
  } else if (since_last != 0) {
    if (!held_before)
      log::Debug(
          "[INFO][PRO]  : Slave hears its master only through a neighbor that is still joining or left out as well, "
          "which passes on none of its reports: the master could not take it back in those steps.\r\n");
    g_row.held_steps = since_last;
  }
  g_row.steps_at_last = row_steps;
  g_row.last_serial = serial;
  ++g_row.hellos;
  return true;
}

void ReportItselfAgain(u32 serial) {
  if (g_row.hellos < kUnlistedHellosBeforeReport) return;
  if (g_row.reported_at_last) {
    log::Debug("[INFO][PRO]  : Slave reported itself again at the master's last hello and waits for the next.\r\n");
    g_row.reported_at_last = false;
    return;
  }
  const bool new_loss = !g_takes_back.in_loss;
  if (pro::IsStandby() && pro::StepDownAsLost() != kOk) return;
  if (pro::ReportAgainAsJoining(new_loss) != kOk) return;
  g_row.reported_at_last = true;
  if (!new_loss) return;
  g_takes_back.serials[g_takes_back.count++] = serial;
  g_takes_back.in_loss = true;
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
  if (hellos < kUnrecordedHellosBeforeRefresh) return;
  const u32 since_first = hellos - kUnrecordedHellosBeforeRefresh;
  constexpr u32 kLastQuick = kHellosBetweenRefreshes * (kQuickRefreshes - 1);
  const bool due = since_first <= kLastQuick ? since_first % kHellosBetweenRefreshes == 0
                                             : (since_first - kLastQuick) % kHellosBetweenLateRefreshes == 0;
  if (!due) return;
  pro::AskForMembersList(g_still_unrecorded);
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
    g_row = {};
    g_takes_back = {};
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
    u32& row_steps = records.info->SPDUBitMapCount;
    const bool reports = MayReportTo(master_id, serial);
    if (!reports && g_row.hellos + 1 == kUnlistedHellosBeforeReport && MayReportAgain()) {
      log::Debug(
          "[INFO][PRO]  : The master has taken me back %u times within its last %u hellos, report myself no more and "
          "wait to restart.\r\n",
          kMostTakesBack, kHellosOfTheTakesBack);
    }
    const bool first_copy = CountUnlistedHello(serial, master_id, stack_port, bitmap, reports, row_steps);
    const bool reset_due = reports ? g_row.steps >= kMissingStepsBeforeReset || row_steps >= kMostStepsOfARow
                                   : row_steps >= kMissingStepsBeforeReset;
    HandleBeingMissing(bitmap, own_id, reset_due, reports ? g_row.steps : row_steps, serial);
    if (!reset_due && first_copy && reports) ReportItselfAgain(serial);
    return kFailed;
  }
  g_row = {.master = master_id};
  if (g_takes_back.held) {
    g_takes_back.in_loss = false;
    g_takes_back.held = false;
  }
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

void pro::NoteHeldByMaster() {
  g_id_given_away = {};
  g_takes_back.held = g_takes_back.in_loss;
}

}  // namespace swarm
