#pragma once

#include "base/codes.h"

namespace swarm {

// Renumbers the local member in the link manager's records and in its member ports.
STK_API STK_ERRCODE STK_LCM_SetLocalStackID(u32 stack_id);
STK_API STK_ERRCODE STK_LCM_SetDomainID(u32 domain);

}  // namespace swarm
