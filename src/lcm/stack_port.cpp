#include "lcm/stack_port.h"

#include <atomic>

#include "base/format.h"

namespace swarm {

namespace lcm {

void AppendMember(STK_LCM_STACKPORT_S& port, STK_LCM_MEMPORT_S& member) {
  member.next = nullptr;
  // Other threads walk the list without a lock. The release store that makes the record reachable orders everything
  // written to it before, its null link too, ahead of the link to it: no walker meets a record half filled.
  STK_LCM_MEMPORT_S*& link = port.MemberHead == nullptr ? port.MemberHead : port.MemberTail->next;
  std::atomic_ref(link).store(&member, std::memory_order_release);
  port.MemberTail = &member;
}

// The record keeps its own link, so that a walker that stands on it still finds the rest of the list.
void UnlinkMember(STK_LCM_STACKPORT_S& port, const STK_LCM_MEMPORT_S& member) {
  STK_LCM_MEMPORT_S* previous = nullptr;
  for (STK_LCM_MEMPORT_S& candidate : Members(port)) {
    if (&candidate == &member) {
      (previous == nullptr ? port.MemberHead : previous->next) = member.next;
      if (port.MemberTail == &member) port.MemberTail = previous;
      return;
    }
    previous = &candidate;
  }
}

PortName StackPortName(u32 stack_id, u32 stack_port) {
  PortName name{};
  log::FormatTo(name.Text, "Stack-Port%u/%u", stack_id, stack_port);
  return name;
}

PortName StackPortNumber(u32 stack_id, u32 stack_port) {
  PortName name{};
  log::FormatTo(name.Text, "%u/%u", stack_id, stack_port);
  return name;
}

}  // namespace lcm

}  // namespace swarm
