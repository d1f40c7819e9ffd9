// The saved configuration text, which is read in blocks that each end with a "#" line.
#pragma once

#include "base/codes.h"

namespace swarm {

namespace cfg {

inline constexpr char kSavedTextPath[] = "/tmp/stackcfg/tmpcfgforstack";
inline constexpr u32 kBlockBufferSize = 2000;

}  // namespace cfg

// Reads the text into the image and NVRAM at start-up.
STK_API STK_ERRCODE STK_CFG_ProcReadCfg();

// kOk to keep the character just stored at buffer[index]; a failure drops a repeated or leading space.
STK_API STK_ERRCODE STK_CFG_SpaceCheck(const char* buffer, u32 index, u32* space_flag);
// Non-zero when the "#" at buffer[length - 1] ends the block.
STK_API u32 STK_CFG_IsNeedParse(u32 length, const char* buffer);
// `destination` is a zeroed buffer of cfg::kBlockBufferSize.
STK_API STK_ERRCODE STK_CFG_GetFirstLine(const char* source, char* destination, u32 source_length);

STK_API STK_ERRCODE STK_CFG_SplitCheck(char* block);
STK_API STK_ERRCODE STK_CFG_ExcludeTypeCheck(const char* block);

// 1 when the text bars ZE3910DO leaves from the fabric.
STK_API u32 g_uiAdpExcludeType;
STK_API u32 STK_GetExcludeTypeFlag();
STK_API void STK_SetExcludeTypeFlag(u32 value);

}  // namespace swarm
