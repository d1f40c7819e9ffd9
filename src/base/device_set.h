#pragma once

#include <initializer_list>

#include "base/types.h"

namespace swarm {

// A constant set of device types or device codes.
class DeviceSet {
 public:
  consteval DeviceSet(std::initializer_list<u32> types) {
    for (u32 type : types) words_[type / kWordBits] |= 1U << (type % kWordBits);
  }

  constexpr bool Contains(u32 type) const {
    return type < kWords * kWordBits && (words_[type / kWordBits] >> (type % kWordBits) & 1) != 0;
  }

 private:
  static constexpr u32 kWordBits = 32;
  static constexpr u32 kWords = 3;

  u32 words_[kWords] = {};
};

}  // namespace swarm
