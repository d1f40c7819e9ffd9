#include "fuzz/victim.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "fuzz/snapshot.h"
#include "lab/switch/observer.h"
#include "standin/host.h"

namespace fuzz {
namespace {

using namespace std::chrono_literals;

// By the machine's clock, in watches of a second. A watch that lasts far longer saw the whole machine stand still, as
// it does now and then when it is shared, and does not count.
constexpr auto kHangLimit = 60s;
constexpr auto kWatch = 1s;
constexpr auto kStalledWatch = 5s;

[[noreturn]] void GiveUp(const char* reason) {
  std::fprintf(stderr, "%s\n", reason);
  std::abort();
}

lab::Boot ReadBoot(const std::filesystem::path& recording) {
  std::ifstream file(recording / lab::kRecordedBoot);
  std::vector<std::string> arguments;
  for (std::string line; std::getline(file, line);) arguments.push_back(line);
  const std::optional<lab::Boot> boot = lab::Boot::FromArguments(arguments);
  if (!boot) GiveUp("that is not a recording");
  return *boot;
}

// Every handler runs inside the host's heartbeat monitor.
void ComeToRest() {
  do {
    standin::Sleep(50ms);
  } while (standin::Host().RunningMonitors > 0);
}

}  // namespace

Victim::Victim(const std::filesystem::path& recording, const std::string& library, const std::filesystem::path& scratch,
               Seeds* seeds)
    : boot_(ReadBoot(recording)),
      recording_(open((recording / lab::kRecordedMessages).c_str(), O_RDONLY)),
      seeds_(seeds) {
  boot_.library = library;
  boot_.folder = scratch;
  remove_all(scratch);
  copy(recording / lab::kRecordedFolder, scratch, std::filesystem::copy_options::recursive);
  WatchHeap();
  if (seeds_ != nullptr) {
    standin::WatchQueues([this](int key, long type, std::string_view text) { seeds_->Message(key, type, text); });
  }
  host_.emplace(boot_, [](const lab::Message&) {});  // a reset returns, as it does where the host refuses it
  std::thread([this] { Live(); }).detach();
  at_rest_.acquire();
}

void Victim::Suffer(const std::function<void()>& attack) {
  attack_ = &attack;
  attacked_.release();
  std::chrono::steady_clock::duration watched{};
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    if (at_rest_.try_acquire_for(kWatch)) return;
    const auto took = std::chrono::steady_clock::now() - start;
    if (took < kStalledWatch) watched += took;
    if (watched >= kHangLimit) GiveUp("the switch hangs");
  }
}

void Victim::Live() {
  standin::SimulateTime(PlayRecording(standin::kNever), [this](standin::Time next) { return PlayRecording(next); });
  host_->Start();
  standin::WaitUntil([this] { return played_; });
  ComeToRest();
  if (lab::Observe().state != lab::State::kRunning) GiveUp("the recording does not leave the switch running");
  if (seeds_ != nullptr) _exit(seeds_->Write() ? 0 : 1);
  for (;;) {
    at_rest_.release();
    attacked_.acquire();  // no other thread of the switch runs meanwhile
    Recover();
    (*attack_)();
    ComeToRest();
  }
}

standin::Time Victim::PlayRecording(standin::Time deadline) {
  while (!played_) {
    std::optional<lab::Message> message = recording_.Next();
    if (!message) {
      played_ = !recording_.Read();
    } else if (message->kind == lab::Kind::kAdvance) {
      return std::min(deadline, standin::Time(message->number));
    } else {
      if (seeds_ != nullptr && message->kind == lab::Kind::kFrame)
        seeds_->Frame(lab::PortOf(message->number), message->bytes);
      host_->Take(std::move(*message));
    }
  }
  return deadline;
}

// The fuzzer's coverage counters are among the library's globals. It has just cleared them, so that is how the first
// attack finds them and how the snapshot keeps them.
void Victim::Recover() {
  if (ports_.empty()) {
    ports_ = standin::Ports();
    return TakeSnapshot(boot_.library);
  }
  for (const standin::PortState& port : ports_) {
    if (port.LinkUp()) standin::ChangePort(port.Chip, [&](standin::PortState& now) { now = port; });
  }
  RestoreSnapshot();
}

}  // namespace fuzz
