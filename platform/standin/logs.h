#pragma once

// All that the library has told the host's log and alarm services, and the console.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "standin/journal.h"

namespace standin {

// One call of the log dump. A long line comes in several.
struct DumpPiece {
  uint32_t Stream;
  bool Stamped;
  std::string Text;
};
inline Journal<DumpPiece>& Dump() { return Journal<DumpPiece>::Instance(); }

enum class LogKind { kDiagnostic, kEvent, kOperation, kNotification, kAlarm, kFaultAlarm };

struct LogRecord {
  LogKind Kind;
  uint32_t Component;
  uint32_t Id;
  std::string Tags;
  std::vector<std::string> Values;  // numbers in decimal
  uint32_t VirtualSystem = 0;
  // Alarms only.
  uint32_t Action = 0;
  uint32_t Severity = 0;
  uint32_t Class = 0;
  uint32_t Reason = 0;
  platform::DateTime Time = {};

  // "event 0x09a21036: 2, 10, text", for a log file.
  std::string Line() const;
};
inline Journal<LogRecord>& Records() { return Journal<LogRecord>::Instance(); }

// One write to /dev/console or /dev/comm_uart. It also goes to the folder's console file.
struct ConsoleText {
  std::string Text;
};
inline Journal<ConsoleText>& Console() { return Journal<ConsoleText>::Instance(); }

// Each read of /dev/comm_uart takes one key; it finds nothing for a '\0', and when the keys have run out.
void TypeKeys(std::string_view keys);

}  // namespace standin
