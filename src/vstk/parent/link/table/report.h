#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// Tells the master a member port's protocol state; with `resend` 1, until it answers.
STK_API STK_ERRCODE VSTK_PRLCM_ReportLinkChg(u32 fabric_port, u32 resend, u32 leaf_type, u32 leaf_board_type,
                                             const STK_LCM_MEMPORT_S* member);
// The resend list's callback, with a copy of the report's body.
STK_API STK_ERRCODE VSTK_PRLCM_ReportUpResendTimeOut(void* report);
STK_API STK_ERRCODE VSTK_PRLCM_SlaveReqAllLink();

}  // namespace swarm
