#pragma once

#include "base/codes.h"

namespace swarm {

// Restores the leaves' module IDs from NVRAM.
STK_API STK_ERRCODE VSTK_PRO_InitLocalModInfo();
STK_API STK_ERRCODE VSTK_PRO_WriteModToNVRAM();

}  // namespace swarm
