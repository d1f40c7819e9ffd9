#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/types.h"

// Fixed-size text fields, which may arrive without a terminator.
namespace swarm {

template <std::size_t N>
std::string_view TextOf(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

// Copies what fits, terminates it and zeroes the rest of the field.
inline void CopyText(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  const std::size_t length = text.copy(field, size - 1);
  std::memset(field + length, 0, size - length);
}

template <std::size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  CopyText(field, N, text);
}

template <std::size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = '\0';
}

// Copies what fits without a terminator of its own: a text as long as the field fills it. The rest is zeroed.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  const std::size_t length = text.copy(field, N);
  std::memset(field + length, 0, N - length);
}

// A decimal number as the board's C library reads it into its 32-bit long, on any CPU: beyond the range it gives the
// nearer end with errno ERANGE, and a text that is no number gives 0.
inline i32 DecimalOf(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX || value < INT32_MIN) {
    errno = ERANGE;
    return value > INT32_MAX ? INT32_MAX : INT32_MIN;
  }
  return static_cast<i32>(value);
}

}  // namespace swarm
