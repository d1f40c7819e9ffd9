// Characters and numbers of the saved text. Nothing here reads outside the text.
#pragma once

#include <cstring>

#include "base/log.h"
#include "base/types.h"

namespace swarm {

namespace cfg {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

inline bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

inline const char* SkipSpaces(const char* text) { return text + std::strspn(text, " "); }

// The next "/" after the one given; null in, null out.
inline const char* NextSlash(const char* slash) { return slash == nullptr ? nullptr : std::strchr(slash + 1, '/'); }

// The number, of at most `max_digits`, that begins the text; 0 when there is none.
constexpr u32 NumberAt(const char* text, u32 max_digits = 2) {
  u32 number = 0;
  for (; max_digits > 0 && IsDigit(*text); --max_digits) number = number * 10 + (*text++ - '0');
  return number;
}

// The number that ends just before `mark`, which lies in `text`.
constexpr u32 NumberBefore(const char* text, const char* mark, u32 max_digits = 2) {
  u32 digits = 0;
  while (digits < max_digits && mark - digits > text && IsDigit(*(mark - digits - 1))) ++digits;
  return NumberAt(mark - digits, digits);
}

// Room for the start of a command line that is searched for.
using LineHead = char[50];

// Formats into a field; a text that does not fit is reported and gives false.
template <std::size_t N, typename... Args>
bool FormatOrReport(char (&field)[N], log::Format<Args...> text, const Args&... args) {
  const u32 length = log::FormatTo<Args...>(field, N, text, args...);
  if (length < N) return true;
  log::Notice(log::kAdp, "Failed to write local variable. Write Length bigger than buffer. DATALEN: %u.", length);
  return false;
}

}  // namespace cfg

}  // namespace swarm
