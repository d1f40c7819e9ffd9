#pragma once

#include "base/codes.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {

// On the master: gives a leaf the *count module IDs that it wants, one or an aligned pair, keeping what it holds
// where that fits. `mods` has room for vstk::kMaxModsPerSlot, here and below.
STK_API STK_ERRCODE VSTK_PRO_AddAndRequireModIdbySlot(u32 slot, u32* count, u32* mods);

// A leaf that holds nothing.
STK_API STK_ERRCODE VSTK_PRO_SetModIdbySlot(u32 slot, u32* count, u32* mods);
STK_API STK_ERRCODE VSTK_PRO_ReArrangeMod(u32 slot, u32 need, const u32* count, u32* mods);
STK_API STK_ERRCODE VSTK_PRO_GetAvailableMod(u32 need, u32 expected, u32* mods);
STK_API STK_ERRCODE VSTK_PRO_RecordMod(u32 slot, u32 need, const u32* mods);
STK_API STK_ERRCODE VSTK_PRO_WriteNvramAndNotifyFeisw(u32 slot, u32 count, const u32* mods, u32 add);

// A leaf that holds `held` module IDs, listed in `mods`.
STK_API STK_ERRCODE VSTK_PRO_GetModIdbySlot(u32 slot, u32* count, u32* mods);
STK_API STK_ERRCODE VSTK_PRO_RealRequireOneMod(u32 slot, u32 held, u32* count, u32* mods);
STK_API STK_ERRCODE VSTK_PRO_RealRequireTwoMod(u32 slot, u32 held, u32* count, u32* mods);
// Gives up mods[1].
STK_API STK_ERRCODE VSTK_PRO_DelModIdofSameSlot(u32* mods);
// 1 when the module IDs will do as they are.
STK_API u32 VSTK_PRO_IsAvailableMod(u32 count, const u32* mods);
// 1 when the slot can have the other half of the pair that `mod_id` lies in; `mods` then holds the pair.
STK_API u32 VSTK_PRO_IsAvailableModNearby(u32 slot, u32 mod_id, u32* mods);

// Reclaiming: a module ID is idle when it is free or its leaf has left.
STK_API u32 VSTK_PRO_IsSingleIdleMod(u32 mod_id);
STK_API STK_ERRCODE VSTK_PRO_ClrModIdInfo(u32 need);
// 0x62 when `mod_id` does not start an idle pair.
STK_API STK_ERRCODE VSTK_PRO_ClrTwoModIdInfo(u32 mod_id, u32* found);

}  // namespace swarm
