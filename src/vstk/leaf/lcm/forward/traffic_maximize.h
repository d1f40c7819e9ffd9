#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Reshapes the routes for a new mode, provided that both logic ports are up.
STK_API STK_ERRCODE VSTK_RMLCM_UpLinkTrafficChange(u32 mode);
// Drops the overrides, so that every uplink carries both parents.
STK_API STK_ERRCODE VSTK_RMLCM_UpLinkTrafficMaximize();
STK_API STK_ERRCODE VSTK_RMLCM_UndoUpLinkTrafficMaximize();

}  // namespace swarm
