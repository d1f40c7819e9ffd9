/*
 * Records timestamped events in the histories of fabric ports and member ports. Both writers
 * format the text into a fixed local buffer, allocate a record, fill in text and time, and append
 * the record to the history of the port. A failure on the way leaves the history unchanged.
 */
#include "vstk/parent/link/port/events.h"

#include <cstdarg>
#include <cstdio>

#include "base/log.h"
#include "base/port_codes.h"
#include "base/text.h"
#include "lcm/report/events.h"
#include "vstk/parent/link/ports.h"

namespace swarm {
namespace {

using EventText = char[lcm::kEventTextSize];

// A text that is too long is cut.
bool FormatEvent(EventText& text, const char* format, va_list arguments) {
  // vsnprintf returns the length the whole text would have had, so a cut text still counts as
  // success. A negative result, for an encoding error, or a null format makes the writers give up.
  return format != nullptr && std::vsnprintf(text, sizeof(text), format, arguments) >= 0;
}

// False when no time could be had. The writers then drop the event rather than store it without a
// time.
bool Fill(VSTK_PRLCM_PORT_EVENT_S& event, const EventText& text) {
  CopyText(event.Event, text);
  return VSTK_PRLCM_GetPortEventTime(event.Time, sizeof(event.Time)) == kOk;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_GetPortEventTime(char* buffer, u32 size) {
  if (buffer == nullptr) return kNullArgument;
  char time[lcm::kTimeTextSize] = {};
  if (!lcm::StampTime(time)) {
    log::FailureRecord(log::kLcm, kFailed, "Get time failed before write Fabric port event to buffer.");
    return kFailed;
  }
  // A time that does not fit is refused, not cut. The terminator needs room too: 19 characters
  // need a size of at least 20.
  if (TextOf(time).size() >= size) return kFailed;
  CopyText(buffer, size, time);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_WriteStackPortEventMsg(u32 logic_port, const char* format, ...) {
  EventText text = {};
  va_list arguments;
  va_start(arguments, format);
  const bool formatted = FormatEvent(text, format, arguments);
  va_end(arguments);
  if (!formatted) return kFailed;

  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][LCM]   : The input Stack port Id is error.\r\n\r\n");
    log::FailureRecord(log::kLcm, kFailed, "Stack port invalid before write Fabric port event. FABRICPORT: %u.",
                       logic_port);
    return kFailed;
  }
  // The record stays with this handle until Release() passes it to the port's history, so the
  // early returns below leave nothing behind.
  auto event = New<VSTK_PRLCM_PORT_EVENT_S>(kModuleVstkLcm);
  if (!event) {
    log::Debug("[ERR][LCM]   : VSTK_PRLCM_WriteStackPortEventMsg malloc pstPortEvent failed.\r\n\r\n");
    log::FailureRecord(log::kLcm, kLcmNoMemory, "MALLOC buffer failed for write Fabric port event.");
    return kLcmNoMemory;
  }
  if (!Fill(*event, text)) return kCallFailed;
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  VSTK_PRLCM_FABRIC_PORT_S& port = parent::PortOf(*local, vstk::FabricPortOf(logic_port));
  // The result is taken as the number of events with the new one included. A result of 1 gives
  // older = 0, the first event; 3 gives older = 2.
  if (const u32 older = lcm::AppendEvent(kModuleVstkLcm, port, event.Release()) - 1; older == 0) {
    log::Key(": Get the first Fabric port event. (event = %s)\r\n", text);
  } else {
    log::Key(": Get the Fabric port event. (portnum =  %d, event = %s)\r\n", older, text);
  }
  return kOk;
}

// Needs no local record, because the history hangs on the member itself. Its error codes differ
// from those of the fabric port writer.
STK_ERRCODE VSTK_PRLCM_WriteStackMemPortEventMsg(STK_LCM_MEMPORT_S* member, const char* format, ...) {
  EventText text = {};
  va_list arguments;
  va_start(arguments, format);
  const bool formatted = FormatEvent(text, format, arguments);
  va_end(arguments);
  if (!formatted) return kAdpBadParameter;
  if (member == nullptr) return AdpError(adp::kNoUsableMember);

  auto event = New<VSTK_PRLCM_PORT_EVENT_S>(kModuleVstkLcm);
  if (!event) {
    log::Debug("[ERR][LCM]   : VSTK_PRLCM_WriteStackMemPortEventMsg malloc pstPortEvent failed.\r\n\r\n");
    return kLcmNoMemory;
  }
  if (!Fill(*event, text)) return kLcmCallFailed;

  if (const u32 older = lcm::AppendEvent(kModuleVstkLcm, *member, event.Release()) - 1; older == 0) {
    log::Debug("[INFO]       : Get the first fabric member port event. (information = %s)\r\n", text);
  } else {
    log::Debug("[INFO]       : Get the fabric member port event. (portnum = %d, information = %s)\r\n", older, text);
  }
  return kOk;
}

}  // namespace swarm
