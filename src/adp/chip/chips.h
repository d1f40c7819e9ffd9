// The switching chips of this device, and how their driver answers.
#pragma once

#include "base/codes.h"
#include "base/ranges.h"
#include "platform/chip.h"

namespace swarm {

// 1 or 2.
STK_API u32 STK_GetChipCount();

namespace adp {

inline constexpr u32 kMaxChips = 2;

inline Numbers Units() { return {0, STK_GetChipCount() - 1}; }

// These take the driver's answer, signed or as a result code. What is there already counts as added ...
constexpr bool AddOk(i32 answer) { return answer == FE_E_NONE || answer == FE_E_EXISTS; }
// ... and what is not there as deleted.
constexpr bool DeleteOk(i32 answer) { return answer == FE_E_NONE || answer == FE_E_NOT_FOUND; }

// The chip takes 1 for on, and is given 0 for every other value.
constexpr u32 OnlyOne(u32 flag) { return flag == 1 ? 1 : 0; }

// The first module ID that the unit has been given.
u32 OwnModId(u32 unit);

}  // namespace adp

}  // namespace swarm
