#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

namespace parent {

// Only the first waits for the hold time.
enum ResumeCause : u32 { kResumeLinkDown = 1, kResumeLinkAccepted = 2, kResumePortRemoved = 3, kResumeOther = 4 };

}  // namespace parent

// Clears a member port's invalid-link alarms. `cause` is a parent::ResumeCause.
STK_API STK_ERRCODE VSTK_PRLCM_AlarmResume(STK_LCM_MEMPORT_S* member, STK_PANEL_PORT peer_port, u32 peer_stack_id,
                                           u32 cause);
// Every five minutes: announces the raised ones again.
STK_API STK_ERRCODE VSTK_PRLCM_AlarmActiveTime();

}  // namespace swarm
