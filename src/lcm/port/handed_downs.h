#pragma once

#include <atomic>

#include "base/types.h"
#include "lcm/member_port.h"

// A member's PreLinkState is pending for two reasons: the link thread is taking the member down itself, which it marks
// in the member's record, or the port-down callback has posted the member's physical down to the link thread, which
// has not yet processed it. The callback writes none of the link manager's records. It keeps its mark in a record of
// its own, a serial for each slot of the pool that the members come from, which it advances with each down that it
// posts; the link thread clears that mark by keeping, in a record of its own, the serial that it has seen through.
// Either reads the other's without a lock.
namespace swarm::lcm {

template <u32 Slots>
class HandedDowns {
 public:
  // In the port-down callback, under the port's down lock. The mark is set before the message is posted, since the
  // link thread may process it, and clear the mark, before the post has returned; a post that fails takes it back.
  void HandOver(u32 slot) {
    if (slot >= Slots) return;
    const u32 serial = SerialOf(handed_[slot].load(std::memory_order_relaxed)) + kSerialStep;
    handed_[slot].store(serial | kPosted, std::memory_order_release);
  }

  // Only the serial is kept, so that the link thread, which may have cleared the mark meanwhile, still agrees with it.
  void TakeBack(u32 slot) {
    if (slot >= Slots) return;
    handed_[slot].store(SerialOf(handed_[slot].load(std::memory_order_relaxed)), std::memory_order_release);
  }

  bool IsHandedOver(u32 slot) const {
    if (slot >= Slots) return false;
    const u32 handed = handed_[slot].load(std::memory_order_acquire);
    return (handed & kPosted) != 0 && SerialOf(handed) != dealt_[slot].load(std::memory_order_acquire);
  }

  // In the link thread: every down handed over so far is dealt with.
  void Deal(u32 slot) {
    if (slot >= Slots) return;
    dealt_[slot].store(SerialOf(handed_[slot].load(std::memory_order_acquire)), std::memory_order_release);
  }

  // STK_PORT_LINK_DOWN_PENDING while either the member's record or a down handed over for its slot marks it.
  template <typename Member>
  u32 PreLinkStateOf(const Member& member, u32 slot) const {
    if (member.PreLinkState == STK_PORT_LINK_DOWN_PENDING || IsHandedOver(slot)) return STK_PORT_LINK_DOWN_PENDING;
    return member.PreLinkState;
  }

  // In the link thread: the record's own mark and every down handed over so far are dealt with.
  template <typename Member>
  void Clear(Member& member, u32 slot) {
    member.PreLinkState = STK_PORT_LINK_DOWN_PROCESSED;
    Deal(slot);
  }

 private:
  // A hand-over's serial above the bit that says whether its message was posted.
  static constexpr u32 kPosted = 1;
  static constexpr u32 kSerialStep = 2;

  static u32 SerialOf(u32 hand_over) { return hand_over & ~kPosted; }

  std::atomic<u32> handed_[Slots]{};  // the port-down callback's
  std::atomic<u32> dealt_[Slots]{};   // the link thread's: the last serial handed over that it has seen
};

}  // namespace swarm::lcm
