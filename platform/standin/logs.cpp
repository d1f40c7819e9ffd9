#include "platform/logs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>

#include "standin/locked.h"
#include "standin/logs.h"
#include "standin/refusal.h"
#include "standin/wiring.h"

namespace standin {
namespace {

struct Keyboard {
  std::deque<char> Keys;
};

uint32_t AddPiece(uint32_t stream, bool stamped, const char* text, uint32_t length) {
  Dump().Add({stream, stamped, std::string(text, std::min(length, platform::kMaxDumpPiece))});
  return 0;
}

uint32_t AddRecord(LogRecord record, va_list values) {
  for (const char* tag = record.Tags.c_str(); (tag = std::strchr(tag, '%')) != nullptr;) {
    tag += 1 + std::strspn(tag + 1, "l");
    if (*tag == 's') {
      record.Values.emplace_back(va_arg(values, const char*));
    } else if (*tag == 'd') {
      record.Values.push_back(std::to_string(va_arg(values, int32_t)));
    } else {
      record.Values.push_back(std::to_string(va_arg(values, uint32_t)));
    }
  }
  Records().Add(record);
  return 0;
}

}  // namespace

std::string LogRecord::Line() const {
  constexpr const char* kKinds[] = {"diagnostic", "event", "operation", "notification", "alarm", "fault"};
  const char* action = Action == platform::kAlarmRaise ? " raised" : Action == platform::kAlarmClear ? " cleared" : "";
  char head[48];
  std::snprintf(head, sizeof head, "%s 0x%08x%s:", kKinds[static_cast<size_t>(Kind)], Id, action);
  std::string line = head;
  for (const std::string& value : Values) line.append(&value == &Values.front() ? " " : ", ").append(value);
  return line;
}

void TypeKeys(std::string_view keys) {
  Locked<Keyboard> keyboard;
  keyboard->Keys.insert(keyboard->Keys.end(), keys.begin(), keys.end());
}

char TakeKey() {
  Locked<Keyboard> keyboard;
  if (keyboard->Keys.empty()) return '\0';
  const char key = keyboard->Keys.front();
  keyboard->Keys.pop_front();
  return key;
}

}  // namespace standin

using standin::LogKind;

// The body of a function whose values follow its parameter `tags`.
#define RECORD(...)                                                  \
  STANDIN_ENTER();                                                   \
  va_list values;                                                    \
  va_start(values, tags);                                            \
  const uint32_t result = standin::AddRecord({__VA_ARGS__}, values); \
  va_end(values);                                                    \
  return result

uint32_t SUPPORT_COMMON_LogDumpEvent(uint32_t stream, const char* text, uint32_t length) {
  STANDIN_ENTER();
  return standin::AddPiece(stream, true, text, length);
}

uint32_t SUPPORT_COMMON_LogDumpEvent_NoTime(uint32_t stream, const char* text, uint32_t length) {
  STANDIN_ENTER();
  return standin::AddPiece(stream, false, text, length);
}

uint32_t SRV_DiagLog(uint32_t component, uint32_t log_id, const char* tags, ...) {
  RECORD(LogKind::kDiagnostic, component, log_id, tags);
}

uint32_t SRV_EventLog(uint32_t component, uint32_t log_id, const char* tags, ...) {
  RECORD(LogKind::kEvent, component, log_id, tags);
}

uint32_t SRV_EventLogVs(uint32_t component, uint32_t virtual_system, uint32_t log_id, const char* tags, ...) {
  RECORD(LogKind::kEvent, component, log_id, tags, {}, virtual_system);
}

uint32_t SRV_OperLog(uint32_t component, uint32_t log_id, const char* tags, ...) {
  RECORD(LogKind::kOperation, component, log_id, tags);
}

uint32_t SRV_OutputNotification(uint32_t component, uint32_t id, const char* tags, ...) {
  RECORD(LogKind::kNotification, component, id, tags);
}

uint32_t SRV_Alarm(uint32_t component, uint32_t action, uint32_t alarm_class, const platform::DateTime* time,
                   uint32_t alarm_id, uint32_t reason, uint32_t /*reserved*/, const char* tags, ...) {
  RECORD(.Kind = LogKind::kAlarm, .Component = component, .Id = alarm_id, .Tags = tags, .Action = action,
         .Class = alarm_class, .Reason = reason, .Time = time != nullptr ? *time : platform::DateTime{});
}

uint32_t FM_Alarm(uint32_t process, uint32_t action, uint32_t severity, uint32_t alarm_class,
                  const platform::DateTime* time, uint32_t alarm_id, uint32_t reason, uint32_t /*reserved*/,
                  const char* tags, ...) {
  RECORD(.Kind = LogKind::kFaultAlarm, .Component = process, .Id = alarm_id, .Tags = tags, .Action = action,
         .Severity = severity, .Class = alarm_class, .Reason = reason,
         .Time = time != nullptr ? *time : platform::DateTime{});
}
