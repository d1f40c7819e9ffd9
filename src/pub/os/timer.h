#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

namespace pub {

inline constexpr u32 kTicksPerSecond = 10;

}  // namespace pub

// Arms the process-wide 100 ms timer.
STK_API STK_ERRCODE STK_Createtimer();

// The SIGALRM handler. What it calls may take no lock and allocate nothing.
STK_API void STK_TimerPro(int signal_number);

// A one-second timer, which takes the place of the 100 ms timer.
STK_API STK_ERRCODE STK_CreateTimerWithnoThread(void (*handler)(int));

}  // namespace swarm
