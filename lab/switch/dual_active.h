#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standin/kernel/kernel.h"

namespace lab {

// The host's dual-active detection. A master whose upgrade has ended with its service ports kept shut, lest it
// forward beside the members that went on without it, asks once a second on the detection link, which joins the
// hosts of every switch that is not a leaf, whether another master of its domain is active; the host of each such
// master answers. Once it has heard none for a while, the library is told that no other is active, and opens the
// ports; while it hears one, the board is shut down for the detection, so that it yields to that master.
class DualActiveDetection {
 public:
  // Passes a line to the hosts of every switch that is not a leaf.
  using Say = std::function<void(const std::string& line)>;

  explicit DualActiveDetection(Say say) : say_(std::move(say)) {}

  // Once no upgrade runs: watches for as long as the board keeps the ports shut for the upgrade.
  void Watch();
  // Takes the lines that the other hosts said, and passes over the rest.
  void Obey(const std::vector<std::string>& words);

 private:
  // False once the ports no longer wait for the word.
  bool Tick();
  void ShutDown(bool down);

  Say say_;
  std::atomic<bool> watching_ = false;
  std::mutex mutex_;
  std::string asked_as_;  // the domain and master of this host's last ask
  std::optional<standin::Time> watching_since_;
  std::optional<standin::Time> other_master_heard_at_;
  bool told_ = false;
  bool shut_down_ = false;
};

}  // namespace lab
