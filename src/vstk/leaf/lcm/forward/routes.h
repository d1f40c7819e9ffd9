#pragma once

#include "base/types.h"

namespace swarm {

// The module IDs of the parent behind one logic port. Passed as an array of two, indexed by logic port - 1.
struct VSTK_RMLCM_PARENTMODE_INFO {
  u32 ulModNum;
  u32 aulMod[4];
};

namespace leaf {

// The AddOrDelFlag of the route operations: a member's protocol state went up, or down.
enum RouteChange : u32 { kRouteAdd = 1, kRouteDelete = 2 };

inline constexpr u32 kUnroutedMod = 1;    // never routed toward the parents
inline constexpr u32 kMaxParentMods = 6;  // of both parents together

// The module IDs in one record.
class ModsOf {
 public:
  explicit ModsOf(const VSTK_RMLCM_PARENTMODE_INFO& parent) : parent_(parent) {}
  const u32* begin() const { return parent_.aulMod; }
  const u32* end() const { return begin() + (parent_.ulModNum < kRoom ? parent_.ulModNum : kRoom); }

 private:
  static constexpr u32 kRoom = sizeof(VSTK_RMLCM_PARENTMODE_INFO::aulMod) / sizeof(u32);

  const VSTK_RMLCM_PARENTMODE_INFO& parent_;
};

// The module IDs of both records, logic port 1's first.
class BothParentsMods {
 public:
  explicit BothParentsMods(const VSTK_RMLCM_PARENTMODE_INFO* parents) {
    for (u32 mod : ModsOf(parents[0])) mods_[count_++] = mod;
    for (u32 mod : ModsOf(parents[1])) mods_[count_++] = mod;
  }
  const u32* begin() const { return mods_; }
  const u32* end() const { return mods_ + count_; }
  // How many of them the remote route table can be told to leave out.
  u32 ListedCount() const { return count_ < kMaxParentMods ? count_ : kMaxParentMods; }

 private:
  u32 mods_[2 * sizeof(VSTK_RMLCM_PARENTMODE_INFO::aulMod) / sizeof(u32)] = {};
  u32 count_ = 0;
};

}  // namespace leaf

}  // namespace swarm
