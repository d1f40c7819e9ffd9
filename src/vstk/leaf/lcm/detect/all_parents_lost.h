#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "pub/stack/alone_list.h"

namespace swarm {

// Resets the board when no parent is left, unless an uplink carries a parent that speaks as master: the leaf then waits
// up to two seconds for that parent, whose next request it takes.
STK_API STK_ERRCODE VSTK_RMLCM_LostNbrFurtherProc();
// While the leaf waits so, one detect period more: it resets when no parent has been taken and none is heard, or the
// two seconds are over.
void VSTK_RMLCM_AwaitHeardMaster();
// Tells the leaf protocol of lost units. Only the first 16 stack IDs are passed on.
STK_API STK_ERRCODE VSTK_RMLCM_NotifyProDelAlone(const lcm::AloneList* lost);

}  // namespace swarm
