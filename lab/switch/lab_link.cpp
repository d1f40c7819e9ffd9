#include "lab/switch/lab_link.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "standin/chip.h"

namespace lab {
namespace {

// The stand-in takes locks, so the timer's signal is kept for one thread that does nothing else.
void ReserveThreadForAlarm() {
  standin::Spawn([] {
    for (;;) pause();
  });
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
}

}  // namespace

LabLink::LabLink(const Boot& boot)
    : real_time_(boot.real_time), host_(boot, [this](const Message& message) { Tell(message); }) {
  OpenLogbook(boot.folder);
}

void LabLink::Run() {
  if (real_time_) {
    ReserveThreadForAlarm();
    host_.Start();
    for (;;) {
      AwaitAdvance();
      ReportIdle(standin::kNever);
    }
  }
  standin::SimulateTime(AwaitAdvance(), [this](standin::Time deadline) {
    ReportIdle(deadline);
    return AwaitAdvance();
  });
  host_.Start();
  for (;;) standin::WaitUntil([] { return false; });
}

standin::Time LabLink::AwaitAdvance() {
  for (;;) {
    std::optional<Message> message = lab_.Next();
    if (!message) {
      if (!lab_.Read()) _exit(EXIT_SUCCESS);
    } else if (message->kind == Kind::kAdvance) {
      lab_wants_tables_ = message->flag;
      return standin::Time(message->number);
    } else {
      host_.Take(std::move(*message));
    }
  }
}

void LabLink::ReportIdle(standin::Time deadline) {
  if (const Status status = Observe(); status != told_status_) {
    told_status_ = status;
    Tell({.kind = Kind::kStatus, .bytes = BytesOf(status)});
  }
  // The tables are looked at after most turns, so the look allocates nothing, and is skipped when no turn has held
  // the chips or the ports since the last.
  if (lab_wants_tables_ && standin::TablesVersion() != tables_version_) {
    const standin::ChipTables tables = standin::Tables();
    tables_version_ = standin::TablesVersion();
    if (std::memcmp(&tables, &told_tables_, sizeof(tables)) != 0) {
      told_tables_ = tables;
      Tell({.kind = Kind::kTables, .bytes = BytesOf(tables)});
    }
  }
  Tell({Kind::kIdle, deadline.count()});
}

// In simulated time the lab hears nothing until the switch's turn is over.
void LabLink::Tell(const Message& message) {
  const bool turn_is_over = message.kind == Kind::kIdle || message.kind == Kind::kReset;
  if (turn_is_over) FlushLogbook();
  const std::lock_guard lock(sending_);
  lab_.Put(message);
  if (turn_is_over || real_time_) lab_.Flush();
  if (message.kind == Kind::kReset) _exit(EXIT_SUCCESS);
}

}  // namespace lab
