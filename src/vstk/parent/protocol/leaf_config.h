#pragma once

#include "base/codes.h"
#include "base/wire.h"
#include "vstk/common/packets/config_check.h"

namespace swarm {

// Hands a leaf's configuration request to the management process.
struct VSTK_PRPRO_CFG_REQUEST_MSG_S {
  be32 Type;
  be32 Length;
  VSTK_PRO_CFG_CHECK_S Request;
};
static_assert(sizeof(VSTK_PRPRO_CFG_REQUEST_MSG_S) == 340);

STK_API STK_ERRCODE VSTK_PRPRO_RecvCfgRequst(void* packet, u32 length);
// A parent only relays the answer.
STK_API STK_ERRCODE VSTK_PRPRO_RecvCfgRequstAck(void* packet, u32 length);
// `packet` is the control block of a request.
STK_API STK_ERRCODE VSTK_PRPRO_SendCfgRequstToMng(void* packet);

}  // namespace swarm
