#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_DETECT_BODY_S;

namespace parent {

struct TypePair {
  u32 Local;
  u32 Peer;
};

inline constexpr u32 kTypePairCount = 25;

}  // namespace parent

// The device types that may be linked.
STK_API const parent::TypePair g_aulLTFDevTypeCheckTbl[parent::kTypePairCount];
STK_API u32 VSTK_PRLCM_IsDeviceTypeCheckLegal(u32 peer_type);

// Refuses a leaf port that is shut down or has other configuration.
STK_API STK_ERRCODE VSTK_PRLCM_PortConfigCheck(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member);

// Some leaf boards exclude each other unless mixing is enabled.
STK_API STK_ERRCODE VSTK_PRLCM_SetMixedLeafConfig(u32 enable);
// 1 or 0; kFailed without the local record.
STK_API u32 VSTK_PRLCM_IsMixedLeafCheckLegal(u32 board_id);

}  // namespace swarm
