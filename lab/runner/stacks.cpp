/*
 * Compares what two switches record of each other; OfOneStack needs Counts to hold both ways.
 */
#include "lab/runner/stacks.h"

#include <algorithm>

namespace lab {

bool Counts(const Switch& holder, const Switch& of) {
  if (holder.status.role == Role::kLeaf) return true;
  if (of.status.role == Role::kLeaf) {
    return std::ranges::any_of(holder.status.fabric.leaves, [&of](const LeafStatus& leaf) {
      return leaf.slot != 0 && leaf.slot == of.status.id && leaf.mac == of.options.board.Mac;
    });
  }
  const uint32_t id = of.status.id;
  // ID n is bit n - 1 of the mask, so the range test has to come before the shift and the index.
  return id >= 1 && id <= swarm::kMaxMembers && (holder.status.counted & (1U << (id - 1))) != 0 &&
         holder.status.member_macs[id - 1] == of.options.board.Mac;
}

bool OfOneStack(const Switch& a, const Switch& b) { return Counts(a, b) && Counts(b, a); }

}  // namespace lab
