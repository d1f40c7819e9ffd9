#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

namespace leaf {

inline constexpr u32 kProDumpSlots = 5;

}  // namespace leaf

// By dump number; the first and last slots are empty.
STK_API void (*g_pfSTK_RMPRO_Dialog_Request[leaf::kProDumpSlots])(char* text);

// Message: leaf::ProDumpQuery.
STK_API STK_ERRCODE VSTK_RMPRO_RcvMngDiagnoseInfo(void* message, u32 length);

// Each appends to the text area of a diagnostic reply.
STK_API void VSTK_RMPRO_RemDeviceInfo(char* text);
STK_API void VSTK_RMPRO_RemThreadInfo(char* text);
STK_API void VSTK_RMPRO_RemUpgradeInfo(char* text);

}  // namespace swarm
