#pragma once

#include "base/types.h"

namespace swarm {

namespace pub {

// Whose pipe a sender writes. The numbers are those of a packet's receiving module.
enum WakeTarget : u32 {
  kWakePro = 0,
  kWakeLcm = 1,
  kWakeAdp = 2,
  kWakeAdpAlias = 3,
  kWakeNobody = 4,
  kWakeFabricPro = 5,  // runs in the protocol thread
  kWakeFabricLcm = 6,  // runs in the link thread
};

enum PipeEnd : u32 { kPipeRead = 0, kPipeWrite = 1 };

// Blocks until the pipe is readable and takes one byte. False when a signal or an error ended the wait.
bool WaitOnPipe(i32 read_end);

}  // namespace pub

// Fills descriptors[kPipeRead] and the non-blocking descriptors[kPipeWrite]. 0 on success.
STK_API i32 STK_CreatePipe(i32* descriptors);

// Safe in a signal handler.
STK_API void STK_WritePipe(u32 target);

}  // namespace swarm
