#pragma once

#include "base/types.h"

namespace swarm::parent {

// Both write the user log and then the troubleshooting record, and are false when `module` has no memory for that.
bool ReportSingleHomed(u32 module, u32 stack_id, u32 slot);
bool ReportSingleHomedCleared(u32 module, u32 stack_id, u32 slot);

}  // namespace swarm::parent
