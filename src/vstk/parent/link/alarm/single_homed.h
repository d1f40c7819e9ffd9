#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

namespace parent {

enum SingleHomedFlag : u32 { kRaiseSingleHomed = 1, kClearSingleHomed = 2 };

inline constexpr u32 kAllLeaves = 0;

}  // namespace parent

struct VSTK_PRLCM_SINGLE_HOMED_MSG_S {
  STK_MSG_HEAD_S Head;
  be32 Slot;
  be32 Flag;
  u8 Reserved[172];
};
static_assert(sizeof(VSTK_PRLCM_SINGLE_HOMED_MSG_S) == 196);

// Has the protocol thread raise or clear the single-homed alarm of a leaf, or of all.
// `flag` is a parent::SingleHomedFlag.
STK_API STK_ERRCODE VSTK_PRLCM_SendSingleHomedAlarm(u32 slot, u32 flag);
// A management message whose body begins with the enable flag.
STK_API STK_ERRCODE VSTK_PRLCM_RecvMngValarmEnableChg(void* message, u32 length);

}  // namespace swarm
