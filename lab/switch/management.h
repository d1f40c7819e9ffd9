#pragma once

#include <set>
#include <string>
#include <vector>

#include "lab/switch/upgrade_management.h"
#include "lab/switch/worker.h"

namespace lab {

// Stands in for the management process. It speaks only through the library's queues and the host's messages.
class Management {
 public:
  explicit Management(UpgradeManagement::Ask ask) : upgrade_(std::move(ask)) {}

  // Announces itself once the switch runs, and serves from then on.
  void Start();

  // These two may be called from any thread.
  void Receive(std::string message);
  void Command(std::vector<std::string> words);

 private:
  void Announce();
  void Handle(const std::string& message);
  void Obey(const std::vector<std::string>& words);
  void AnswerConfigurationRequest(const std::string& request) const;

  Worker worker_;
  UpgradeManagement upgrade_;
  std::set<std::pair<uint32_t, uint32_t>> shut_ports_;  // member ID and port
};

}  // namespace lab
