#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lab/switch/dual_active.h"
#include "lab/switch/upgrade_management.h"
#include "lab/switch/worker.h"

namespace lab {

// Stands in for the management process. It speaks only through the library's queues and the host's messages.
class Management {
 public:
  // Asks the lab to write the saved text of its running configuration under that member ID.
  using Save = std::function<void(uint32_t id)>;

  Management(const UpgradeManagement::Ask& ask, Save save)
      : upgrade_(ask, [this] { detection_.Watch(); }),
        detection_([ask](const std::string& line) { ask(0, line); }),
        save_(std::move(save)) {}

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
  void Renumber(uint32_t id);
  void Saved();

  Worker worker_;
  UpgradeManagement upgrade_;
  DualActiveDetection detection_;
  Save save_;
  bool library_asked_to_save_ = false;                  // and waits for the result
  std::set<std::pair<uint32_t, uint32_t>> shut_ports_;  // member ID and port
};

}  // namespace lab
