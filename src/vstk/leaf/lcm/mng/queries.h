#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Each takes a message body (see messages.h) and sends one reply; a malformed query gets none.
STK_API STK_ERRCODE VSTK_RMLCM_RecvQueryVstackInfo(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvQueryTopoInfo(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RecvQueryPortStatus(void* body);
// Whether a miscabled member forbids an in-service upgrade.
STK_API STK_ERRCODE VSTK_RMLCM_RecvQueryPortLinkInfo(void* body);
STK_API STK_ERRCODE VSTK_RMLCM_RcvMngDiagnoseInfo(void* body);

}  // namespace swarm
