#pragma once

#include "base/types.h"

namespace swarm {

// The packets of the parents' and the leaves' link managers.
enum VSTK_LCM_PKT_TYPE_E : u32 {
  kVstkPktDetectReq = 1,
  kVstkPktDetectAck = 2,
  kVstkPktNbrInfo = 3,
  kVstkPktTopoSync = 4,
  kVstkPktLogPortCfg = 5,
  kVstkPktPortLinkInfo = 6,
  kVstkPktLinkSync = 7,
  kVstkPktMasterAliveReq = 8,
  kVstkPktMasterAliveAck = 9,
  kVstkPktUltraSpec = 10,
  kVstkPktStackPingReq = 11,
  kVstkPktStackPingAck = 12,
  kVstkPktStackNbrInfo = 13,
  kVstkPktPatch1 = 14,
  kVstkPktPatch2 = 15,
  kVstkPktPatch3 = 16,
  kVstkPktUnicastPingReq = 17,
  kVstkPktUnicastPingAck = 18,
  kVstkPktLeafStackPingReq = 19,
  kVstkPktLeafStackPingAck = 20,
  kVstkPktLeafUnicastPingReq = 21,
  kVstkPktLeafUnicastPingAck = 22,
  kVstkPktLineCardState = 23,
  kVstkPktFabPortInfoSync = 24,
  kVstkPktFabPortBatchSync = 25,
};

namespace vstk {

inline constexpr u32 kLinkPacketSlots = 26;  // size of a dispatch table indexed by type

}  // namespace vstk

}  // namespace swarm
