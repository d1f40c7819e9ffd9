#pragma once

#include <array>

#include "base/memory.h"
#include "base/stack_limits.h"
#include "base/wire.h"
#include "vstk/common/modid/arrangement.h"

namespace lab {

enum class Role : uint8_t { kNone, kMaster, kStandby, kSlave, kLeaf };
enum class State : uint8_t { kStarting, kElecting, kCollecting, kRunning };
enum class Topology : uint8_t { kUnknown, kChain, kRing };

// A parent's record of a leaf.
struct LeafStatus {
  uint8_t slot;       // 0 in a free entry
  uint8_t forwarder;  // the ID of the parent that floods to it; 0 for none
  std::array<uint8_t, 6> mac;
  uint8_t first_module;

  bool operator==(const LeafStatus&) const = default;
};

// A member port of a parent's fabric port.
struct LinkStatus {
  swarm::be16 port;  // 0 in a free entry
  uint8_t verdict;   // of the last check of its link

  bool operator==(const LinkStatus&) const = default;
};

struct FabricStatus {
  bool parents_flood;  // on a leaf: its forwarding model is not the distributed one
  uint8_t module_owners[swarm::vstk::kModIdCount];
  LeafStatus leaves[swarm::vstk::kMaxLeaves];
  LinkStatus links[32];

  bool operator==(const FabricStatus&) const = default;
};

// What a switch says of itself through the library's exported getters.
struct Status {
  Role role;
  State state;
  Topology topology;
  swarm::be32 id;  // a leaf's slot
  swarm::be32 priority;
  swarm::be32 members;
  swarm::be32 counted;  // a bit for each member ID that its records hold, ID 1 the lowest
  std::array<uint8_t, 6> member_macs[swarm::kMaxMembers];  // the MAC that its record of each ID holds
  swarm::be32 neighbours[swarm::kStackPortCount];          // their IDs; 0 for none
  swarm::bei32 allocations[swarm::kModuleCount];           // not yet freed
  FabricStatus fabric;

  bool operator==(const Status&) const = default;
};

}  // namespace lab
