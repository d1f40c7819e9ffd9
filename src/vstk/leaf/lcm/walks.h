#pragma once

#include "base/ranges.h"
#include "base/types.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {

// Bounded ranges over the leaf's ports. A loop body may take down, move or release the member that it is given.
namespace leaf {

// The logic ports in use, from 1.
inline Numbers LogicPortIds() { return {1, VSTK_RMLCM_GetMaxParentPerRemote()}; }
inline bool IsLogicPortId(u32 number) { return LogicPortIds().Contains(number); }
constexpr u8 OtherLogicPort(u32 number) { return number == 1 ? 2 : 1; }

constexpr Numbers ParentBoards() { return {1, kParentBoardCount}; }
constexpr bool IsParentBoard(u32 slot) { return ParentBoards().Contains(slot); }

// The number must be 1 or 2.
inline LogicPort& LogicPortAt(LocalInfo& local, u32 number) { return local.LogicPort[number - 1]; }

// for (auto [number, port] : LogicPorts(*local))
class LogicPorts {
 public:
  struct Entry {
    u8 number;
    LogicPort& port;
  };

  struct Iterator {
    LocalInfo* local;
    u8 number;

    Entry operator*() const { return {number, LogicPortAt(*local, number)}; }
    void operator++() { ++number; }
    bool operator==(const Iterator&) const = default;
  };

  explicit LogicPorts(LocalInfo& local, u32 count = VSTK_RMLCM_GetMaxParentPerRemote())
      : local_(&local), count_(count) {}

  Iterator begin() const { return {local_, 1}; }
  Iterator end() const { return {local_, static_cast<u8>(count_ + 1)}; }

 private:
  LocalInfo* local_;
  u32 count_;
};

// Both records, also on a chassis leaf, which uses only the first.
inline LogicPorts BothLogicPorts(LocalInfo& local) { return LogicPorts(local, vstk::kLeafLogicPortCount); }

// for (Member& member : Members(port))
inline auto Members(const LogicPort& port, u32 limit = kMaxMemberPorts) {
  return Linked(port.MemberHead, &Member::Next, limit < kMaxMemberPorts ? limit : kMaxMemberPorts);
}

// Each member is tested when its turn comes, so one that the loop body took down meanwhile is passed over.
class ProUpMembers {
  using Chain = Linked<Member, Member * Member::*>;

 public:
  class Iterator {
   public:
    explicit Iterator(Chain::Iterator position) : position_(position) { SkipDown(); }

    Member& operator*() const { return *position_; }
    void operator++() {
      ++position_;
      SkipDown();
    }
    bool operator==(Chain::End end) const { return position_ == end; }

   private:
    void SkipDown() {
      while (position_ != Chain::End{} && !IsProUp(*position_)) ++position_;
    }

    Chain::Iterator position_;
  };

  explicit ProUpMembers(const LogicPort& port) : chain_(Members(port)) {}

  Iterator begin() const { return Iterator(chain_.begin()); }
  Chain::End end() const { return {}; }

 private:
  Chain chain_;
};

// The members of every logic port in use as they are chained now, logic port 1's first:
// for (auto [number, member] : AllMembers(*local)), where `member` is a reference.
class AllMembers {
  struct Found {
    u8 number;
    Member* member;
  };

 public:
  struct Entry {
    u8 number;
    Member& member;
  };

  struct Iterator {
    const Found* found;

    Entry operator*() const { return {found->number, *found->member}; }
    void operator++() { ++found; }
    bool operator==(const Iterator&) const = default;
  };

  explicit AllMembers(LocalInfo& local) {
    for (auto [number, port] : LogicPorts(local)) {
      for (Member& member : Members(port, kMaxMemberPorts - count_)) found_[count_++] = {number, &member};
    }
  }

  Iterator begin() const { return {found_}; }
  Iterator end() const { return {found_ + count_}; }

 private:
  Found found_[kMaxMemberPorts] = {};
  u32 count_ = 0;
};

inline bool IsAnyLogicPortUp(LocalInfo& local) {
  for (auto [number, port] : LogicPorts(local)) {
    if (port.ProState == kPortUp) return true;
  }
  return false;
}

inline bool IsAnyParentKnown() {
  for (u32 number : LogicPortIds()) {
    if (ParentOf(number).ValidFlag == kParentValid) return true;
  }
  return false;
}

// Whether a member that goes down has anything to undo on the chip.
inline bool IsReallyUp(const LocalInfo& local, const Member& member, u32 logic_port) {
  return member.ProState != kPortDown && (IsReportedUp(member) || local.NbrExist[logic_port - 1] == 1);
}

}  // namespace leaf

}  // namespace swarm
