#pragma once

#include "base/codes.h"

namespace swarm {

// Removes a leaf that no parent reaches any more, and tells the host and the management process.
STK_API STK_ERRCODE VSTK_PRPRO_NbrLostDelAloneLC(u32 slot);

}  // namespace swarm
