#include "lab/switch/host.h"

#include <unistd.h>

#include <csignal>
#include <iterator>
#include <sstream>

#include "cfg/member_port_table.h"
#include "lab/switch/library.h"
#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "platform/messages.h"
#include "pub/mng/channel.h"
#include "pub/startup.h"
#include "standin/chip.h"
#include "standin/host.h"
#include "standin/ports.h"

namespace lab {
namespace {

constexpr uint32_t kBoardGoesStandby = 2;

// The stand-in takes locks, so the timer's signal is kept for one thread that does nothing else.
void ReserveThreadForAlarm() {
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  standin::Spawn([] {
    for (;;) pause();
  });
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
}

}  // namespace

void Host::Run() {
  standin::KeepJournals(false);
  OpenLogbook(boot_.folder);
  ListenToBoard();
  standin::PowerOn(boot_.folder, boot_.board);
  LoadLibrary(boot_.library);

  if (boot_.real_time) {
    ReserveThreadForAlarm();
    standin::Spawn([this] {
      for (;;) {
        AwaitAdvance();
        ReportIdle(standin::kNever);
      }
    });
  } else {
    standin::SimulateTime(AwaitAdvance(), [this](standin::Time deadline) {
      ReportIdle(deadline);
      return AwaitAdvance();
    });
  }
  standin::Spawn([this] { StartLibrary(); });
  driver_.Serve();
}

void Host::ListenToBoard() {
  standin::SentFrames().Listen([this](const standin::SentFrame& frame) {
    for (uint32_t port : frame.Ports) {
      Tell({Kind::kFrame, PortNumber({frame.Unit, port}), false, {frame.Bytes.begin(), frame.Bytes.end()}});
    }
  });
  standin::TransmitterChanges().Listen([this](const standin::TransmitterChange& change) {
    Tell({Kind::kTransmitter, PortNumber(change.Port), change.On});
    if (!change.On) driver_.Post(standin::ReportLostLinks);
  });
  standin::Messages().Listen([this](const standin::Message& message) {
    if (message.SubInterface != platform::kToManagement) return;
    management_.Receive({message.Bytes.begin() + sizeof(swarm::STK_MNG_MSG_HEAD_S), message.Bytes.end()});
  });
  standin::Reboots().Listen([this](const standin::Reboot& reboot) { Reset(reboot.Cause); });
}

void Host::StartLibrary() {
  LIBRARY(STK_ADP_InitAllPortCfgVar)();
  const uint32_t result = LIBRARY(STK_Entry)();
  NoteInLogbook(result == swarm::kOk ? "the library has started" : "the library has failed to start");
  standin::OpenServicePorts();
  if (boot_.management) management_.Start();
}

void Host::Obey(const std::string& line) {
  NoteInLogbook("command: " + line);
  if (line == "switchover") {
    if (const auto handler = standin::Host().BoardStateHandler) handler(kBoardGoesStandby);
    return;
  }
  std::istringstream words(line);
  management_.Command({std::istream_iterator<std::string>(words), {}});
}

void Host::Reset(uint32_t cause) {
  FlushLogbook();
  const std::lock_guard lock(lab_mutex_);
  lab_.Put({Kind::kReset, cause});
  lab_.Flush();
  _exit(EXIT_SUCCESS);
}

standin::Time Host::AwaitAdvance() {
  for (;;) {
    std::optional<Message> message = lab_.Next();
    if (!message) {
      if (!lab_.Read()) _exit(EXIT_SUCCESS);
    } else if (message->kind == Kind::kAdvance) {
      lab_wants_tables_ = message->flag;
      return standin::Time(message->number);
    } else {
      driver_.Post([this, event = std::move(*message)] {
        if (event.kind == Kind::kCarrier) standin::SetCarrier(PortOf(event.number), event.flag);
        if (event.kind == Kind::kFrame)
          standin::ReceiveFrame(PortOf(event.number), {event.bytes.begin(), event.bytes.end()});
        if (event.kind == Kind::kCommand) Obey(event.bytes);
      });
    }
  }
}

void Host::ReportIdle(standin::Time deadline) {
  if (const Status status = Observe(); status != told_status_) {
    told_status_ = status;
    Tell({.kind = Kind::kStatus, .bytes = BytesOf(status)});
  }
  if (lab_wants_tables_) {
    if (std::string tables = BytesOf(standin::Tables()); tables != told_tables_) {
      told_tables_ = std::move(tables);
      Tell({.kind = Kind::kTables, .bytes = told_tables_});
    }
  }
  FlushLogbook();
  const std::lock_guard lock(lab_mutex_);
  lab_.Put({Kind::kIdle, deadline.count()});
  lab_.Flush();
}

void Host::Tell(const Message& message) {
  const std::lock_guard lock(lab_mutex_);
  lab_.Put(message);
  if (boot_.real_time) lab_.Flush();
}

}  // namespace lab
