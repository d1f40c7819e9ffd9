#pragma once

#include <csignal>
#include <ctime>

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// POSIX timers, offered to the host.

// Each expiry runs `callback` in a thread of its own. The first comes at once.
STK_API STK_ERRCODE STK_CreateTimer(u32 module, u32 period_ms, void (*callback)(sigval), u32 value, u32 one_shot,
                                    timer_t* timer);
STK_API STK_ERRCODE STK_CreateTimerTest(u32 module, sigevent* event, i32 flags, const itimerspec* value,
                                        timer_t* timer);
STK_API STK_ERRCODE STK_DeleteTimer(u32 module, timer_t* timer);

// The time left to the next expiry.
STK_API STK_ERRCODE STK_GetTime(timer_t timer, u32* seconds, u32* nanoseconds);

}  // namespace swarm
