#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "lab/runner/errors.h"
#include "lab/runner/scenario.h"
#include "lab/runner/workspace.h"

namespace {

// The slot that the run was given among those that run side by side, or -1: ctest's resource "cores" (make resources
// numbers its ids from 0, one a core of three thirds, and a run that takes a whole core takes one id alone), or the
// soak's job slot.
int GivenSlot() {
  int slot = -1;
  int thirds = 0;
  if (const char* cores = std::getenv("CTEST_RESOURCE_GROUP_0_CORES")) {
    if (std::sscanf(cores, "id:%d,slots:%d", &slot, &thirds) == 2 && thirds >= 3) return slot;
  }
  if (const char* job = std::getenv("SWARM_LAB_SLOT")) {
    if (std::sscanf(job, "%d", &slot) == 1) return slot;
  }
  return -1;
}

// Claims a processor for this run until it ends, as no other run of the machine holds it already, or holds it fewer
// times than any other: by a name of the sockets' abstract space for each processor and each run that shares it,
// which the kernel gives up when the run's process ends, however it ends. Runs of other tests, soaks or clones side by
// side number their slots alike, so that a slot alone would keep several of them to one processor while others idle.
int ClaimProcessor(const std::vector<int>& processors, std::size_t first) {
  for (int sharers = 0;; ++sharers) {
    for (std::size_t i = 0; i < processors.size(); ++i) {
      const int processor = processors[(first + i) % processors.size()];
      const int claim = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      if (claim < 0) return processors[first];
      sockaddr_un name = {};
      name.sun_family = AF_UNIX;
      const int length =
          std::snprintf(&name.sun_path[1], sizeof name.sun_path - 1, "swarm-lab/processor/%d/%d", processor, sharers);
      const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
      if (bind(claim, reinterpret_cast<const sockaddr*>(&name), size) == 0) return processor;  // kept open till exit
      close(claim);
      if (errno != EADDRINUSE) return processors[first];
    }
  }
}

// In simulated time one thread of all the switches runs at a time, and every hand-over wakes the next thread, most
// often in another process. Spread over the processors, each such wake-up is an interrupt to another one, which costs
// far more than the threads' own work: a seed of six switches took 35 s, 29 s of it in the kernel, where on one
// processor it takes 10 s. So the run and every switch that it starts (which inherit the mask) keep to one processor
// of those that it may run on: the first that no other run holds, from the k-th (counted round) when it was given
// slot k, so that runs side by side never share one while one is free; else from the one that it starts on.
void KeepToOneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) processors.push_back(cpu);
  }
  if (processors.empty()) return;
  const int slot = GivenSlot();
  std::size_t first = 0;
  if (slot >= 0) {
    first = static_cast<std::size_t>(slot) % processors.size();
  } else if (const int current = sched_getcpu(); current >= 0) {
    first = static_cast<std::size_t>(std::find(processors.begin(), processors.end(), current) - processors.begin()) %
            processors.size();
  }
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(ClaimProcessor(processors, first), &only);
  sched_setaffinity(0, sizeof only, &only);  // where it is refused, the run is only slower
}

// The lab wakes a switch just before it waits for it, and a switch wakes the lab just before it waits for the next
// advance: woken, a waiter that preempted the one that woke it would only have it back for its last step, at two
// more switches of context (a seed of nine switches: 1.21 million, 1.02 million without). So the lab, like its
// switches, is never preferred on waking.
void TakeTurnsQuietly() {
  const sched_param no_priority = {};
  sched_setscheduler(0, SCHED_BATCH, &no_priority);
}

int Run(int argc, char** argv) {
  CLI::App app("Plays a scenario on switches that run libswarm.", "swarm-lab");
  lab::Settings settings;
  std::string file;
  app.add_option("FILE", file, "The scenario")->required();
  app.add_option("--seed", settings.seed, "Decides all that is left to chance")->capture_default_str();
  app.add_flag("--real-time", settings.real_time, "Free-running threads, the kernel's timer and the kernel's queues");
  app.add_option("--cpu", settings.cpu, "The build that switches run unless they name their own")
      ->check(CLI::IsMember({"native", "sanitize", "powerpc", "tsan"}))
      ->capture_default_str();
  app.add_option("--dir", settings.directory, "Keep each switch's folder and cables.pcap there");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? lab::kAllHolds : lab::kUnplayable;
  }

  std::ifstream scenario(file);
  if (!scenario || std::filesystem::is_directory(file)) throw lab::Unplayable("{}: cannot be read", file);
  settings.builds = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  settings.capture = !settings.directory.empty();
  settings.directory = settings.capture ? absolute(settings.directory) : lab::MakeScratchDirectory();
  create_directories(settings.directory);
  if (settings.real_time) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
  } else {
    KeepToOneProcessor();
    TakeTurnsQuietly();
  }

  lab::Network network(settings);
  return lab::Play(scenario, file, network);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "swarm-lab: %s\n", error.what());
    return lab::kUnplayable;
  }
}
