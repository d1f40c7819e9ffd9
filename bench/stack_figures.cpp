// Figures of whole stacks, measured in the lab. The lab's own output goes to standard output, the figures to standard
// error.

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <sstream>

#include "lab/runner/checks.h"
#include "lab/runner/errors.h"
#include "lab/runner/scenario.h"
#include "lab/runner/workspace.h"

namespace lab {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double InSeconds(std::chrono::duration<double> time) { return time.count(); }

void Print(const std::string& what, const std::string& figure, const char* target) {
  fmt::print(stderr, "{:<58}{:>26}   {}\n", what, figure, target);
}

// A ring that has just begun to forward.
class Ring : public Network {
 public:
  Ring(uint32_t size, bool real_time)
      : Network({.builds = std::filesystem::read_symlink("/proc/self/exe").parent_path(),
                 .directory = MakeScratchDirectory(),
                 .real_time = real_time}) {
    Do(fmt::format("ring {}\non all\nwithin 2m stacked and topology s1 ring and forwarding", size));
  }

  void Do(const std::string& lines) {
    std::istringstream scenario(lines);
    if (Play(scenario, "bench", *this) != kAllHolds) throw Failure("the ring does not work");
  }
};

void SimulatedSpeed(uint32_t size, const char* target) {
  Ring ring(size, false);
  if (size == swarm::kMaxMembers) {
    Print("a ring of 16 from power-on to forwarding", Seconds(ring.now()) + " s", "within 10 s of the 30 s election");
  }
  ring.RunUntil(4min);  // past the naming of the standby
  const Clock::time_point start = Clock::now();
  ring.RunUntil(9min);
  Print(fmt::format("simulated time, settled ring of {}", size),
        fmt::format("{:.0f} times real time", InSeconds(5min) / InSeconds(Clock::now() - start)), target);
}

void Recovery() {
  Ring ring(4, true);
  std::vector<double> times;
  for (int round = 0; round < 12; ++round) {
    ring.RunUntil(ring.now() + 2s + ring.Draw(100) * 1ms);
    Cable& cable = ring.cables()[round % 4];
    const Clock::time_point start = Clock::now();
    ring.SetPlugged(cable, false);
    do {
      ring.RunUntil(ring.now() + 200us);
      ring.Refresh();
    } while (TracerOf(ring).CheckForwarding({0, 1, 2, 3}) && Clock::now() - start < 10s);
    times.push_back(InSeconds(Clock::now() - start) * 1000);
    ring.RunUntil(ring.now() + 1s);
    ring.SetPlugged(cable, true);
    ring.RunUntil(ring.now() + 2s);
    ring.Refresh();
    while (ring.switches()[0].status.topology != Topology::kRing || TracerOf(ring).CheckForwarding({0, 1, 2, 3})) {
      if (Clock::now() - start > 1min) throw Failure("the ring does not close again");
      ring.RunUntil(ring.now() + 100ms);
      ring.Refresh();
    }
  }
  std::ranges::sort(times);
  Print("a ring of 4 in real time, pulled cable to forwarding",
        fmt::format("{:.1f} ms (worst {:.1f})", times[times.size() / 2], times.back()), "at most 20 ms");
}

double CpuSeconds(const Switch& device) {
  clockid_t clock = 0;
  timespec used = {};
  if (clock_getcpuclockid(device.process->id(), &clock) != 0 || clock_gettime(clock, &used) != 0) {
    throw Failure("cannot read the CPU time of {}", device.name);
  }
  return InSeconds(std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec));
}

double ResidentMegabytes(const Switch& device) {
  std::ifstream memory(fmt::format("/proc/{}/statm", device.process->id()));
  double pages = 0;
  memory >> pages >> pages;
  return pages * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

void Footprint() {
  constexpr Time kWindow = 30s;
  Ring ring(swarm::kMaxMembers, true);
  ring.RunUntil(ring.now() + 10s);
  std::map<const Switch*, double> before;
  for (const Switch& device : ring.switches()) before[&device] = CpuSeconds(device);
  ring.RunUntil(ring.now() + kWindow);
  double cpu = 0;
  double memory = 0;
  for (const Switch& device : ring.switches()) {
    cpu = std::max(cpu, (CpuSeconds(device) - before[&device]) / InSeconds(kWindow));
    memory = std::max(memory, ResidentMegabytes(device));
  }
  Print("the busiest member of a settled ring of 16 in real time", fmt::format("{:.2f} % of a core", cpu * 100),
        "at most 0.3 %");
  Print("the largest member, stand-in included", fmt::format("{:.1f} MB resident", memory), "at most 8 MB");
}

}  // namespace
}  // namespace lab

int main() {
  try {
    lab::SimulatedSpeed(4, "at least 200");
    lab::SimulatedSpeed(swarm::kMaxMembers, "at least 50");
    lab::Recovery();
    lab::Footprint();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
