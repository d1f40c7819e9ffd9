#pragma once

#include <filesystem>
#include <functional>
#include <semaphore>

#include "fuzz/seeds.h"
#include "lab/switch/host.h"
#include "standin/ports.h"

namespace fuzz {

// A switch that is brought, by playing a recording of the lab, to where it ran among its neighbours, and is put back
// there before every attack. It lives in simulated time, on threads of its own.
class Victim {
 public:
  // Returns when the recording has been played. `scratch` becomes the switch's folder. With `seeds` it gathers them
  // instead, and ends the process once it has written them.
  Victim(const std::filesystem::path& recording, const std::string& library, const std::filesystem::path& scratch,
         Seeds* seeds = nullptr);

  // Runs `attack` on one of the switch's threads, and then lets the switch come to rest.
  void Suffer(const std::function<void()>& attack);

 private:
  [[noreturn]] void Live();
  standin::Time PlayRecording(standin::Time deadline);
  void Recover();

  lab::Boot boot_;
  lab::Channel recording_;
  std::optional<lab::Host> host_;
  Seeds* seeds_;
  bool played_ = false;
  std::vector<standin::PortState> ports_;  // at the snapshot

  const std::function<void()>* attack_ = nullptr;
  std::binary_semaphore attacked_{0};
  std::binary_semaphore at_rest_{0};
};

}  // namespace fuzz
