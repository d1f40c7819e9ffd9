#pragma once

#include "base/types.h"

namespace swarm {

// Packets between members and boards, and messages of the management process: one queue, one type space.
enum STK_LCM_PKT_TYPE_E : u32 {
  kLcmPktDetect = 1,
  kLcmPktHello = 2,
  kLcmPktNbrInfo = 3,
  kLcmPktTopoSync = 4,
  kLcmPktInnerChassisTopo = 5,
  kLcmPktPortState = 6,
  kLcmPktModCompatPortDown = 10,
  kLcmMngRun = 11,
  kLcmMngPortCfgChg = 12,
  kLcmMngGetStackInfo = 13,
  kLcmMngGetTopoInfo = 14,
  kLcmMngGetMngTopoInfo = 15,
  kLcmMngFesStartWork = 16,
  kLcmMngPortUndoShutdown = 17,
  kLcmMngStackHeartbeat = 18,
  kLcmMngDiagnose = 19,
  kLcmMngPktStatistics = 20,
  kLcmMngPortEvent = 21,
  kLcmMngPortAttribute = 22,
  kLcmMngFeStartWork = 24,
  kLcmMngIfmShutdown = 25,
  kLcmMngDomainChange = 27,
  kLcmMngAutoResult = 28,
  kLcmMngGetLinkTopoInfo = 29,
  kLcmPktPatch1 = 30,
  kLcmPktPatch2 = 31,
  kLcmPktPatch3 = 32,
  kLcmMngPreReset = 33,
  kLcmMngIfmUndoShutdown = 35,
  kLcmMngDownReason = 36,
  kLcmPktSipState = 37,
  kLcmPktSipStateAck = 38,
  kLcmMngOpticalPresent = 40,
  kLcmMngBlockInfo = 41,
  kLcmMngPortOnLine = 42,
  kLcmMngCardUnavailable = 43,
  kLcmPktPortSync = 44,
  kLcmMngTrunkHashType = 45,
  kLcmPktPortNego = 50,
  kLcmMngPortCheck = 53,
  kLcmMngEnhancedHash = 54,
  kLcmMng2480Hash = 55,
};

// Messages on the link manager's message queue.
enum STK_LCM_MSG_TYPE_E : u32 {
  kLcmMsgStkInfo = 1,
  kLcmMsgStateChange = 2,
  kLcmMsgSlaveToMaster = 3,
  kLcmMsgTopoSyncToSlave = 4,
  kLcmMsgPortDown = 7,
  kLcmMsgDelAlone = 8,
  kLcmMsgLeafPortDown = 9,  // handled by a leaf's link manager only
  // This system's own, beyond the handler table: a member port's negotiation to reset, in a port-down message's layout.
  kLcmMsgNegoReset = 11,
  // Also its own: the protocol's work on the link manager's records, which only the link thread writes. Each carries
  // a be32: the stack ports' shutdown in a configuration clash (unused), the topology units' acknowledgement flag (the
  // flag), the stack ports' pending neighbour reports cleared (unused), a new stack ID taken and announced (the ID), a
  // parent's links to its leaves reported found again (unused), the number of the last topology taken set to 0
  // (unused), the designation's delay-vote flag that the link manager keeps (the flag).
  kLcmMsgClashPortsDown = 12,
  kLcmMsgTopoSyncAckFlags = 13,
  kLcmMsgClearNbrInfoAcks = 14,
  kLcmMsgTakeStackId = 15,
  kLcmMsgFindLeavesAgain = 16,
  kLcmMsgForgetTopoSeq = 17,
  kLcmMsgIssuState = 18,
  // Also its own: a card event of the port manager's card callback (lcm::CallbackEvent).
  kLcmMsgCardEvent = 19,
  // And a port event of the port manager's port-event callback (lcm::CallbackEvent).
  kLcmMsgPortEvent = 20,
};

namespace lcm {

// The System V type of everything on the message queue.
inline constexpr u32 kMessageClass = 3;

// A frame from a cable must never be queued under one of these types: it would run as a management command.
constexpr bool IsManagementType(u32 type) {
  switch (type) {
    case kLcmMngFeStartWork:
    case kLcmMngIfmShutdown:
    case kLcmMngPreReset:
    case kLcmMngIfmUndoShutdown:
    case kLcmMngDownReason:
    case kLcmMngTrunkHashType:
      return true;
    default:
      return (type >= kLcmMngRun && type <= kLcmMngPortAttribute) ||
             (type >= kLcmMngDomainChange && type <= kLcmMngGetLinkTopoInfo) ||
             (type >= kLcmMngOpticalPresent && type <= kLcmMngCardUnavailable) ||
             (type >= kLcmMngPortCheck && type <= kLcmMng2480Hash);
  }
}

}  // namespace lcm

}  // namespace swarm
