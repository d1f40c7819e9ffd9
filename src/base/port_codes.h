// Results about ports, lists and frames. The layers above give the same reasons, bare or under their own module.
#pragma once

#include "base/codes.h"

namespace swarm {

namespace adp {

inline constexpr STK_ERRCODE kNullData = 0x31;
inline constexpr STK_ERRCODE kNoChipPort = 0x113;
inline constexpr STK_ERRCODE kPortExists = 0x116;
inline constexpr STK_ERRCODE kNoUsableMember = 0x117;
inline constexpr STK_ERRCODE kWrongSwitchMode = 0x118;
inline constexpr STK_ERRCODE kViaStackPort = 0x119;  // no local fabric port leads there, but the other parent's does
inline constexpr STK_ERRCODE kNoRoute = 0x11B;
inline constexpr STK_ERRCODE kBadLogicPort = kNoRoute;  // the same reason, for a logic port out of range
inline constexpr STK_ERRCODE kNoModId = 0x151;
inline constexpr STK_ERRCODE kNoOwnModId = 0x152;
inline constexpr STK_ERRCODE kBadUnit = 0x202;
inline constexpr STK_ERRCODE kBadSlot = 0x204;
inline constexpr STK_ERRCODE kBadPort = 0x206;
inline constexpr STK_ERRCODE kSomePortsFailed = 0x209;
inline constexpr STK_ERRCODE kUnrecognised = 0x20A;
inline constexpr STK_ERRCODE kPortNotFound = 0x20B;
inline constexpr STK_ERRCODE kOutPortDown = 0x20C;
inline constexpr STK_ERRCODE kLinkDown = 0x20D;
inline constexpr STK_ERRCODE kNoStackPortRecord = 0x20E;
inline constexpr STK_ERRCODE kManagementPort = 0x20F;
inline constexpr STK_ERRCODE kTruncated = 0x210;
inline constexpr STK_ERRCODE kNoFrameBuffer = 0x212;
inline constexpr STK_ERRCODE kBadFrame = 0x214;
inline constexpr STK_ERRCODE kEndOfText = 0x215;
inline constexpr STK_ERRCODE kLinkUnreadable = 0x221;
inline constexpr STK_ERRCODE kSendQueueClosed = 0x223;
inline constexpr STK_ERRCODE kCardNotUsable = 0x224;
inline constexpr STK_ERRCODE kConfigConflict = 0xFF01;  // what was wrong has been dropped or reset

}  // namespace adp

}  // namespace swarm
