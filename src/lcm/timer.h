#pragma once

#include "base/codes.h"

namespace swarm {

// Runs in the 100 ms signal handler: it only posts the tick.
STK_API void STK_LCM_TimerHandle();
// Does the work of at most one 500 ms period, however many the ticks span.
STK_API STK_ERRCODE STK_LCM_TimerPro(u32 ticks);

STK_API STK_ERRCODE STK_LCM_CardPortInitCheck();
// Ends the invalid-link alarms of ports that have heard no detect for eleven calls.
STK_API STK_ERRCODE STK_LCM_MemportLinkErrAlarmDetectTimeCheck();
struct STK_LCM_MEMPORT_S;
STK_API u32 STK_LCM_IsExistStackLinkErrAlarm(const STK_LCM_MEMPORT_S* member);
// Gives the member ports their usual SR4/CR4 mode back after a fast upgrade.
STK_API STK_ERRCODE STK_LCM_ChangePortAttribute();

}  // namespace swarm
