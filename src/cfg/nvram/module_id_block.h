// The stored assignment of module IDs to leaf slots, and its copy in memory.
#pragma once

#include "base/codes.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

enum STK_NVRAM_MODID_OP_E : u32 { kModIdBlockRead = 1, kModIdBlockWrite = 2 };

STK_API STK_NVRAM_MODID_S* g_pstStkModIDInfo;

// Creates the copy in memory, once.
STK_API STK_ERRCODE STK_NvramModVar();
STK_API STK_NVRAM_MODID_S* STK_ADP_GetModNvramInfo();
STK_API STK_ERRCODE STK_ProcessStackModID(void* block, u32 length, u32 operation);
// Loads the block, or replaces a damaged one by the copy in memory.
STK_API STK_ERRCODE STK_ReadNvramModID();
// Slot 0 gives the module ID back.
STK_API STK_ERRCODE STK_WriteNvramModID(u32 mod_id, u32 slot);

}  // namespace swarm
