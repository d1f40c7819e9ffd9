#pragma once

#include "base/codes.h"
#include "base/format.h"
#include "base/packet.h"
#include "base/types.h"

// The debug and diagnostic logs. One event is one statement, however many sinks it goes to:
//
//   log::Debug("[ERR][LCM]   : Not found memport.\r\n\r\n");
//   log::Debug("[INFO][LCM]  : Port %u is up.\r\n\r\n", port).Key().Traffic();
//   log::Failure(log::kLcm, rc, "Add route trunk failed. PORT: %u.", port).Key(log::kTwoEnds);
//
// The first call writes its text exactly as it stands. Each call chained to it repeats the event's words, which are
// that text less its tag and line ends, in another dress.
namespace swarm::log {

enum Stream : u32 { kOtherStream = 19, kKeyStream = 20, kDebugStream = 23 };

// Bits of the log switch.
inline constexpr u32 kStartupTrace = 1;
inline constexpr u32 kTrafficTrace = 2;

inline constexpr u32 kNoticeId = 0x09A2102F;
inline constexpr u32 kFailureId = 0x09A21030;

// The module text of a diagnostic record.
struct Module {
  const char* name;
};
inline constexpr Module kAdp{"ADP"};
inline constexpr Module kLcm{"LCM"};
inline constexpr Module kPro{"PRO"};
inline constexpr Module kFcma{"FCMA"};

struct Tag {
  const char* text;
};
inline constexpr Tag kInfo{"[INFO]       : "};
inline constexpr Tag kErr{"[ERR]        : "};
inline constexpr Tag kInfoPro{"[INFO][PRO]  : "};
inline constexpr Tag kErrPro{"[ERR][PRO]   : "};
inline constexpr Tag kInfoLcm{"[INFO][LCM]  : "};
inline constexpr Tag kErrLcm{"[ERR][LCM]   : "};
inline constexpr Tag kInfoVadp{"[INFO][VADP] : "};
inline constexpr Tag kErrVadp{"[ERR][VADP]  : "};
inline constexpr Tag kInfoFcma{"[INFO][FCMA] : "};
inline constexpr Tag kErrFcma{"[ERR][FCMA]  : "};
inline constexpr Tag kErrFcm{"[ERR][FCM]   : "};
inline constexpr Tag kUpg{"[UPG]        : "};
inline constexpr Tag kKey{"[KEY]        : "};

struct LineEnd {
  const char* text;
};
inline constexpr LineEnd kNoEnd{""};
inline constexpr LineEnd kOneEnd{"\r\n"};
inline constexpr LineEnd kTwoEnds{"\r\n\r\n"};

// A formatted text. Making one writes nothing.
class Event {
 public:
  template <typename... Args>
  explicit Event(Format<Args...> text, const Args&... args) : text_(text, args...) {}

  // The words behind a tag, to the debug stream.
  const Event& Debug(Tag tag, LineEnd end = kOneEnd) const;
  // The words behind ": ", to the key stream.
  const Event& Key(LineEnd end = kOneEnd) const;
  // The words behind "[KEY]" with two line ends to the debug stream, then Key().
  const Event& KeyEvent() const;
  // The words behind their "[STK_LOG_SWITCH_...]" prefix, to the key stream, when the log switch asks for them.
  const Event& Startup(LineEnd end = kOneEnd) const;
  const Event& Traffic(LineEnd end = kOneEnd) const;
  // The words as a diagnostic record.
  const Event& NoticeRecord(Module module) const;
  const Event& FailureRecord(Module module, STK_ERRCODE code) const;

  // The text exactly as it stands.
  const Event& Write(Stream stream) const;
  const Event& WriteUntimed(Stream stream) const;
  const Event& WriteRecord(u32 id, Module module, STK_ERRCODE code) const;
  // The text from the ": " after its tag on, line ends and all, to the key stream.
  const Event& KeyCopy() const;

  std::string_view Words() const;

 private:
  const Event& Repeat(Stream stream, const char* prefix, LineEnd end) const;

  Text text_;
};

bool IsTraced(u32 switch_bit);

// A line in the debug stream.
template <typename... Args>
Event Debug(Format<Args...> text, const Args&... args) {
  Event event(text, args...);
  event.Write(kDebugStream);
  return event;
}

// A line in the key stream.
template <typename... Args>
Event Key(Format<Args...> text, const Args&... args) {
  Event event(text, args...);
  event.Write(kKeyStream);
  return event;
}

// An "[OTHER_INFO]:" line.
template <typename... Args>
void Other(Format<Args...> text, const Args&... args) {
  Event(text, args...).Write(kOtherStream);
}

// A row of a table: no time stamp.
template <typename... Args>
void Untimed(Stream stream, Format<Args...> text, const Args&... args) {
  Event(text, args...).WriteUntimed(stream);
}

// A debug line, and the same from its ": " on, with the same line ends, in the key stream.
template <typename... Args>
Event DebugAndKey(Format<Args...> text, const Args&... args) {
  Event event(text, args...);
  event.Write(kDebugStream).KeyCopy();
  return event;
}

// A "[STK_LOG_SWITCH_STARTUP]" line that repeats no other.
template <typename... Args>
void Startup(Format<Args...> text, const Args&... args) {
  if (IsTraced(kStartupTrace)) Event(text, args...).Write(kKeyStream);
}

// A "[STK_LOG_SWITCH_TRAFFIC]" line that repeats no other.
template <typename... Args>
void Traffic(Format<Args...> text, const Args&... args) {
  if (IsTraced(kTrafficTrace)) Event(text, args...).Write(kKeyStream);
}

// A diagnostic record of an event.
template <typename... Args>
Event NoticeRecord(Module module, Format<Args...> text, const Args&... args) {
  Event event(text, args...);
  event.WriteRecord(kNoticeId, module, kOk);
  return event;
}

// A diagnostic record of a failure.
template <typename... Args>
Event FailureRecord(Module module, STK_ERRCODE code, Format<Args...> text, const Args&... args) {
  Event event(text, args...);
  event.WriteRecord(kFailureId, module, code);
  return event;
}

// NoticeRecord and its "[INFO]" echo in the debug stream.
template <typename... Args>
Event Notice(Module module, Format<Args...> text, const Args&... args) {
  Event event(text, args...);
  event.WriteRecord(kNoticeId, module, kOk).Debug(kInfo);
  return event;
}

// FailureRecord and its "[ERR]" echo in the debug stream.
template <typename... Args>
Event Failure(Module module, STK_ERRCODE code, Format<Args...> text, const Args&... args) {
  Event event(text, args...);
  event.WriteRecord(kFailureId, module, code).Debug(kErr);
  return event;
}

// The size of the zeroed buffer that a diagnostic dump is given.
inline constexpr u32 kDumpSize = 20480;

void AppendText(char* dump, const Text& text);

// Adds to the text of a diagnostic dump.
template <typename... Args>
void Append(char* dump, Format<Args...> text, const Args&... args) {
  AppendText(dump, Text(text, args...));
}

// Logs "The <name> packet's length is wrong." and gives true when `length` is below `full_length`.
bool IsShort(u32 length, u32 full_length, const char* name, Tag tag = kErrFcm, LineEnd end = kOneEnd);

template <typename Packet>
bool IsShort(u32 length, const char* name, Tag tag = kErrFcm, LineEnd end = kOneEnd) {
  return IsShort(length, kFullLength<Packet>, name, tag, end);
}

// The entry of a handler that carries on with a short packet: ViewPacket, with the length line where it is due.
template <typename Packet>
Packet* CheckedView(void* after_head, u32 length, const char* name, Tag tag = kErrFcm, LineEnd end = kOneEnd) {
  if (after_head != nullptr) IsShort<Packet>(length, name, tag, end);
  return ViewPacket<Packet>(after_head);
}

}  // namespace swarm::log
