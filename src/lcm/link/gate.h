#pragma once

#include "base/codes.h"

namespace swarm {

// Whether a packet arrived on a port that may carry it: a detect on any, a hello on a member port that is
// protocol-up, anything else only once the stack port is up too.

struct STK_CTRL_WORD_S;

STK_API STK_ERRCODE STK_LCM_CheckMemberPort(u32 module, u32 type, const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_LCM_CheckLogPort(u32 module, u32 type, const STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_LCM_CheckLogAndPhyPort(u32 module, u32 type, const STK_CTRL_WORD_S* ctrl);

}  // namespace swarm
