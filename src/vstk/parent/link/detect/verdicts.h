#pragma once

#include "base/codes.h"

namespace swarm::parent {

// Why a link was accepted or refused: a member port's CheckRet, and the CheckCode of a detect packet.
enum LinkCheck : u32 {
  kCheckNone = 0,
  kCheckAccepted = 1,
  kCheckCrcErrors = 2,
  kCheckNoAckYet = 3,
  kCheckLoop = 5,
  kCheckOtherParent = 6,
  kCheckOtherLogicPort = 7,
  kCheckOtherLeaf = 8,
  kCheckOtherSystem = 10,
  kCheckNotConfirmed = 11,
  kCheckBadStackId = 14,
  kCheckWrongSlot = 15,
  kCheckNoPeerLogicPort = 16,
  kCheckNoFabricPort = 17,
  kCheckNotRunning = 18,
  kCheckNoLeafType = 19,
  kCheckNoTorLeaf = 20,
  kCheckPeerRefuses = 21,
  kCheckLeafSeesMoreFabricPorts = 23,
  kCheckIsolatedPort = 24,
  kCheckLeafPortShutdown = 25,
  kCheckLeafPortConfigured = 26,
  kCheckWrongDevCode = 27,
  kCheckWrongSerialNumber = 28,
  kCheckWrongPortType = 41,
  kCheckMoreFabricPorts = 42,
  kCheckWrongTypePair = 44,
  kCheckUpgradeRefuses = 46,
};

// Some checks fail with their verdict in the result.
constexpr STK_ERRCODE CheckFailure(LinkCheck verdict) { return 1000 + verdict; }

// A member port's DownReason. It goes to the peer in the control block.
enum LinkVerdict : u32 {
  kVerdictNone = 0,
  kVerdictAccepted = 1,
  kVerdictInvalid = 2,
  kVerdictNoPeerLogicPort = 3,
  kVerdictWrongDevCode = 11,
  kVerdictWrongSerialNumber = 12,
};

inline constexpr STK_ERRCODE kBadDetectCrc = LcmError(0x36);
inline constexpr STK_ERRCODE kLinkRefused = LcmError(0x37);
inline constexpr STK_ERRCODE kPortShutDown = LcmError(0x103);
inline constexpr STK_ERRCODE kPortConfiguredOtherwise = LcmError(0x104);
inline constexpr STK_ERRCODE kNoLogicPort = LcmError(0x11A);

}  // namespace swarm::parent
