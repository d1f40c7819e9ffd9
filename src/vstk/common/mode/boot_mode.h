#pragma once

#include "base/codes.h"

namespace swarm {

// Chooses the switch mode at boot and prints its banner. *mode is written only when a mode was chosen, and
// *stack_flag becomes 1 where the switch will certainly run as a stack switch.
STK_API STK_ERRCODE STK_InitDevMode(int console, u32* mode, u32* stack_flag);
STK_API STK_ERRCODE STK_InitTorModeEnv(int console, u32* mode, u32* stack_flag);
STK_API STK_ERRCODE STK_InitLeafModeEnv(int console, u32* mode, const char* value);
STK_API STK_ERRCODE STK_InitNegoLeafModeEnv(int console, u32* mode);
STK_API STK_ERRCODE STK_InitNegoModeEnv(int console, u32* mode);

// Writes the settled mode to the boot environment, from which the next boot starts.
STK_API STK_ERRCODE STK_SetDrvDevInfo();
STK_API STK_ERRCODE VSTK_ADP_SetDeviceMode(const char* value);

STK_API void STK_SleepXSecond(u32 seconds);

}  // namespace swarm
