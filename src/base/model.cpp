#include "base/model.h"

namespace swarm {

u32 g_enDeviceType = kDeviceUnknown;

}  // namespace swarm
