#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lab/switch/leaf_returns.h"

namespace lab {

// The management process's share of an upgrade: it starts it, reboots the members and leaves that ask for it, tells
// the library when a member is back in service, and notes the result in the host's log.
class UpgradeManagement {
 public:
  // Asks the lab to pass a command to the switch with that ID, or with 0 to every one that is not a leaf. The
  // management processes of a fabric speak to each other so.
  using Ask = std::function<void(uint32_t id, const std::string& command)>;

  // Called, from any thread, each time that an answer to the status query says that no upgrade runs.
  using Ended = std::function<void()>;

  UpgradeManagement(Ask ask, Ended ended) : ask_(std::move(ask)), ended_(std::move(ended)) {}

  // Once the management process has announced itself.
  void Start();

  // Both pass over what does not concern the upgrade, and run in the management process's own thread.
  void Handle(uint32_t type, const std::string& message);
  void Obey(const std::vector<std::string>& words);

 private:
  void StartUpgrade();
  void Reset(uint32_t type, uint32_t stack_id, uint32_t reason);
  void RebootLeavesOf(uint32_t parent, uint32_t reason);
  void CheckGroup(uint32_t stage, uint32_t stack_id);
  void LeafIsBack(uint32_t slot);
  void ReportLeaf(uint32_t stage, uint32_t slot);

  // Until an answer says that no upgrade runs.
  void Poll();
  void NoteResult(uint32_t result);

  bool HeadsGroup(uint32_t parent) const;
  // Those that go with the parent, if any.
  std::vector<uint32_t> LeavesOf(uint32_t parent) const;

  Ask ask_;
  Ended ended_;
  std::map<uint32_t, std::vector<uint32_t>> groups_;  // by group ID: the parent, then its leaves
  LeafReturns leaves_;
  std::atomic<bool> polling_ = false;
  std::optional<uint32_t> noted_result_;
};

}  // namespace lab
