#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/types.h"

namespace swarm {

// These give 0, -1 when the system refuses, or kFailed for a name that is too long.
STK_API i32 STK_ClrIfFlag(const char* name, u16 flags, i32 socket);
STK_API i32 STK_SetIfFlag(const char* name, u16 flags, i32 socket);
STK_API i32 STK_SetIfState(const char* name, u32 up);
STK_API i32 STK_SetIfMAC(const char* name, const Mac* mac);
STK_API i32 STK_AddMulticast(i32 socket, const char* name, const Mac* mac);

// The system MAC of a member whose board has none.
STK_API STK_ERRCODE STK_GetDefaultMac(u32 size, u32 stack_id, Mac* mac);

}  // namespace swarm
