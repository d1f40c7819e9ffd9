#pragma once

#include "base/types.h"

namespace swarm {

// 0, a bare reason, or 0x11MMRRRR: module MM and reason RRRR. Reasons that only one module gives are named there.
using STK_ERRCODE = u32;

inline constexpr STK_ERRCODE kOk = 0;
inline constexpr STK_ERRCODE kFailed = 0x11000000;

constexpr STK_ERRCODE AdpError(u32 reason) { return 0x11010000 | reason; }
constexpr STK_ERRCODE ProError(u32 reason) { return 0x11020000 | reason; }
constexpr STK_ERRCODE LcmError(u32 reason) { return 0x11030000 | reason; }

inline constexpr STK_ERRCODE kReleaseFailed = 0x11;
inline constexpr STK_ERRCODE kNoMemory = 0x12;
inline constexpr STK_ERRCODE kNullArgument = 0x21;
inline constexpr STK_ERRCODE kBadParameter = 0x22;
inline constexpr STK_ERRCODE kBadValue = 0x23;
inline constexpr STK_ERRCODE kNoRecord = 0x25;
inline constexpr STK_ERRCODE kBadMemberId = 0x32;
inline constexpr STK_ERRCODE kBadMode = 0x34;
inline constexpr STK_ERRCODE kBadLength = 0x38;
inline constexpr STK_ERRCODE kCallFailed = 0x41;
inline constexpr STK_ERRCODE kQueryFailed = 0x42;
inline constexpr STK_ERRCODE kSendFailed = 0x43;
inline constexpr STK_ERRCODE kDriverFailed = 0x44;

// Reasons that some calls give, for their callers' sake, when a record that they need does not exist.
inline constexpr STK_ERRCODE kNoConfigRecord = kNoMemory;
inline constexpr STK_ERRCODE kNoLocalInfo = kBadValue;
// A call that finds its record missing, as it was never allocated, gives the code of a failed allocation.
inline constexpr STK_ERRCODE kRecordNotAllocated = kNoMemory;

inline constexpr STK_ERRCODE kAdpReleaseFailed = AdpError(kReleaseFailed);
inline constexpr STK_ERRCODE kAdpNoMemory = AdpError(kNoMemory);
inline constexpr STK_ERRCODE kAdpNullArgument = AdpError(kNullArgument);
inline constexpr STK_ERRCODE kAdpBadParameter = AdpError(kBadParameter);
inline constexpr STK_ERRCODE kAdpNoRecord = AdpError(kNoRecord);
inline constexpr STK_ERRCODE kAdpBadMemberId = AdpError(kBadMemberId);
inline constexpr STK_ERRCODE kAdpBadMode = AdpError(kBadMode);
inline constexpr STK_ERRCODE kAdpCallFailed = AdpError(kCallFailed);
inline constexpr STK_ERRCODE kAdpSendFailed = AdpError(kSendFailed);
inline constexpr STK_ERRCODE kAdpDriverFailed = AdpError(kDriverFailed);

inline constexpr STK_ERRCODE kProFailed = ProError(0);
inline constexpr STK_ERRCODE kProReleaseFailed = ProError(kReleaseFailed);
inline constexpr STK_ERRCODE kProNoMemory = ProError(kNoMemory);
inline constexpr STK_ERRCODE kProNullArgument = ProError(kNullArgument);
inline constexpr STK_ERRCODE kProBadParameter = ProError(kBadParameter);
inline constexpr STK_ERRCODE kProBadValue = ProError(kBadValue);
inline constexpr STK_ERRCODE kProBadMemberId = ProError(kBadMemberId);
inline constexpr STK_ERRCODE kProBadLength = ProError(kBadLength);
inline constexpr STK_ERRCODE kProCallFailed = ProError(kCallFailed);
inline constexpr STK_ERRCODE kProQueryFailed = ProError(kQueryFailed);
inline constexpr STK_ERRCODE kProSendFailed = ProError(kSendFailed);

inline constexpr STK_ERRCODE kLcmReleaseFailed = LcmError(kReleaseFailed);
inline constexpr STK_ERRCODE kLcmNoMemory = LcmError(kNoMemory);
inline constexpr STK_ERRCODE kLcmNullArgument = LcmError(kNullArgument);
inline constexpr STK_ERRCODE kLcmBadParameter = LcmError(kBadParameter);
inline constexpr STK_ERRCODE kLcmBadValue = LcmError(kBadValue);
inline constexpr STK_ERRCODE kLcmNoRecord = LcmError(kNoRecord);
inline constexpr STK_ERRCODE kLcmBadMemberId = LcmError(kBadMemberId);
inline constexpr STK_ERRCODE kLcmBadLength = LcmError(kBadLength);
inline constexpr STK_ERRCODE kLcmCallFailed = LcmError(kCallFailed);
inline constexpr STK_ERRCODE kLcmQueryFailed = LcmError(kQueryFailed);
inline constexpr STK_ERRCODE kLcmSendFailed = LcmError(kSendFailed);
inline constexpr STK_ERRCODE kLcmDriverFailed = LcmError(kDriverFailed);

}  // namespace swarm
