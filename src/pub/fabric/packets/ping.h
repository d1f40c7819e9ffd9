#pragma once

#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

namespace vstk {

enum PingKind : u32 { kStackPing = 0, kUnicastPing = 1 };

inline constexpr u32 kPingPathSize = 34;
inline constexpr u32 kPingTimeoutMs = 1000;  // a slower answer is reported as none

}  // namespace vstk

// An acknowledgement carries the request's body back.
struct VSTK_PRLCM_PING_BODY_S {
  be32 Serial;  // the answering switch adds 1
  Mac RequesterMac;
  u8 Reserved1[2];
  be32 Path[vstk::kPingPathSize];  // member IDs, the originator first
  be32 HopCount;                   // index of the last entry of Path
  be32 SendSeconds;
  be32 SendMicroseconds;
  be32 AckFlag;
  be32 SrcId;   // unicast only
  be32 DestId;  // a parent's stack ID or a leaf's slot; nobody else answers
  Mac SrcMac;   // this and the next are the frame addresses of a unicast ping
  u8 Reserved2[2];
  Mac DestMac;
  u8 Reserved3[2];
  be32 FabricPort;  // selectors of a unicast request, 0 for any
  be32 StackPort;
  be32 PanelPort;
  u8 Reserved4[312];
};
static_assert(sizeof(VSTK_PRLCM_PING_BODY_S) == 512);

struct VSTK_PRLCM_PING_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  VSTK_PRLCM_PING_BODY_S Body;
};
static_assert(sizeof(VSTK_PRLCM_PING_PKT_S) == 684);
static_assert(offsetof(VSTK_PRLCM_PING_PKT_S, Body.HopCount) == 0x140);
static_assert(offsetof(VSTK_PRLCM_PING_PKT_S, Body.PanelPort) == 0x170);

using VSTK_LCM_PING_PKT_S = VSTK_PRLCM_PING_PKT_S;

}  // namespace swarm
