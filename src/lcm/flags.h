#pragma once

#include "base/types.h"

namespace swarm {

namespace lcm {

inline constexpr u32 kSipPortCount = 4;

// The chip ports of a main control board that carry stack ports 1 and 2.
inline constexpr u32 kSipChipPort1 = 28;
inline constexpr u32 kSipChipPort2 = 29;

}  // namespace lcm

STK_API u32 g_uiLCMTimerCnt;
STK_API void STK_SetLcmTimerCnt(u32 count);
STK_API u32 STK_GetLcmTimerCnt();

// High and low word for chip port 28, then the pair that all other ports share.
STK_API u32 g_uiCrcErrCntLast[4];
STK_API void STK_LCM_SetCrcErrCntLast(u32 chip_port, u32 high, u32 low);
STK_API u64 STK_LCM_GetCrcErrCntLast(u32 chip_port);

// 1 while a member port could not be lit because its optical module was not ready.
STK_API u32 g_bOptNotReady;
STK_API u32 STK_LCM_GetOptNotReadyFlag();
STK_API void STK_LCM_SetOptNotReadyFlag(u32 flag);

// 1 once the speed of that SIP port has been set.
STK_API u32 g_uiOptSpeedReady[lcm::kSipPortCount];
STK_API u32 STK_LCM_GetOptSpeedReadyFlag(u32 index);
STK_API void STK_LCM_SetOptSpeedReadyFlag(u32 index, u32 flag);

// The designation's delay-vote flag: 1 on a standby that was designated during an in-service upgrade, whose link
// manager then holds back new links' detects a while. The link thread alone writes it: the protocol posts each
// designation's flag to it (pro::AskLinkManagerToRefreshIssuState).
STK_API u32 g_ulIsIssuState;
STK_API void STK_LCM_RefreshISSUStateFlag(u32 value);

STK_API void STK_LCM_SetMasterFlag(u32 flag);
STK_API u32 STK_LCM_GetMasterFlag();

}  // namespace swarm
