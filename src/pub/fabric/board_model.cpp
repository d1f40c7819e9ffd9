/*
 * Answers which model a board is by searching short constant lists of board types. A query without
 * an argument takes the board type from a variable at the moment of the call, so nothing is cached
 * here. The lists overlap, and one board can therefore answer 1 to several queries. The last few
 * queries combine earlier ones, so a change to a list reaches them too.
 */
#include "pub/fabric/board_model.h"

#include <algorithm>

#include "base/board_types.h"
#include "base/model.h"
#include "pub/board/board_types.h"
#include "pub/board/device_type.h"

namespace swarm {
namespace {

// The board types of each model.
constexpr u32 k3910[] = {kBoardZE3910DOv1, kBoardZE3910DOv2};
// ZA2410DO is split by version: v1 and v3 are here, v2 is in kWithout40GE and v4 in k24x2Q.
constexpr u32 kMutexWith3910[] = {kBoardDA2410ZOv1, kBoardDA2410ZOv2, kBoardZA2410DOv1, kBoardZA2410DOv3};
constexpr u32 kWithout40GE[] = {kBoardZA2410DOv2};
constexpr u32 k3955[] = {kBoardZI3955DOv1, kBoardZI3955DOv2};
constexpr u32 kDoubleChip3955[] = {kBoardZI3955DOv1};
// Versions 1 and 3 of KM2450EI are here and versions 2 and 4 in k2450T, so telling them apart
// takes the board type.
constexpr u32 k2450S[] = {kBoardKM2450EIv3, kBoardKM2450EIv1};
constexpr u32 k3950HI[] = {kBoardDU3950DA};
constexpr u32 k2450T[] = {kBoardKM2450EIv4, kBoardKM2450EIv2};
constexpr u32 k2410EI[] = {kBoardDA2410ZOv1, kBoardDA2410ZOv2};
constexpr u32 k24x2Q[] = {kBoardZA2450VIv4, kBoardZA2410DOv4};
constexpr u32 k1750EI[] = {kBoardKM1750EI};
constexpr u32 k245xHI[] = {kBoardZA2450VIv1, kBoardZA2450VIv3, kBoardZU2451RI};
constexpr u32 k48x6Q[] = {kBoardZA2450VIv1, kBoardZA2450VIv2, kBoardZA2450VIv3, kBoardZU2451RI};
constexpr u32 k2450UHI[] = {kBoardZA2450VIv2, kBoardZA2450VIv4};
constexpr u32 k2450HIT[] = {kBoardZA2450VIv3};

// The default argument is evaluated anew at each call, and N comes from the array, so a list can
// grow without other changes.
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
u32 VSTK_ADP_IsDeviceT() { return STK_IsHaveNoSupportBoardType(STK_GetBoardTypeVar()); }

// ZA2450VI v1 and v3 match the first list and v2 and v4 the second, so all four versions answer 1.
u32 VSTK_ADP_IsDeviceTrident2() {
  return VSTK_ADP_IsDevice245xHI() || VSTK_ADP_IsDevice2450UHI() || VSTK_ADP_IsDevice1750EI();
}

u32 VSTK_ADP_IsDeviceNeedPortNego() { return VSTK_ADP_IsDevice2410EI(); }

// Model() is consulted only when the board is not in k2450T.
u32 VSTK_ADP_IsDeviceSupportPortConfig() { return VSTK_ADP_IsDevice2450T() || Model().HasSubTrunks(); }

}  // namespace swarm
