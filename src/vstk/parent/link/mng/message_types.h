#pragma once

#include "base/types.h"

namespace swarm {

// The messages in the parent link manager's management queue.
enum VSTK_PRLCM_MSG_TYPE_E : u32 {
  kPrlcmMsgEnableChange = 1,
  kPrlcmMsgDetectTimeout = 2,
  kPrlcmMsgTrunkConfig = 3,
  kPrlcmMsgPortConfig = 4,
  kPrlcmMsgBulkConfig = 5,
  kPrlcmMsgQueryParents = 6,
  kPrlcmMsgQueryLeaf = 7,
  kPrlcmMsgEnablePort = 8,
  kPrlcmMsgLcInfo = 10,  // has no handler
  kPrlcmMsgPing = 11,
  kPrlcmMsgPingCancel = 12,
  kPrlcmMsgQuerySingleHomed = 13,
  kPrlcmMsgSingleHomedEnable = 14,
  kPrlcmMsgShutdownPort = 15,
  kPrlcmMsgQueryMemberPort = 16,
  kPrlcmMsgQueryPortEvents = 17,
  kPrlcmMsgLeafMemberInfo = 18,
  kPrlcmMsgQueryDownReasons = 19,
  kPrlcmMsgFabricPortState = 22,
  kPrlcmMsgAclRule = 23,
};

namespace parent {

inline constexpr u32 kMessageSlots = 24;

// What a parent sends to the management process.
enum ReportType : u32 {
  kReportPortState = 201,
  kReportAllPorts = 202,
  kReplyParents = 203,
  kReplyLeaf = 204,
  kReportPing = 205,
  kReplySingleHomed = 206,
  kReplyMemberPort = 208,
  kReplyPortEvents = 209,
  kRequestLeafConfig = 213,
  kReplyDownReasons = 218,
  kRequestSplitCheck = 221,
};

}  // namespace parent

}  // namespace swarm
