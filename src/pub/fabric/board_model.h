#pragma once

#include "base/types.h"

namespace swarm {

// Which model a board is. Each answers 1 or 0; those without an argument ask about the own board.

STK_API u32 VSTK_ADP_IsBoard3910(u32 board_type);
// A leaf that may not share a fabric with a 3910.
STK_API u32 VSTK_ADP_IsDeviceMutexWith3910(u32 board_type);

// The fixed leaf model: its device type is a parent's, but it is always a leaf.
STK_API u32 VSTK_ADP_IsDevice2450T();
STK_API u32 VSTK_ADP_IsDevice2450TForTimer();

STK_API u32 VSTK_ADP_Is2400DeviceNotSupport40GE();
STK_API u32 VSTK_ADP_IsDevice3955();
STK_API u32 VSTK_ADP_IsDeviceDoubleChip3955();
STK_API u32 VSTK_ADP_IsDevice2450S();
STK_API u32 VSTK_ADP_IsDevice3950HI();
STK_API u32 VSTK_ADP_IsDevice2410EI();
STK_API u32 VSTK_ADP_IsDevice24xx24x2Q();
STK_API u32 VSTK_ADP_IsDevice1750EI();
STK_API u32 VSTK_ADP_IsDevice245xHI();
STK_API u32 VSTK_ADP_IsDevice24xx48x6Q();
STK_API u32 VSTK_ADP_IsDevice2450UHI();
STK_API u32 VSTK_ADP_IsDeviceTrident2();
STK_API u32 VSTK_ADP_IsDevice2450HIT();
STK_API u32 VSTK_ADP_IsDeviceT();

// The leaf negotiates the type of its uplink ports.
STK_API u32 VSTK_ADP_IsDeviceNeedPortNego();
// The switch-mode menu leads on to the uplink port mode.
STK_API u32 VSTK_ADP_IsDeviceSupportPortConfig();

}  // namespace swarm
