// The MD5 digest of the next start-up configuration.
#pragma once

#include "base/codes.h"

namespace swarm {

namespace cfg {

inline constexpr u32 kDigestSize = 16;
inline constexpr u32 kDigestTextSize = 2 * kDigestSize + 1;

}  // namespace cfg

// Every `text` is a buffer of cfg::kDigestTextSize.
STK_API STK_ERRCODE STK_CFG_CalcMd5FromCFGFile(char* text);
STK_API void STK_CFG_MD5Digest(const u8* data, u32 length, char* text);
STK_API void STK_Hexstr(const u8* digest, u32 unused, char* text);

// 1 while the digest is to be saved in the boot environment.
STK_API u32 g_bLastCfgEnvSaveFlag;
STK_API u32 STK_GetLastCfgEnvSaveFlag();
STK_API void STK_SetLastCfgEnvSaveFlag(u32 value);

}  // namespace swarm
