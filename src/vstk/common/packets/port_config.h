#pragma once

#include "base/packet.h"

namespace swarm {

namespace vstk {

enum PortConfigKind : u32 { kPortConfigAck = 1, kPortConfigSync = 2 };

}  // namespace vstk

// A parent pushes the settings of a fabric port to its leaf, which echoes the body.
struct VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S {
  struct Settings {
    be32 Index;       // resend key
    be32 PacketType;  // vstk::PortConfigKind
    be32 HashType;
    be32 DetectTimeOut;
    u8 EnhashOffset;  // this and the next are the value plus 1; 0 is not set
    u8 EnhashMode;
    u8 Reserved[398];
  };

  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  Settings Body;
};
static_assert(sizeof(VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S) == 588);
static_assert(offsetof(VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S, Body.EnhashMode) == 0xBD);

}  // namespace swarm
