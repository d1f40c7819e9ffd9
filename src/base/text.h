#pragma once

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

}  // namespace swarm
