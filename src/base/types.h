#pragma once

#include <cstddef>
#include <cstdint>

// Declares a function or global of the library's C interface. Everything else is hidden.
#define STK_API extern "C" __attribute__((visibility("default")))

// Has the compiler check the arguments of a C variadic function against its format.
#define STK_PRINTF(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))

namespace swarm {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

}  // namespace swarm
