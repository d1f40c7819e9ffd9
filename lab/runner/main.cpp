#include <CLI/CLI.hpp>
#include <fstream>

#include "lab/runner/errors.h"
#include "lab/runner/scenario.h"
#include "lab/runner/workspace.h"

namespace {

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
  if (settings.real_time) std::setvbuf(stdout, nullptr, _IOLBF, 0);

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
