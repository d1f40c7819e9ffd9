#pragma once

// The MD5 digest of RFC 1321.

#include "platform/api.h"

namespace platform {

inline constexpr size_t kMd5DigestSize = 16;

struct Md5Context {
  uint32_t State[4];
  uint64_t Length;
  uint8_t Block[64];
};

}  // namespace platform

PLATFORM_API void OSK_MD5Init(platform::Md5Context* context);
PLATFORM_API void OSK_MD5Update(platform::Md5Context* context, const void* data, uint32_t length);
// Writes kMd5DigestSize bytes.
PLATFORM_API void OSK_MD5Final(uint8_t* digest, platform::Md5Context* context);
