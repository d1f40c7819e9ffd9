#include "vstk/leaf/lcm/port/handed_downs.h"

#include <atomic>

#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

// A hand-over's serial above the bit that says whether its message was posted.
constexpr u32 kPosted = 1;
constexpr u32 kSerialStep = 2;

std::atomic<u32> g_handed[leaf::kMemberSlots];  // the port-down callback's
std::atomic<u32> g_dealt[leaf::kMemberSlots];   // the link thread's: the last serial handed over that it has seen

u32 SerialOf(u32 hand_over) { return hand_over & ~kPosted; }

bool IsHandedOver(u32 slot) {
  const u32 handed = g_handed[slot].load(std::memory_order_acquire);
  return (handed & kPosted) != 0 && SerialOf(handed) != g_dealt[slot].load(std::memory_order_acquire);
}

}  // namespace

void leaf::HandDownOver(const Member& member) {
  const u32 slot = MemberSlot(member);
  if (slot >= kMemberSlots) return;
  const u32 serial = SerialOf(g_handed[slot].load(std::memory_order_relaxed)) + kSerialStep;
  g_handed[slot].store(serial | kPosted, std::memory_order_release);
}

// Only the serial is kept, so that the link thread, which may have cleared the mark meanwhile, still agrees with it.
void leaf::TakeDownBack(const Member& member) {
  const u32 slot = MemberSlot(member);
  if (slot >= kMemberSlots) return;
  g_handed[slot].store(SerialOf(g_handed[slot].load(std::memory_order_relaxed)), std::memory_order_release);
}

u32 leaf::PreLinkStateOf(const Member& member) {
  if (member.PreLinkState == STK_PORT_LINK_DOWN_PENDING) return STK_PORT_LINK_DOWN_PENDING;
  const u32 slot = MemberSlot(member);
  return slot < kMemberSlots && IsHandedOver(slot) ? STK_PORT_LINK_DOWN_PENDING : member.PreLinkState;
}

void leaf::ClearPreLinkState(Member& member) {
  member.PreLinkState = STK_PORT_LINK_DOWN_PROCESSED;
  const u32 slot = MemberSlot(member);
  if (slot >= kMemberSlots) return;
  g_dealt[slot].store(SerialOf(g_handed[slot].load(std::memory_order_acquire)), std::memory_order_release);
}

}  // namespace swarm
