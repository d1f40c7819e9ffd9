#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

// The module IDs of the parent behind a member or a logic port; `mods` has room for four.
STK_API STK_ERRCODE VSTK_RMLCM_GetLinkParentMod(STK_PANEL_PORT panel_port, u32* count, u32* mods);
STK_API STK_ERRCODE VSTK_RMLCM_GetParentModByLogicPort(u8 logic_port, u32* count, u32* mods);
// 1 when `mod` is in the list. A list longer than leaf::kMaxParentMods is refused.
STK_API u32 VSTK_RMLCM_IsParentMode(u32 mod, const u32* mods, u32 count);
// 1 when the module ID is the leaf's own.
STK_API u32 VSTK_RMLCM_IsBoardMod(u32 mod);

}  // namespace swarm
