#pragma once

#include "base/codes.h"
#include "base/wire.h"

namespace swarm {

// The processes around the library announce that they have started.

namespace lcm {

struct RunMessage {
  u8 Reserved[12];
  be32 Pid;
  be32 Cid;
};

struct EngineStartMessage {
  be32 Slot;
};

}  // namespace lcm

// The management process: everything that was held back for it is sent now.
STK_API STK_ERRCODE STK_LCM_RcvMngRunMsg(void* message, u32 length);
// The forwarding-engine service, and one member's forwarding engine.
STK_API STK_ERRCODE STK_LCM_RcvFesStartWork(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RecvFEStartWork(void* message, u32 length);

}  // namespace swarm
