#pragma once

#include <utility>

#include "base/memory.h"
#include "lcm/member_port.h"

namespace swarm {

namespace lcm {

inline constexpr u32 kMaxPortEvents = 50;
inline constexpr u32 kEventTextSize = 200;

}  // namespace lcm

// A port's history, oldest first. Only the thread that serves the port touches it.
struct STK_LCM_PORT_EVENT_S {
  char Time[lcm::kTimeTextSize];
  char Event[lcm::kEventTextSize];
  STK_LCM_PORT_EVENT_S* Next;
};

// A text that does not fit is refused; the 51st event pushes the oldest out.
STK_API STK_ERRCODE STK_LCM_WriteStackPortEventMsg(u32 stack_port, const char* format, ...) STK_PRINTF(2, 3);
STK_API STK_ERRCODE STK_LCM_WriteStackMemPortEventMsg(STK_LCM_MEMPORT_S* member, const char* format, ...)
    STK_PRINTF(2, 3);

namespace lcm {

// Adds an event that is counted against `module`, and gives the number of events afterwards.
template <typename Port>
u32 AppendEvent(u32 module, Port& port, STK_LCM_PORT_EVENT_S* event) {
  if (port.EventHead == nullptr || port.PortEventNum == 0) {
    port.EventHead = port.EventTail = event;
    return port.PortEventNum = 1;
  }
  if (port.PortEventNum >= kMaxPortEvents) {
    STK_LCM_PORT_EVENT_S* oldest = std::exchange(port.EventHead, port.EventHead->Next);
    Free(module, oldest);
    --port.PortEventNum;
  }
  port.EventTail->Next = event;
  port.EventTail = event;
  return ++port.PortEventNum;
}

// Frees a whole event list.
void FreePortEvents(STK_LCM_PORT_EVENT_S* head);

// The local time as events and down times show it: "2024-01-31  23:59:59.999". False when the clock cannot be read.
bool StampTime(char (&text)[kTimeTextSize], const char* date_format = "%Y-%m-%d  %H:%M:%S");

}  // namespace lcm

}  // namespace swarm
