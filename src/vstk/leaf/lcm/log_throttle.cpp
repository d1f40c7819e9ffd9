#include "vstk/leaf/lcm/log_throttle.h"

namespace swarm {

u32 VSTK_RMLCM_IsPrintFlag(u32* counter, u32 period) {
  if (counter == nullptr || period == 0) return 0;
  *counter = (*counter + 1) % period;
  return *counter == 1 ? 1 : 0;
}

}  // namespace swarm
