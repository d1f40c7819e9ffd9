#include "adp/port/crc_window.h"

#include <algorithm>

#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/ranges.h"

namespace swarm {
namespace {

constexpr u32 kSettlingCalls = 6;  // a link that has just come up shows errors that mean nothing
constexpr u32 kToleratedErrors = 7;

u8 Saturated(u32 count) { return std::min<u32>(count, UINT8_MAX); }

}  // namespace

STK_ERRCODE STK_ADP_UpdateCrcErrPktCt(STK_PANEL_PORT port, STK_CRC_ERR_WINDOW_S* window) {
  if (window == nullptr) return kFailed;
  const u32 calls = window->CallCount++;
  if (calls < kSettlingCalls || calls % 2 != 0) return kOk;

  u32 errors = 0;
  if (STK_ADP_GetPortCrcErrPktStat(port, &errors) != kOk) return kFailed;
  window->Window[calls / 2 % CountOf(window->Window)] = Saturated(errors);
  return STK_ADP_UpdateCrcErrPktStat(port, window);
}

STK_ERRCODE STK_ADP_UpdateCrcErrPktStat(STK_PANEL_PORT port, STK_CRC_ERR_WINDOW_S* window) {
  if (window == nullptr) return kOk;
  u32 sum = 0;
  for (u8 errors : window->Window) sum += errors;
  if (sum > kToleratedErrors && window->CrcState <= kToleratedErrors) {
    log::Debug("[ERR]        : The port(%x) has too many crc error packet, OriCrcState: %u, NewCrcState: %u\r\n", port,
               window->CrcState, sum);
  }
  window->CrcState = Saturated(sum);
  return kOk;
}

}  // namespace swarm
