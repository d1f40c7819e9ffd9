#pragma once

#include "base/codes.h"

namespace swarm {

// Gives the chip its own module IDs. Every switch that is not a leaf runs this, with or without a fabric.
STK_API STK_ERRCODE VSTK_PRLCM_SetSdkDrvInfo();

}  // namespace swarm
