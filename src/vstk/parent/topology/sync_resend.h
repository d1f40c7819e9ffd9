#pragma once

#include "base/codes.h"

namespace swarm {

// Once a second: the master repeats the syncs that are not acknowledged.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_TimerCheckSyncACK();
STK_API STK_ERRCODE VSTK_PRTOPO_TimerCheckSyncACK();
STK_API STK_ERRCODE VSTK_PRTOPO_TimerCheckBatchSyncACK();
STK_API STK_ERRCODE VSTK_PRTOPO_TimerCheckRealTimeSyncACK();
// Steps a time-out counter; kOk when it is time to resend.
STK_API STK_ERRCODE VSTK_PRTOPO_StartCounterCheck(u32* counter);

}  // namespace swarm
