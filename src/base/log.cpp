#include "base/log.h"

#include "pub/debug_log.h"

namespace swarm::log {
namespace {

constexpr u32 kUntimed = 0;
constexpr u32 kTimed = 1;

// What follows the bracketed tags and their padding: from the colon on, where there is one.
std::string_view AfterTags(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] == '[') {
    const std::size_t close = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", end + 1);
    if (close == std::string_view::npos || text[close] != ']') break;
    end = close + 1;
  }
  const std::size_t colon = text.find_first_not_of(' ', end);
  if (colon != std::string_view::npos && text[colon] == ':') return text.substr(colon);
  return text.starts_with("[STK_LOG_SWITCH_") ? text.substr(end) : text;
}

int Length(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::string_view Event::Words() const {
  std::string_view words = AfterTags(text_.view());
  if (words.starts_with(':')) words.remove_prefix(words.starts_with(": ") ? 2 : 1);
  while (words.ends_with("\r\n")) words.remove_suffix(2);
  return words;
}

const Event& Event::Repeat(Stream stream, const char* prefix, LineEnd end) const {
  const std::string_view words = Words();
  STK_Log(kTimed, stream, "%s%.*s%s", prefix, Length(words), words.data(), end.text);
  return *this;
}

const Event& Event::Debug(Tag tag, LineEnd end) const { return Repeat(kDebugStream, tag.text, end); }

const Event& Event::Key(LineEnd end) const { return Repeat(kKeyStream, ": ", end); }

const Event& Event::KeyEvent() const { return Debug(kKey, kTwoEnds).Key(); }

const Event& Event::Startup(LineEnd end) const {
  return IsTraced(kStartupTrace) ? Repeat(kKeyStream, "[STK_LOG_SWITCH_STARTUP]", end) : *this;
}

const Event& Event::Traffic(LineEnd end) const {
  return IsTraced(kTrafficTrace) ? Repeat(kKeyStream, "[STK_LOG_SWITCH_TRAFFIC]", end) : *this;
}

const Event& Event::NoticeRecord(Module module) const {
  const std::string_view words = Words();
  STK_WriteDiagLog(kNoticeId, module.name, kOk, "%.*s", Length(words), words.data());
  return *this;
}

const Event& Event::FailureRecord(Module module, STK_ERRCODE code) const {
  const std::string_view words = Words();
  STK_WriteDiagLog(kFailureId, module.name, code, "%.*s", Length(words), words.data());
  return *this;
}

const Event& Event::Write(Stream stream) const {
  STK_Log(kTimed, stream, "%s", text_.c_str());
  return *this;
}

const Event& Event::WriteUntimed(Stream stream) const {
  STK_Log(kUntimed, stream, "%s", text_.c_str());
  return *this;
}

const Event& Event::WriteRecord(u32 id, Module module, STK_ERRCODE code) const {
  STK_WriteDiagLog(id, module.name, code, "%s", text_.c_str());
  return *this;
}

const Event& Event::KeyCopy() const {
  const std::string_view copy = AfterTags(text_.view());
  STK_Log(kTimed, kKeyStream, "%.*s", Length(copy), copy.data());
  return *this;
}

bool IsTraced(u32 switch_bit) { return (STK_GetLogSwitch() & switch_bit) != 0; }

void AppendText(char* dump, const Text& text) { STK_WriteLogToBuf(dump, "%s", text.c_str()); }

bool IsShort(u32 length, u32 full_length, const char* name, Tag tag, LineEnd end) {
  if (length >= full_length) return false;
  STK_Log(kTimed, kDebugStream, "%sThe %s packet's length is wrong.%s", tag.text, name, end.text);
  return true;
}

}  // namespace swarm::log
