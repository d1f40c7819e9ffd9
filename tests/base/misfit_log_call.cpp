// Compiled once for each value of CASE; only case 0 may get through.
#include "base/log.h"

void LogPort(swarm::u32 port, [[maybe_unused]] const char* name, [[maybe_unused]] swarm::Mac mac) {
#if CASE == 0
  swarm::log::Debug("%s %u", name, port);
#elif CASE == 1
  swarm::log::Debug("%s %u", port, name);
#elif CASE == 2
  swarm::log::Debug("%u %u", port);
#elif CASE == 3
  swarm::log::Debug("%u", port, port);
#elif CASE == 4
  swarm::log::Debug("%u %x:%x:%x:%x:%x", port, mac);
#endif
}
