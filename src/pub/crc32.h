#pragma once

#include "base/types.h"

namespace swarm {

// Valid from load: frames can arrive before start-up has come to STK_GenerateCrc32Table.
struct STK_CRC32_TABLE_S {
  u32 Entry[256];
};
STK_API STK_CRC32_TABLE_S g_auiCrc32Table;

STK_API void STK_GenerateCrc32Table();

// The CRC-32 of IEEE 802.3.
STK_API u32 STK_CalculateCrc32(const void* data, u32 length);

}  // namespace swarm
