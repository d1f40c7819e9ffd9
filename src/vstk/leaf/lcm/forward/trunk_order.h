#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Tor leaf: rewrites the members of the fabric trunk in the order that the model needs.
STK_API STK_ERRCODE VSTK_RMLCM_SetPortTrunkOrder();
STK_API STK_ERRCODE VSTK_RMLCM_SetPortTrunkFor3910();
STK_API STK_ERRCODE VSTK_RMLCM_SetPortTrunkFor2400();
STK_API STK_ERRCODE VSTK_RMLCM_SetDualChipPortTrunk();

}  // namespace swarm
