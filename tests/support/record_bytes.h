#pragma once

// Reads a platform record as the board's driver or host does: by its offsets, whatever the declaration says.

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "base/types.h"

namespace swarm::test {

template <typename Value>
Value ValueAt(const void* record, size_t size, size_t offset) {
  static_assert(std::is_trivially_copyable_v<Value>);
  Value value{};
  EXPECT_LE(offset + sizeof value, size) << "the record ends before offset " << offset;
  if (offset + sizeof value <= size) std::memcpy(&value, static_cast<const u8*>(record) + offset, sizeof value);
  return value;
}

template <typename Value, typename Record>
Value At(const Record& record, size_t offset) {
  static_assert(std::is_trivially_copyable_v<Record>);
  return ValueAt<Value>(&record, sizeof record, offset);
}

template <typename Value>
Value At(const std::vector<u8>& bytes, size_t offset) {
  return ValueAt<Value>(bytes.data(), bytes.size(), offset);
}

}  // namespace swarm::test
