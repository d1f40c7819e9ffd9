#pragma once

#include <cstdint>

namespace lab {

// Threads of the host that ask the library's getters, and walk what they hand back, without pause. Only in real time:
// in simulated time a thread that never blocks would stop the clock.
void StartReaders(uint32_t count);

}  // namespace lab
