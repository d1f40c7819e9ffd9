#pragma once

#include "base/types.h"

namespace swarm {

namespace leaf {

inline constexpr u32 kLcmDumpSlots = 4;

}  // namespace leaf

// By query number; slot 0 is empty.
STK_API void (*g_pfStkRmlcmDialogRequest[leaf::kLcmDumpSlots])(char* text);

// Each appends to the text area of a diagnostic reply.
STK_API void VSTK_RMLCM_DiagLogResHandleInfo(char* text);
STK_API void VSTK_RMLCM_DiagLogFabricInfo(char* text);
STK_API void VSTK_RMLCM_DiagLogPacketLocalInfo(char* text);

}  // namespace swarm
