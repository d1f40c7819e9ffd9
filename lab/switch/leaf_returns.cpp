#include "lab/switch/leaf_returns.h"

namespace lab {

std::optional<uint32_t> LeafReturns::Back(uint32_t slot) {
  back_.insert(slot);
  const auto awaited = awaited_.find(slot);
  if (awaited == awaited_.end()) return std::nullopt;
  return awaited->second;
}

void LeafReturns::Gone(uint32_t slot) { back_.erase(slot); }

std::vector<uint32_t> LeafReturns::Await(uint32_t stage, const std::vector<uint32_t>& leaves) {
  std::vector<uint32_t> back;
  for (const uint32_t slot : leaves) {
    awaited_[slot] = stage;
    if (back_.contains(slot)) back.push_back(slot);
  }
  return back;
}

}  // namespace lab
