#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Logs the CPU occupancy now.
STK_API STK_ERRCODE STK_RecordCPUOccupyInfo();

// The same, but a fabric parent leaves it to its adaptation thread.
STK_API STK_ERRCODE STK_RecordCPUOccupy();

}  // namespace swarm
