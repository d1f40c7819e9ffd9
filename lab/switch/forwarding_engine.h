#pragma once

#include <set>
#include <string>

#include "lab/switch/worker.h"

namespace lab {

// Stands in for the forwarding-engine process, which the master keeps informed of the owners of the module IDs.
class ForwardingEngine {
 public:
  // Announces itself once the switch is the master, and serves from then on.
  void Start();
  // May be called from any thread.
  void Receive(std::string message);

 private:
  void Acknowledge(const std::string& message);

  Worker worker_;
  std::set<uint32_t> modules_;  // those that have an owner
};

}  // namespace lab
