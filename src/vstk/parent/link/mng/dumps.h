#pragma once

#include "base/codes.h"

namespace swarm {

struct VSTK_PRLCM_LOCAL_INFO_S;

// Each appends to the text of a diagnostic dump.
STK_API void VSTK_PRLCM_DiagLogDumpFabricInfo(char* buffer);
STK_API STK_ERRCODE VSTK_PRLCM_DiagLogDumpFabricPortInfo(char* buffer, const VSTK_PRLCM_LOCAL_INFO_S* local);
STK_API STK_ERRCODE VSTK_PRLCM_DiagLogDumpMemberPortInfo(char* buffer, const VSTK_PRLCM_LOCAL_INFO_S* local);
STK_API STK_ERRCODE VSTK_PRLCM_DiagLogDumpNbrInfo(char* buffer, const VSTK_PRLCM_LOCAL_INFO_S* local);
STK_API STK_ERRCODE VSTK_PRLCM_DiagLogDumpAllPortLink(char* buffer);
STK_API STK_ERRCODE VSTK_PRLCM_DiagLogDumpPrTopoInfo(char* buffer);

}  // namespace swarm
