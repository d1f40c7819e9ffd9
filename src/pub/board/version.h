#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

namespace pub {

inline constexpr u32 kPackageVersion = 1;  // the kind that STK_GetVersion is asked for
inline constexpr u32 kVersionTextSize = 25;
inline constexpr u32 kUnreadStackVersion = 0x01010000;

}  // namespace pub

struct STK_STACK_VERSION_S {
  u32 StackVersion;
  u16 BVersion;  // 0 until read
};
STK_API STK_STACK_VERSION_S g_stStackVersion;

// Adds no terminator: a text may fill the whole buffer.
STK_API STK_ERRCODE STK_GetVersion(u32 kind, u32 capacity, char* buffer);

// Both are read from the package's version text once, and then kept.
STK_API u32 STK_GetStackVersion();
STK_API u16 STK_ADP_GetStackBVersion();

STK_API u32 STK_GetStackVersionFromEnv();

// Turns a rebranded version text of kVersionTextSize bytes into the maker's own, in place.
STK_API STK_ERRCODE STK_ADP_GetStackVersionFromOEMVersion(char* version, u32* length);
STK_API void STK_RecordMakeStackTime();

}  // namespace swarm
