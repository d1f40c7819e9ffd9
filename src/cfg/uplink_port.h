// The grouping of a leaf's uplink ports, and the boot menu that changes it.
#pragma once

#include "base/codes.h"

namespace swarm {

enum STK_UPLINK_MODE_E : u32 {
  kUplinkUnset = 0,
  kUplink8x10GE = 1,
  kUplink4x40GE = 2,
  kUplink4x10GE = 4,
  kUplink2x40GE = 5,
  kUplink6x40GE = 6,
  kUplinkUnchanged = 7,  // the menu's "Continue to boot"
};

// These two print the type on the console; the first not when `*switch_mode_flag` is set.
STK_API STK_ERRCODE STK_GetUplinkPortType(int console, const u32* switch_mode_flag);
STK_API STK_ERRCODE STK_GetUplinkDefaultPortType(int console);
STK_API void STK_SetUplinkPortEnvVar(u32 mode);

// The menu waits for the operator without a time-out. A choice is its digit as typed.
STK_API STK_ERRCODE STK_UserUpLinkPortMode(int console);
STK_API STK_ERRCODE STK_UserUpLinkPortModeInputPro(int console, u8 highest_choice, const u32* modes, u32 mode_count);
STK_API STK_ERRCODE STK_SetUpLinkPortMode(int console, u8 choice, u8* done, const u32* modes, u32 mode_count);

}  // namespace swarm
