#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "pub/stack/alone_list.h"

namespace swarm {

// Resets the board when no parent is left.
STK_API STK_ERRCODE VSTK_RMLCM_LostNbrFurtherProc();
// Tells the leaf protocol of lost units. Only the first 16 stack IDs are passed on.
STK_API STK_ERRCODE VSTK_RMLCM_NotifyProDelAlone(const lcm::AloneList* lost);

}  // namespace swarm
