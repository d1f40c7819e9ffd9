#pragma once

#include "base/wire.h"

namespace swarm {

namespace lcm {

inline constexpr u32 kAloneListSize = 30;

// The members, or leaves, that a topology calculation did not reach. It travels to the protocol thread as it is.
struct AloneList {
  be32 AloneNum;
  be32 StackId[kAloneListSize];
};
static_assert(sizeof(AloneList) == 124);

}  // namespace lcm

}  // namespace swarm
