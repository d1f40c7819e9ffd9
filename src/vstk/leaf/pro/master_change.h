#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// The master hands its role to the standby.
STK_API STK_ERRCODE VSTK_RMPRO_RecvMasterDegradeProc(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_RecvStandbyDesignateProc(void* packet, u32 length);

}  // namespace swarm
