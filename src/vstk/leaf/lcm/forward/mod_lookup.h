#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_PARENTMODE_INFO;

// The module IDs of the parent behind a member or a logic port; `mods` has room for four.
STK_API STK_ERRCODE VSTK_RMLCM_GetLinkParentMod(STK_PANEL_PORT panel_port, u32* count, u32* mods);
STK_API STK_ERRCODE VSTK_RMLCM_GetParentModByLogicPort(u8 logic_port, u32* count, u32* mods);
// 1 when `mod` is in the list. A list longer than leaf::kMaxParentMods is refused.
STK_API u32 VSTK_RMLCM_IsParentMode(u32 mod, const u32* mods, u32 count);
// 1 when the module ID is the leaf's own.
STK_API u32 VSTK_RMLCM_IsBoardMod(u32 mod);

namespace leaf {

// Whether the module ID is reached through the uplinks at all.
bool IsForeignMod(u32 mod);

// Fills one logic port's record in the array of two. The second form logs its failure.
STK_ERRCODE ReadParentMods(u8 logic_port, VSTK_RMLCM_PARENTMODE_INFO* parents);
bool ReadParentModsOrLog(u8 logic_port, VSTK_RMLCM_PARENTMODE_INFO* parents);

// The logic port of a member whose routes are to change, and that logic port's state. Failures are logged.
STK_ERRCODE FindRoutedLogicPort(STK_PANEL_PORT panel_port, u8& logic_port, u32& state);

// False, with a log line, for a unit that a leaf cannot have.
bool CheckUnit(u32 unit);

}  // namespace leaf

}  // namespace swarm
