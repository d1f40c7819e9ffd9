#include "lcm/report/events.h"

#include <cstdarg>
#include <ctime>
#include <utility>

#include "base/log.h"
#include "base/memory.h"
#include "base/stack_limits.h"
#include "base/text.h"
#include "lcm/local_info.h"
#include "platform/safe_string.h"

namespace swarm {
namespace {

constexpr long kNanosecondsPerMillisecond = 1'000'000;

using EventText = char[lcm::kEventTextSize];

bool FormatEvent(EventText& text, const char* format, va_list arguments) {
  return vsprintf_s(text, sizeof(text), format, arguments) >= 0;
}

// A node with its time and text. Fails with kLcmNoMemory, or kFailed without a clock.
STK_ERRCODE MakeEvent(const EventText& text, Owned<STK_LCM_PORT_EVENT_S>& event) {
  event = New<STK_LCM_PORT_EVENT_S>(kModuleLcm);
  if (!event) {
    log::Debug("[ERR][LCM]   : STK_LCM_WriteStackPortEventMsg malloc pstPortEvent failed.\r\n\r\n");
    return kLcmNoMemory;
  }
  if (!lcm::StampTime(event->Time)) {
    log::Debug("[ERR][LCM]   : Get time failed when write port event to buf.\r\n\r\n");
    return kFailed;
  }
  CopyText(event->Event, text);
  return kOk;
}

}  // namespace

namespace lcm {

void FreePortEvents(STK_LCM_PORT_EVENT_S* head) {
  while (head != nullptr) {
    STK_LCM_PORT_EVENT_S* event = std::exchange(head, head->Next);
    Free(kModuleLcm, event);
  }
}

bool StampTime(char (&text)[kTimeTextSize], const char* date_format) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;

  char date[kTimeTextSize] = {};
  tm local{};
  if (localtime_r(&now.tv_sec, &local) == nullptr || std::strftime(date, sizeof(date), date_format, &local) == 0)
    date[0] = '\0';
  if (log::FormatTo(text, "%s.%03u", date, now.tv_nsec / kNanosecondsPerMillisecond) >= sizeof(text)) {
    log::Debug("[ERR][LCM]   : Port copy current time failed\r\n");
  }
  return true;
}

}  // namespace lcm

STK_ERRCODE STK_LCM_WriteStackPortEventMsg(u32 stack_port, const char* format, ...) {
  EventText text = {};
  va_list arguments;
  va_start(arguments, format);
  const bool fits = FormatEvent(text, format, arguments);
  va_end(arguments);
  if (!fits) return kFailed;

  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR][LCM]   : The input Stack port Id is error.\r\n\r\n");
    log::FailureRecord(log::kLcm, kFailed, "Stack port invalid before write STACK port event. STACKPORT: %u.",
                       stack_port);
    return kFailed;
  }
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  Owned<STK_LCM_PORT_EVENT_S> event;
  const STK_ERRCODE rc = MakeEvent(text, event);
  if (rc == kLcmNoMemory) {
    log::FailureRecord(log::kLcm, rc, "MALLOC buffer failed for write STACK port event.");
  } else if (rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "Get time failed before write STACK port event to buffer.");
  } else if (const u32 count = lcm::AppendEvent(kModuleLcm, local->Port(stack_port), event.Release()); count == 1) {
    log::Debug("[INFO][LCM]  : Get the first port event. (event = %s)\r\n", text);
  } else {
    log::Debug("[INFO][LCM]  : Get the port event. (portnum =  %d, information = %s)\r\n", count, text);
  }
  return rc;
}

STK_ERRCODE STK_LCM_WriteStackMemPortEventMsg(STK_LCM_MEMPORT_S* member, const char* format, ...) {
  EventText text = {};
  va_list arguments;
  va_start(arguments, format);
  const bool fits = FormatEvent(text, format, arguments);
  va_end(arguments);
  if (!fits || member == nullptr) return kFailed;

  Owned<STK_LCM_PORT_EVENT_S> event;
  if (const STK_ERRCODE rc = MakeEvent(text, event); rc != kOk) return rc;
  if (const u32 count = lcm::AppendEvent(kModuleLcm, *member, event.Release()); count == 1) {
    log::Debug("[INFO][LCM]  : Get the first port event. (information = %s)\r\n", text);
  } else {
    log::Debug("[INFO][LCM]  : Get the port event. (portnum = %d, information = %s)\r\n", count, text);
  }
  return kOk;
}

}  // namespace swarm
