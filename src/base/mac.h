#pragma once

#include <compare>

#include "base/types.h"

namespace swarm {

// An Ethernet address. Alignment 1; `Mac{}` is all zeros. Addresses order as memcmp would order them.
struct Mac {
  static constexpr u32 kSize = 6;

  static constexpr Mac Broadcast() { return {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}; }
  static constexpr Mac From(const u8* source) {
    return {{source[0], source[1], source[2], source[3], source[4], source[5]}};
  }

  constexpr void CopyTo(u8* destination) const {
    for (u32 i = 0; i < kSize; ++i) destination[i] = bytes[i];
  }
  constexpr bool IsZero() const { return *this == Mac{}; }
  constexpr bool IsBroadcast() const { return *this == Broadcast(); }

  constexpr u8& operator[](u32 index) { return bytes[index]; }
  constexpr u8 operator[](u32 index) const { return bytes[index]; }
  friend constexpr bool operator==(const Mac&, const Mac&) = default;
  friend constexpr std::strong_ordering operator<=>(const Mac&, const Mac&) = default;

  u8 bytes[kSize];
};
static_assert(sizeof(Mac) == Mac::kSize);

}  // namespace swarm
