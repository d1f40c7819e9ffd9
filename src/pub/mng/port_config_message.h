#pragma once

#include "base/wire.h"

namespace swarm {

namespace lcm {

// ProtChgMode.
enum PortMode : u32 { kModeXe = 0, kModeHg = 1 };

// LogicPort of a stack-mode port that belongs to neither stack port.
inline constexpr u32 kNoLogicPort = 0;

inline constexpr u32 kIfnameSize = 32;

// The receive length of a whole message.
inline constexpr u32 kPortConfigLength = 72;

}  // namespace lcm

// The management process's request to change a port's role, and our acknowledgement of it.
struct STACKMNG_PORT_CFG_CHG_S {
  be32 ProtChgMode;
  be32 LogicPort;
  be32 PanelPort;
  u8 Reserved1[8];
  be32 Echo;  // only ever logged
  u8 Reserved2[8];
  char Ifname[lcm::kIfnameSize];
};
static_assert(sizeof(STACKMNG_PORT_CFG_CHG_S) == 64);
static_assert(offsetof(STACKMNG_PORT_CFG_CHG_S, Echo) == 20 && offsetof(STACKMNG_PORT_CFG_CHG_S, Ifname) == 32);

}  // namespace swarm
