/*
 * Keeps one gate per call name, created on first use, and decides whether an armed gate refuses.
 * Refuse sets a gate up, Enter counts the call and asks TakeRefusal only while the gate is armed.
 * One lock guards the map and the refusal settings, while the counters are atomic.
 */
#include "standin/refusal.h"

#include <map>
#include <string>

#include "standin/locked.h"

namespace standin {
namespace {

using Gates = std::map<std::string, Gate, std::less<>>;

}  // namespace

// The reference outlives the lock because map nodes do not move and none is erased.
Gate& Gate::Of(std::string_view call) {
  Locked<Gates> gates;
  const auto known = gates->find(call);
  return known != gates->end() ? known->second : (*gates)[std::string(call)];
}

// With `times` 2 and `after` 1, the first call passes, the next two are refused and later ones
// pass.
std::optional<int32_t> Gate::TakeRefusal() {
  Locked<Gates> gates;
  if (times_ == 0) return std::nullopt;
  if (after_ > 0) {
    --after_;
    return std::nullopt;
  }
  if (times_ != kAlways) --times_;
  return code_;
}

void Refuse(std::string_view call, int64_t code, int times, int after) {
  Gate& gate = Gate::Of(call);
  Locked<Gates> gates;
  gate.code_ = static_cast<int32_t>(code);
  gate.times_ = times;
  gate.after_ = after;
  gate.armed_ = times != 0;
}

void Allow(std::string_view call) { Refuse(call, 0, 0); }

uint32_t Calls(std::string_view call) { return Gate::Of(call).calls_; }

void ResetCalls() {
  Locked<Gates> gates;
  for (auto& [name, gate] : *gates) gate.calls_ = 0;
}

}  // namespace standin
