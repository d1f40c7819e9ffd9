#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace lab {

// The management process's share of an upgrade: it starts it, reboots the members that ask for it, tells the library
// when a member is back in service, and notes the result in the host's log.
class UpgradeManagement {
 public:
  // Once the management process has announced itself.
  void Start();

  // Both pass over what does not concern the upgrade.
  void Handle(uint32_t type, const std::string& message);
  void Obey(const std::vector<std::string>& words);

 private:
  // Until an answer says that no upgrade runs.
  void Poll();
  void NoteResult(uint32_t result);

  std::atomic<bool> polling_ = false;
  std::optional<uint32_t> noted_result_;
};

}  // namespace lab
