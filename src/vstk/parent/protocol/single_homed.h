#pragma once

#include "base/codes.h"

namespace swarm {

// The alarm for a leaf that is linked to one parent only. That parent raises it.

// Once a second while the alarm is enabled.
STK_API STK_ERRCODE VSTK_PRPRO_SingleHomedAlarmActive();
// The alarm has been switched on, or off.
STK_API STK_ERRCODE VSTK_PRPRO_SingleHomedEnableActive();
STK_API STK_ERRCODE VSTK_PRPRO_SingleHomedDisableResume();
// Clears a leaf's alarm unless it is still single-homed.
STK_API STK_ERRCODE VSTK_PRPRO_SingleHomedAlarmResumeRemote(u32 slot);

}  // namespace swarm
