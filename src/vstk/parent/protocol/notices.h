#pragma once

#include "base/codes.h"
#include "pub/fabric/packets/lc_record.h"

namespace swarm {

struct VSTK_PRPRO_LC_INFO_MSG_S {
  be32 Type;
  be32 Length;
  VSTK_PRPRO_LC_INFO_S Record;
};
static_assert(sizeof(VSTK_PRPRO_LC_INFO_MSG_S) == 96);

// Tells this parent's leaves to reset with it. Blocks for 50 ms; takes only the cause of a lost master competition.
STK_API STK_ERRCODE VSTK_PRPRO_NotifyLocalRemoteToReboot(u32 cause);
// Posts a copy of the record to the link manager.
STK_API STK_ERRCODE VSTK_PRPRO_LCInfoNotifyLcm(const VSTK_PRPRO_LC_INFO_S* record);

}  // namespace swarm
