#pragma once

#include "base/memory.h"
#include "base/stack_limits.h"
#include "base/wire.h"

namespace lab {

enum class Role : uint8_t { kNone, kMaster, kStandby, kSlave, kLeaf };
enum class State : uint8_t { kStarting, kElecting, kCollecting, kRunning };
enum class Topology : uint8_t { kUnknown, kChain, kRing };

// What a switch says of itself through the library's exported getters.
struct Status {
  Role role;
  State state;
  Topology topology;
  swarm::be32 id;  // a leaf's slot
  swarm::be32 priority;
  swarm::be32 members;
  swarm::be32 neighbours[swarm::kStackPortCount];  // their IDs; 0 for none
  swarm::bei32 allocations[swarm::kModuleCount];   // not yet freed

  bool operator==(const Status&) const = default;
};

}  // namespace lab
