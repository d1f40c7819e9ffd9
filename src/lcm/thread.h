#pragma once

#include "base/codes.h"

namespace swarm {

// Stage 0 allocates the records, 1 restores them and programs the chip, 2 starts the link thread.
STK_API STK_ERRCODE STK_LCM_Init(u32 stage);

namespace lcm {

// True when this wake-up has gone on for so long that whatever can wait should.
bool IsOverloaded();

}  // namespace lcm

// Returns only when the thread cannot be set up.
STK_API void STK_LCM_ThreadEntry();

// One drain of the queues. `buffer` is the Message of a pub::ReceiveBuffer.
STK_API STK_ERRCODE STK_LCM_ProcMsgEntry(void* buffer, u32* heartbeat);
// Handles at most one message of the protocol thread.
STK_API void STK_ReadPROMsgFromSamePro(void* buffer, u32* heartbeat);

}  // namespace swarm
