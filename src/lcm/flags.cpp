/*
 * Holds counters and flags in plain globals behind getters and setters.
 */
#include "lcm/flags.h"

#include "base/log.h"

namespace swarm {

u32 g_uiLCMTimerCnt;
u32 g_uiCrcErrCntLast[4];
u32 g_bOptNotReady;
u32 g_uiOptSpeedReady[lcm::kSipPortCount];
u32 g_ulIsIssuState;

namespace {

constexpr u32 kWordBits = 32;

// Port 28 uses words 0 and 1; every other port uses words 2 and 3, so a count stored for port 29
// is overwritten by one for port 5.
u32* CrcErrorPair(u32 chip_port) { return &g_uiCrcErrCntLast[chip_port == lcm::kSipChipPort1 ? 0 : 2]; }

}  // namespace

void STK_SetLcmTimerCnt(u32 count) { g_uiLCMTimerCnt = count; }
u32 STK_GetLcmTimerCnt() { return g_uiLCMTimerCnt; }

void STK_LCM_SetCrcErrCntLast(u32 chip_port, u32 high, u32 low) {
  u32* pair = CrcErrorPair(chip_port);
  pair[0] = high;
  pair[1] = low;
}

u64 STK_LCM_GetCrcErrCntLast(u32 chip_port) {
  const u32* pair = CrcErrorPair(chip_port);
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 5
  // give 0x100000005.
  return u64{pair[0]} << kWordBits | pair[1];
}

u32 STK_LCM_GetOptNotReadyFlag() { return g_bOptNotReady; }
void STK_LCM_SetOptNotReadyFlag(u32 flag) { g_bOptNotReady = flag; }

u32 STK_LCM_GetOptSpeedReadyFlag(u32 index) { return index < lcm::kSipPortCount ? g_uiOptSpeedReady[index] : 0; }

void STK_LCM_SetOptSpeedReadyFlag(u32 index, u32 flag) {
  // An unchanged flag returns early, so the log shows changes only.
  if (index >= lcm::kSipPortCount || g_uiOptSpeedReady[index] == flag) return;
  g_uiOptSpeedReady[index] = flag;
  log::Debug("[INFO][LCM]  : Set sip speed ready flag to %u(1: Ready).\r\n", flag);
}

void STK_LCM_RefreshISSUStateFlag(u32 value) { g_ulIsIssuState = value; }

// The link manager always runs as its board's master.
void STK_LCM_SetMasterFlag(u32 /*flag*/) {}
u32 STK_LCM_GetMasterFlag() { return 1; }

}  // namespace swarm
