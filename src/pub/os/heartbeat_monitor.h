#pragma once

#include "base/types.h"

namespace swarm {

namespace pub {

// How long the host lets a handler run.
enum class Patience : u32 { kLink = 13, kProtocol = 45 };

// Keeps the host's heartbeat monitor armed for a scope. `handle` is the thread's own word, 0 at first.
class HeartbeatMonitor {
 public:
  HeartbeatMonitor(u32* handle, Patience patience);
  ~HeartbeatMonitor();
  HeartbeatMonitor(const HeartbeatMonitor&) = delete;
  HeartbeatMonitor& operator=(const HeartbeatMonitor&) = delete;

 private:
  u32* handle_;
};

}  // namespace pub

}  // namespace swarm
