/*
 * Tells which model the switch is by looking its board type up in fixed lists. The first two
 * queries judge the type they are given, while the others fetch the running board's type at each
 * call. The lists overlap, so one board can answer 1 to several queries: 0x12000612 is in k245xHI,
 * k48x6Q and k2450HIT.
 */
#include "vstk/common/mode/board_model.h"

#include <algorithm>

#include "pub/board/device_type.h"

namespace swarm {
namespace {

// The board types of each model.
constexpr u32 k3910[] = {0x12000608, 0x12000609};
constexpr u32 kMutexWith3910[] = {0x1200060C, 0x1200060D, 0x12000610, 0x12000613};
constexpr u32 kWithout40GE[] = {0x12000611};
constexpr u32 k3955[] = {0x1200061A, 0x1200061B};
constexpr u32 kDoubleChip3955[] = {0x1200061A};
constexpr u32 k2450S[] = {0x12000601, 0x12000604};
constexpr u32 k3950HI[] = {0x1200060A};
constexpr u32 k2450T[] = {0x12000603, 0x12000606};
constexpr u32 k2410EI[] = {0x1200060C, 0x1200060D};
constexpr u32 k24x2Q[] = {0x12000618, 0x12000619};
constexpr u32 k1750EI[] = {0x1200060B};
constexpr u32 k245xHI[] = {0x1200060E, 0x12000612, 0x1200061C};
// Holds the three boards of k245xHI and 0x1200060F besides, as a separate copy: a change to one
// list does not reach the other.
constexpr u32 k48x6Q[] = {0x1200060E, 0x1200060F, 0x12000612, 0x1200061C};
constexpr u32 k2450UHI[] = {0x1200060F, 0x12000618};
constexpr u32 k2450HIT[] = {0x12000612};
constexpr u32 kTModels[] = {0x12000603, 0x12000606, 0x1200061D, 0x12000630};

// The default argument is evaluated anew at each call, and N follows the length of the list passed
// in.
template <std::size_t N>
u32 IsAmong(const u32 (&boards)[N], u32 board_type = STK_GetBoardTypeVar()) {
  return std::find(boards, boards + N, board_type) != boards + N;
}

}  // namespace

u32 VSTK_ADP_IsBoard3910(u32 board_type) { return IsAmong(k3910, board_type); }
u32 VSTK_ADP_IsDeviceMutexWith3910(u32 board_type) { return IsAmong(kMutexWith3910, board_type); }

u32 VSTK_ADP_IsDevice2450T() { return IsAmong(k2450T); }
u32 VSTK_ADP_IsDevice2450TForTimer() { return IsAmong(k2450T, STK_ADP_GetOnlyBoardTypeVar()); }

u32 VSTK_ADP_Is2400DeviceNotSupport40GE() { return IsAmong(kWithout40GE); }
u32 VSTK_ADP_IsDevice3955() { return IsAmong(k3955); }
u32 VSTK_ADP_IsDeviceDoubleChip3955() { return IsAmong(kDoubleChip3955); }
u32 VSTK_ADP_IsDevice2450S() { return IsAmong(k2450S); }
u32 VSTK_ADP_IsDevice3950HI() { return IsAmong(k3950HI); }
u32 VSTK_ADP_IsDevice2410EI() { return IsAmong(k2410EI); }
u32 VSTK_ADP_IsDevice24xx24x2Q() { return IsAmong(k24x2Q); }
u32 VSTK_ADP_IsDevice1750EI() { return IsAmong(k1750EI); }
u32 VSTK_ADP_IsDevice245xHI() { return IsAmong(k245xHI); }
u32 VSTK_ADP_IsDevice24xx48x6Q() { return IsAmong(k48x6Q); }
u32 VSTK_ADP_IsDevice2450UHI() { return IsAmong(k2450UHI); }
u32 VSTK_ADP_IsDevice2450HIT() { return IsAmong(k2450HIT); }
u32 VSTK_ADP_IsDeviceT() { return IsAmong(kTModels); }

// Joins three lists: 0x12000618 counts through k2450UHI, but its neighbour in k24x2Q, 0x12000619,
// does not.
u32 VSTK_ADP_IsDeviceTrident2() {
  return VSTK_ADP_IsDevice245xHI() || VSTK_ADP_IsDevice2450UHI() || VSTK_ADP_IsDevice1750EI();
}

u32 VSTK_ADP_IsDeviceNeedPortNego() { return VSTK_ADP_IsDevice2410EI(); }

// The || makes the result exactly 0 or 1, which LeaveMenu in boot_menu.cpp needs, as it compares
// with 1.
u32 VSTK_ADP_IsDeviceSupportPortConfig() { return VSTK_ADP_IsDevice2450T() || Model().HasSubTrunks(); }

}  // namespace swarm
