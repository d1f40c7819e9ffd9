#pragma once

#include "base/codes.h"
#include "base/port_codes.h"

namespace swarm {

namespace leaf {

// Not a failure: a build step went through its whole list, or there was nothing to do.
inline constexpr STK_ERRCODE kAllProcessed = 0x61;

// From the detect exchange.
inline constexpr STK_ERRCODE kLcmPeerRefuses = LcmError(0x33);
inline constexpr STK_ERRCODE kLcmBadCrc = LcmError(0x36);
inline constexpr STK_ERRCODE kLcmLinkRefused = LcmError(0x37);
inline constexpr STK_ERRCODE kLcmBadProInfo = LcmError(0x38);
inline constexpr STK_ERRCODE kLcmOtherSlot = LcmError(0x3A);
inline constexpr STK_ERRCODE kLcmWrongParentKind = LcmError(0x102);
inline constexpr STK_ERRCODE kLcmParentIsChassis = LcmError(0x105);
inline constexpr STK_ERRCODE kLcmParentIsBox = LcmError(0x106);
inline constexpr STK_ERRCODE kLcmOwnPacket = LcmError(0x111);
inline constexpr STK_ERRCODE kLcmNoAckYet = LcmError(0x115);
inline constexpr STK_ERRCODE kLcmPeerNegotiating = LcmError(0x118);
inline constexpr STK_ERRCODE kLcmWrongPortType = LcmError(0x214);

// From the lookups and the choice of a sending port.
inline constexpr STK_ERRCODE kNoPortToSlot = 0x11E;
inline constexpr STK_ERRCODE kBadParentBoard = adp::kBadLogicPort;  // the same reason, for a board out of range
inline constexpr STK_ERRCODE kLcmNoUsableMember = LcmError(adp::kNoUsableMember);
inline constexpr STK_ERRCODE kLcmNotLeafMode = LcmError(adp::kWrongSwitchMode);
inline constexpr STK_ERRCODE kLcmCachedPortUnfit = LcmError(0x204);
inline constexpr STK_ERRCODE kLcmNotMemberPort = LcmError(adp::kPortNotFound);

}  // namespace leaf

}  // namespace swarm
