#pragma once

#include "base/types.h"

namespace swarm::vstk {

// STK_CTRL_WORD_S::Flag of a fabric packet, by the kind of parent.
inline constexpr u32 kChassisFabricFlag = 1;
inline constexpr u32 kBoxFabricFlag = 3;

inline constexpr u16 kFabricVlan = 100;

}  // namespace swarm::vstk
