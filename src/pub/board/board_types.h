#pragma once

#include "base/types.h"

namespace swarm {

// Families of switch boards. Each gives 1 or 0.
STK_API u32 STK_IsHaveNoSupportBoardType(u32 board_type);
STK_API u32 STK_Is2460EI6CQDevType(u32 board_type);
STK_API u32 STK_ADP_IsNeedChangeChipNum(u32 board_type, u32 panel_port);

// Two neighbours stack only when each of these gives the same answer for both.
STK_API u32 STK_ForbidStackDevType(u32 board_type);
STK_API u32 STK_ForbidStackPackageDevType(u32 board_type);
STK_API u32 STK_Is2450HITDevType(u32 board_type);
STK_API u32 STK_Is2456HIDevType(u32 board_type);

// Families of line cards.
STK_API u32 STK_IsGEBoard(u32 board_type);
STK_API u32 STK_Is10GEBoardType(u32 board_type);
STK_API u32 STK_Is40GEBoardType(u32 board_type);
STK_API u32 STK_Is100GEBoardType(u32 board_type);
STK_API u32 STK_IsOd40GELpuBoardType(u32 board_type);
STK_API u32 STK_IsGXLpuBoardType(u32 board_type);
STK_API u32 STK_IsL08CCBoardType(u32 board_type);
STK_API u32 STK_IsFWABoardType(u32 board_type);
STK_API u32 STK_IsBoardJerichoType(u32 board_type);
STK_API u32 STK_Is36x100GEJerichoBoardType();

}  // namespace swarm
