#pragma once

#include "base/codes.h"

namespace swarm {

// Which leaf slots count as present for dual-active detection. Indexed by slot - 101; NULL until the first change.
STK_API u32* g_puiRMPresentArray;

STK_API STK_ERRCODE VSTK_PRPRO_SetRMPresentState(u32 slot, u32 state);
STK_API STK_ERRCODE VSTK_PRPRO_GetRMPresentStateForDad(u32 slot, u32* state);
STK_API STK_ERRCODE VSTK_PRPRO_ClearAllRMPresentState();
// Marks absent every leaf slot among the vstk::kMaxLeaves entries, for dual-active detection and the host: the name
// says "set present", but what it sets is each slot's absence.
STK_API STK_ERRCODE VSTK_PRPRO_SetRMPresentForDad(const u32* slots);

// On becoming the active master: tells the host that every known leaf is present.
STK_API STK_ERRCODE VSTK_PRPRO_SetAllActiveRemoteSlotPresent();
STK_API STK_ERRCODE VSTK_PRPRO_NotifyChangeToMasterToLinkedRemote();

// Warns about leaves that have stopped asking for heartbeats. For the host: no timer of ours runs it.
STK_API STK_ERRCODE VSTK_PRPRO_TimeCheckLCPresent();

}  // namespace swarm
