#pragma once

#include "base/types.h"
#include "platform/host.h"

namespace swarm::pub {

// Gives the host a milestone of the start-up.
inline void AddStartupStamp(u32 id, const char* text = "N/A") {
  platform::Stamp stamp{.Id = id};
  const platform::StampOrigin this_board{};
  KERN_StartupStampGetTime(&stamp);
  KERN_StartupStampAdd(platform::kStampCategoryStack, 0, &this_board, &stamp, "%s", text);
}

}  // namespace swarm::pub
