// The rule for a member that its master has counted lost while it still hears the master's hellos. Such a member
// reports itself again as a joining member does, and the master takes it back; a standby so lost first steps down to
// slave, as the master has forgotten it as its standby, takes it back as a slave and names its standby again. Each copy
// of its own master's hello that a member other than the master takes is held to the rule, and a step is one of the
// member's own protocol steps, once a second:
//
// 1. Only a running, assigned member counts; one that is not forgets every count below. A hello that does not list its
//    own master is passed over, and so is a further copy of the last hello that listed the member.
// 2. A hello leaves the member out when it does not list the member's ID, or when a current members' list of that
//    master has given the ID to another MAC, from that list until a list or an assignment of the master holds the
//    member again.
// 3. From the first hello that leaves it out, the member counts the steps in which the master could have taken it
//    back: up to each further such hello the steps since the one before, but at most 5, as a longer silence passed
//    neither the master's hellos nor the member's reports. Hellos are told apart by their serial numbers: a further
//    copy of the last one counts no further hello.
// 4. It counts none up to a hello that came only through a neighbour still electing or collecting, or through one
//    that the hello leaves out as well, as such a neighbour passes on none of its reports; a later copy of that hello
//    through any other neighbour counts them after all. A hello of no known port or neighbour counts in full.
// 5. It reports itself at the third hello that leaves it out and at every other one after (a report that cannot go is
//    tried at the next), while it may: it is a slave or a standby on the main board. However often the master has
//    taken it back before, it reports itself in each new loss. The first report of a loss forgets the serial numbers
//    of the master's lists and topologies that the member has taken, as a master that restarted unnoticed numbers them
//    afresh; the later reports keep them, so that a late copy of an older list is refused.
// 6. A member that reports itself restarts once 50 steps are counted, or 150 of its own steps after the first hello
//    that left it out, whichever comes first; one that may not report itself restarts 50 steps after the master last
//    listed it. It restarts, as a fault of its communication with the master, at a copy of a hello that leaves it out,
//    and reports nothing at that one.
// 7. The counts are of one master: a hello of another master than the one before restarts the steps, and a hello that
//    leaves the member out, of another master than the last that did, begins a new loss.
// 8. A hello that lists the member ends the count of steps; the loss ends at the first hello that lists the member
//    after a list or an assignment of the master has held it again. So a hello that lists its ID for a newcomer ends
//    the count but not the loss, and a hello that has not yet caught up with the list starts no new loss.
//
// A hello that lists the member is taken into the present bitmap (present_bitmap.cpp) and counted for the refresh of
// members without records (unrecorded_members.cpp).
#include "pro/member/counted_lost.h"

#include <algorithm>

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/election/standby.h"
#include "pro/member/info_report.h"
#include "pro/member/present_bitmap.h"
#include "pro/member/unrecorded_members.h"
#include "pro/records.h"
#include "pub/board/reboot.h"

namespace swarm {
namespace {

constexpr u32 kMaxMissingMasterLines = 5;
constexpr u32 kMissingStepsBeforeReset = 50;
constexpr u32 kUnlistedHellosBeforeReport = 3;
constexpr u32 kMostStepsBetweenHellos = 5;
constexpr u32 kMostStepsOfARow = 3 * kMissingStepsBeforeReset;

u32 g_missing_master_lines;
u32 g_last_serial;  // of the last hello that listed this member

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

// The loss of this member that one master has it report in.
struct Loss {
  u32 master;
  bool in_loss;  // reported itself, and not yet listed by a hello since a list or assignment of the master held it
  bool held;     // a list or assignment has held it in that loss
};
Loss g_loss;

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

// Whether the member reports itself to that master: a member that may report itself does so in every loss.
bool MayReportTo(u32 master_id) {
  if (!pro::MayReportAgain()) return false;
  if (g_loss.master != master_id) g_loss = {.master = master_id};
  return true;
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

void ReportItselfAgain() {
  if (g_row.hellos < kUnlistedHellosBeforeReport) return;
  if (g_row.reported_at_last) {
    log::Debug("[INFO][PRO]  : Slave reported itself again at the master's last hello and waits for the next.\r\n");
    g_row.reported_at_last = false;
    return;
  }
  const bool new_loss = !g_loss.in_loss;
  if (pro::IsStandby() && pro::StepDownAsLost() != kOk) return;
  if (pro::ReportAgainAsJoining(new_loss) != kOk) return;
  g_row.reported_at_last = true;
  if (new_loss) g_loss.in_loss = true;
}

}  // namespace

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
    g_loss = {};
    pro::ForgetUnrecordedMembers();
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
    const bool reports = MayReportTo(master_id);
    const bool first_copy = CountUnlistedHello(serial, master_id, stack_port, bitmap, reports, row_steps);
    const bool reset_due = reports ? g_row.steps >= kMissingStepsBeforeReset || row_steps >= kMostStepsOfARow
                                   : row_steps >= kMissingStepsBeforeReset;
    HandleBeingMissing(bitmap, own_id, reset_due, reports ? g_row.steps : row_steps, serial);
    if (!reset_due && first_copy && reports) ReportItselfAgain();
    return kFailed;
  }
  g_row = {.master = master_id};
  if (g_loss.held) {
    g_loss.in_loss = false;
    g_loss.held = false;
  }
  pro::AskForUnrecordedMembers(bitmap, records);
  records.info->SPDUBitMapCount = 0;
  pro::TakePresentBitmap(bitmap);
  g_last_serial = serial;
  return kOk;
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
  g_loss.held = g_loss.in_loss;
}

}  // namespace swarm
