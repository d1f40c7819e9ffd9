#pragma once

#include "base/mac.h"
#include "base/stack_limits.h"
#include "base/wire.h"

namespace swarm {

namespace lcm {

inline constexpr u32 kStackPort1 = 1;
inline constexpr u32 kStackPort2 = 2;

// The chip ("net") number of every stack port: the link manager keeps the ports of this net only.
inline constexpr u32 kLocalNet = 0;

constexpr bool IsLocalStackPort(u32 net, u32 number) { return net == kLocalNet && IsStackPortId(number); }

// The far end of a stack link.
struct NeighbourPort {
  be32 NbrChip;
  be32 NbrStackport;
};

}  // namespace lcm

// Who is behind each of a member's stack ports; every array is indexed by stack port - 1. Compared and sent as bytes.
struct STK_LCM_NBR_INFO_S {
  Mac NbrMac[kStackPortCount];  // all zero when there is none
  u8 ExistFlag[kStackPortCount];
  u8 Reserved1[2];
  be32 NbrState[kStackPortCount];  // election state in the neighbour's last hello
  be32 NbrStackId[kStackPortCount];
  lcm::NeighbourPort NetPort[kStackPortCount];
  be32 SlotId;  // stack ID of the table's owner
  be32 Reserved2;
};
static_assert(sizeof(STK_LCM_NBR_INFO_S) == 56);
static_assert(offsetof(STK_LCM_NBR_INFO_S, NetPort) == 0x20);

namespace lcm {

// True when the table's stack port (1 or 2) has a neighbour with that MAC.
inline bool NamesNeighbour(const STK_LCM_NBR_INFO_S& table, u32 stack_port, const Mac& mac) {
  return IsStackPortId(stack_port) && table.ExistFlag[stack_port - 1] == 1 && table.NbrMac[stack_port - 1] == mac;
}

// True when both tables name one far end, a neighbour's MAC and that neighbour's stack port: a stack port has one
// neighbour, so two tables that do so are of one switch, whatever their IDs say.
inline bool ShareAFarEnd(const STK_LCM_NBR_INFO_S& a, const STK_LCM_NBR_INFO_S& b) {
  for (u32 i = 0; i < kStackPortCount; ++i) {
    for (u32 j = 0; j < kStackPortCount; ++j) {
      if (a.ExistFlag[i] == 1 && b.ExistFlag[j] == 1 && a.NbrMac[i] == b.NbrMac[j] &&
          a.NetPort[i].NbrStackport == b.NetPort[j].NbrStackport) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace lcm

}  // namespace swarm
