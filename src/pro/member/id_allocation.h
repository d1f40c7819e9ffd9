#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "pub/stack/member_record.h"

namespace swarm {

// On the master. Gives 0 when no ID is free.
STK_API u32 STK_PRO_GetNewStackId(const Mac* mac);
// The admission checks take an information report. They send the refusal themselves.
STK_API STK_ERRCODE STK_PRO_DevTypeCheck(const STK_CTRL_WORD_S* report);
STK_API STK_ERRCODE STK_PRO_ExceedSpecCheck(const STK_CTRL_WORD_S* report);

namespace pro {

inline constexpr u32 kModIdsPerAssign = 3;
// What an admission check gives when it has nothing against the switch.
inline constexpr STK_ERRCODE kNoObjection = 0x61;

// The chip module IDs of a member. Those that were not given are 0.
struct ModuleIds {
  STK_ERRCODE Result;
  u32 Count;
  u32 Id[kModIdsPerRecord];

  // Records and packets carry three.
  template <typename T, std::size_t N>
  void CopyTo(T (&fields)[N]) const {
    for (u32 i = 0; i < kModIdsPerAssign; ++i) fields[i] = static_cast<T>(Id[i]);
  }
};

// On the master this claims them, if the member has none yet.
ModuleIds ArrangeModuleIds(u32 stack_id);

}  // namespace pro
}  // namespace swarm
