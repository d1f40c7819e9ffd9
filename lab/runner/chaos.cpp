#include "lab/runner/chaos.h"

#include <algorithm>

#include "lab/runner/errors.h"
#include "lab/runner/report.h"
#include "lab/runner/scenario.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMostFaults = 4;  // at one time

// Faults follow each other within a tick, within a protocol step, or after the time-outs have run.
constexpr uint32_t kLongestPausesMs[] = {100, 2000, 20000, 60000};

class Chaos {
 public:
  // It has a generator of its own, so that its printed lines replay the same without it.
  explicit Chaos(Network& network) : network_(network), random_(network.settings().seed + network.now().count()) {
    for (const Switch& device : network.switches()) names_.insert(device.name);
  }

  void Run(Time duration) {
    const Time end = network_.now() + duration;
    while (end - network_.now() >= 1ms) {
      if (Draw(kMostFaults) < faults_.size()) {
        Heal(Draw(faults_.size()));
      } else {
        Inflict(DrawFault());
      }
      const uint32_t pause = 1 + Draw(kLongestPausesMs[Draw(std::size(kLongestPausesMs))]);
      const std::string line =
          fmt::format("throughout {}ms no-loops", std::min<int64_t>(pause, (end - network_.now()) / 1ms));
      network_.Say("> " + line);
      Play(line);
    }
    while (!faults_.empty()) Heal(0);
  }

 private:
  struct Fault {
    const void* victim;
    std::string cause;
    std::string cure;
  };

  uint32_t Draw(std::size_t bound) { return static_cast<uint32_t>(random_() % bound); }

  void Play(const std::string& line) {
    Words words(line, names_);
    ParseLine(words)(network_);
  }

  Fault DrawFault() {
    enum { kPower, kPull, kMute, kMuteOneWay, kImpair, kKinds };
    const uint32_t kind = network_.cables().empty() ? uint32_t{kPower} : Draw(kKinds);
    if (kind == kPower) {
      const Switch& device = network_.switches()[Draw(network_.switches().size())];
      return {&device, "off " + device.name, "on " + device.name};
    }
    const Cable& cable = network_.cables()[Draw(network_.cables().size())];
    const std::string port = NameOf(network_, cable.ends[Draw(2)]);
    if (kind == kPull) return {&cable, "pull " + port, "plug " + port};
    if (kind == kMute) return {&cable, "mute " + port, "unmute " + port};
    if (kind == kMuteOneWay) return {&cable, "mute " + port + " out", "unmute " + port};
    const uint32_t lose = Draw(40);
    const uint32_t repeat = Draw(30);
    const uint32_t corrupt = Draw(20);
    return {&cable,
            fmt::format("impair {} lose={} repeat={} corrupt={} delay={}ms", port, lose, repeat, corrupt, Draw(500)),
            "impair " + port};
  }

  void Inflict(const Fault& fault) {
    if (std::ranges::count(faults_, fault.victim, &Fault::victim) != 0) return;
    faults_.push_back(fault);
    Play(fault.cause);
  }

  void Heal(uint32_t index) {
    Play(faults_[index].cure);
    faults_.erase(faults_.begin() + index);
  }

  Network& network_;
  std::mt19937_64 random_;
  std::set<std::string> names_;
  std::vector<Fault> faults_;
};

}  // namespace

void PlayChaos(Network& network, Time duration) { Chaos(network).Run(duration); }

}  // namespace lab
