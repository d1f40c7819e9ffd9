#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>

#include "lab/common/boot.h"
#include "lab/common/channel.h"

namespace lab {

// A running switch. Destroying it cuts the power.
class Process {
 public:
  // `build` is the directory of the build named `cpu`, with its swarm-switch and libswarm.so.
  Process(const std::filesystem::path& build, const std::string& cpu, Boot boot);
  ~Process();

  Channel& channel() { return *channel_; }
  pid_t id() const { return id_; }

  // Waits for the process, whose channel has closed, and says how it ended and what it last wrote.
  std::string Obituary();

 private:
  pid_t id_ = -1;
  std::unique_ptr<Channel> channel_;
  std::string error_file_;
};

}  // namespace lab
