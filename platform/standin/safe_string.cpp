/*
 * Implements bounds-checked memory, string, print and scan functions on top of the C library's.
 * Each public function passes its own gate first, then checks its arguments or hands them to a
 * shared helper. Copying reports an errno value, printing a length or -1, and scanning the number
 * of fields stored. What a failure leaves in the destination differs between them.
 */
#include "platform/safe_string.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "standin/refusal.h"

namespace {

// Puts at most `count` characters of `source` behind the first `kept` of `destination`.
int Append(char* destination, size_t size, size_t kept, const char* source, size_t count) {
  // Only the part within `count` must fit, so a longer source is cut there without an error.
  const size_t length = source != nullptr ? strnlen(source, count) : 0;
  // Equality fails too, as the terminator needs a place. With size 8 and 5 characters kept, "ab"
  // fits but "abc" does not.
  if (source == nullptr || length >= size - kept) {
    destination[0] = '\0';
    return source == nullptr ? EINVAL : ERANGE;
  }
  // Unlike memcpy, memmove allows the source to overlap the destination.
  std::memmove(destination + kept, source, length);
  destination[kept + length] = '\0';
  return 0;
}

// A result that does not fit is emptied, not cut short. vsnprintf returns the full length, so
// "abcd" in a buffer of 4 gives 4 and fails, while "abc" passes.
PLATFORM_PRINTF(3, 0) int Print(char* destination, size_t size, const char* format, va_list arguments) {
  if (destination == nullptr || size == 0) return -1;
  const int length = format != nullptr ? std::vsnprintf(destination, size, format, arguments) : -1;
  if (length >= 0 && static_cast<size_t>(length) < size) return length;
  destination[0] = '\0';
  return -1;
}

// The end of the conversion that begins at `percent`.
const char* ConversionEnd(const char* percent) {
  const char* letter = percent + 1 + std::strspn(percent + 1, "*0123456789hlLjzt");
  if (*letter != '[') return *letter != '\0' ? letter + 1 : letter;
  // A bracket that comes first in a set, or first after the caret, belongs to the set. In "%[^]x]"
  // the search therefore starts behind the first bracket and finds the last one.
  const char* set = letter + (letter[1] == '^' ? 2 : 1);
  const char* close = *set != '\0' ? std::strchr(set + 1, ']') : nullptr;
  return close != nullptr ? close + 1 : set + std::strlen(set);
}

// Scans one conversion at a time, so that a text can be measured before it is stored.
int Scan(const char* text, const char* format, va_list arguments) {
  int assigned = 0;
  for (const char* percent = nullptr; (percent = std::strchr(format, '%')) != nullptr;) {
    const char* end = ConversionEnd(percent);
    // The added %n tells how much text the step used. It stays -1 if the conversion did not match.
    // For "12 ab" and "%d %s", the first step uses 2 characters and the second goes on from " ab".
    const std::string step = std::string(format, end) + "%n";
    const char letter = end[-1];
    const bool stores = percent[1] != '*' && letter != '%';
    int used = -1;
    int result = 0;
    if (!stores) {
      result = std::sscanf(text, step.c_str(), &used);
    } else if (letter == 's' || letter == 'c' || letter == ']') {
      char* out = va_arg(arguments, char*);
      // Text conversions take a size after their pointer, which must be read here to keep the
      // later arguments in step.
      const unsigned size = va_arg(arguments, unsigned);
      // A field cannot be longer than the text that remains, so this buffer holds it whatever its
      // width.
      std::string field(std::strlen(text) + 1, '\0');
      result = std::sscanf(text, step.c_str(), field.data(), &used);
      const size_t needed = std::strlen(field.c_str()) + (letter == 'c' ? 0 : 1);
      // A field that is too long ends the scan with the caller's buffer untouched. %c needs no
      // room for a terminator, the others need one more character.
      if (used >= 0 && needed > size) return assigned;
      if (used >= 0) field.copy(out, needed);
    } else {
      result = std::sscanf(text, step.c_str(), va_arg(arguments, void*), &used);
    }
    // EOF is given only if the text ran out before anything was stored; a plain mismatch returns
    // the count so far.
    if (used < 0) return assigned == 0 && result == EOF ? EOF : assigned;
    if (stores) ++assigned;
    text += used;
    format = end;
  }
  return assigned;
}

}  // namespace

// On a null source or too large a count the whole destination is zeroed, so no old data remains in
// it.
int memcpy_s(void* destination, size_t size, const void* source, size_t count) {
  STANDIN_ENTER();
  if (destination == nullptr || size == 0) return EINVAL;
  if (source == nullptr || count > size) {
    std::memset(destination, 0, size);
    return source == nullptr ? EINVAL : ERANGE;
  }
  std::memcpy(destination, source, count);
  return 0;
}

// Too large a count still fills the destination to its end before ERANGE is returned.
int memset_s(void* destination, size_t size, int value, size_t count) {
  STANDIN_ENTER();
  if (destination == nullptr || size == 0) return EINVAL;
  std::memset(destination, value, std::min(size, count));
  return count > size ? ERANGE : 0;
}

int strncpy_s(char* destination, size_t size, const char* source, size_t count) {
  STANDIN_ENTER();
  if (destination == nullptr || size == 0) return EINVAL;
  return Append(destination, size, 0, source, count);
}

int strncat_s(char* destination, size_t size, const char* source, size_t count) {
  STANDIN_ENTER();
  if (destination == nullptr || size == 0) return EINVAL;
  // A destination without a terminator within `size` counts as full, so Append empties it and
  // returns ERANGE.
  return Append(destination, size, strnlen(destination, size), source, count);
}

int vsprintf_s(char* destination, size_t size, const char* format, va_list arguments) {
  STANDIN_ENTER();
  return Print(destination, size, format, arguments);
}

int sprintf_s(char* destination, size_t size, const char* format, ...) {
  STANDIN_ENTER();
  va_list arguments;
  va_start(arguments, format);
  const int length = Print(destination, size, format, arguments);
  va_end(arguments);
  return length;
}

// Here the cut text stays in the buffer, unlike in Print. With size 8 and count 3, "abcd" leaves
// "abc" and returns -1.
int snprintf_s(char* destination, size_t size, size_t count, const char* format, ...) {
  STANDIN_ENTER();
  if (destination == nullptr || size == 0 || format == nullptr) return -1;
  const size_t most = std::min(count, size - 1);
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(destination, most + 1, format, arguments);
  va_end(arguments);
  // A negative length becomes a huge size_t in the cast, so an encoding error also gives -1.
  return static_cast<size_t>(length) <= most ? length : -1;
}

int sscanf_s(const char* text, const char* format, ...) {
  STANDIN_ENTER();
  if (text == nullptr || format == nullptr) return EOF;
  va_list arguments;
  va_start(arguments, format);
  const int assigned = Scan(text, format, arguments);
  va_end(arguments);
  return assigned;
}

int32_t OSK_StrNCmp(const char* first, const char* second, uint32_t count) {
  STANDIN_ENTER();
  return std::strncmp(first, second, count);
}
