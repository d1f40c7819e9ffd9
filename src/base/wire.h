#pragma once

#include <bit>
#include <concepts>

#include "base/types.h"

namespace swarm {

// An integer kept in network byte order. Alignment 1, so it can sit at any offset.
template <std::integral T>
class BigEndian {
 public:
  BigEndian() = default;
  constexpr BigEndian(T value) : bytes_(std::bit_cast<Bytes>(SwapIfLittle(value))) {}
  constexpr operator T() const { return SwapIfLittle(std::bit_cast<T>(bytes_)); }

  // For where no implicit conversion happens: templates, the ?: operator and C variadics.
  constexpr T Get() const { return *this; }

  constexpr BigEndian& operator+=(T value) { return *this = static_cast<T>(Get() + value); }
  constexpr BigEndian& operator-=(T value) { return *this = static_cast<T>(Get() - value); }
  constexpr BigEndian& operator|=(T value) { return *this = static_cast<T>(Get() | value); }
  constexpr BigEndian& operator&=(T value) { return *this = static_cast<T>(Get() & value); }
  constexpr BigEndian& operator++() { return *this += 1; }
  constexpr BigEndian& operator--() { return *this -= 1; }
  constexpr T operator++(int) { return static_cast<T>((*this += 1) - 1); }
  constexpr T operator--(int) { return static_cast<T>((*this -= 1) + 1); }

 private:
  struct Bytes {
    u8 byte[sizeof(T)];
  };

  static constexpr T SwapIfLittle(T value) {
    if constexpr (std::endian::native == std::endian::big) return value;
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(value));
    if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(value));
    if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(value));
  }

  Bytes bytes_;
};

using be16 = BigEndian<u16>;
using be32 = BigEndian<u32>;
using be64 = BigEndian<u64>;
using bei32 = BigEndian<i32>;

}  // namespace swarm
