#pragma once

#include "base/packet.h"

namespace swarm {

namespace lcm {

// These two say that PackBoardFlag is valid.
inline constexpr u32 kDetectMarker1 = 0x00161006;
inline constexpr u32 kDetectMarker2 = 100;

struct DetectBody {
  be32 Reserved1;
  Mac SysMac;
  u8 Choose;
  u8 ForwardMode;
  be32 StackId;
  be32 NetChipId;
  be32 StackPortId;  // 0 in the detect of a port that is being removed
  be32 PanelPort;
  be32 DomainId;  // 0 while the stack port is held down for its module IDs
  be32 DevType;
  be32 BoardType;
  be32 CardType;
  be32 Marker1;
  be32 Marker2;
  be32 PackBoardFlag;
  u8 Reserved2[96];
};

}  // namespace lcm

// Sent every 500 ms out of each member port. The sender's view of the link is in the control block.
struct STK_LCM_DETECT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  lcm::DetectBody Body;
};
static_assert(sizeof(STK_LCM_DETECT_PKT_S) == 0x144);
static_assert(offsetof(STK_LCM_DETECT_PKT_S, Body.PackBoardFlag) == 0xE0);

}  // namespace swarm
