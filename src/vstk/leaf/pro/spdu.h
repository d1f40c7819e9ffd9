#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct STK_PRO_SPDU_S;

STK_API STK_ERRCODE VSTK_RMPRO_RecvSpduProc(void* packet, u32 length);
// Quiets the watchdog, and lets a leaf that has all it needs begin to run.
STK_API STK_ERRCODE VSTK_RMPRO_RecvSpduFromMaster(const STK_PRO_SPDU_S* spdu);
STK_API STK_ERRCODE VSTK_RMPRO_RecvSpduFromOther(const STK_PRO_SPDU_S* spdu);
// 0, not 1, once the module IDs of every parent stack ID are known.
STK_API STK_ERRCODE VSTK_RMPRO_IsReceiveModSyn();

}  // namespace swarm
