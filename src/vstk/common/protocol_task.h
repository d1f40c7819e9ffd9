#pragma once

#include "base/types.h"

namespace swarm {

// The queues of a fabric protocol, which runs in the stack protocol's thread. A parent has only the packet and timer
// ones.
struct VSTK_PRPRO_TASK_INFO_S {
  u32 RecvQueId;
  u32 MsgQueId;
  u32 TimerQueId;
  u32 TimerID;
  u32 HeartbeatQue;
  u32 TimerCount;
};

}  // namespace swarm
