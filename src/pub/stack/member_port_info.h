// A stack member port as its interface name describes it, and the two tables of such records.
#pragma once

#include "pub/stack/nvram_layout.h"

namespace swarm {
namespace cfg {

inline constexpr u32 kInterfaceNameSize = 20;  // with the terminator
inline constexpr u8 kMaxSplitPortId = 12;
inline constexpr u8 kCombinedPortWidth = 4;

}  // namespace cfg

// Big-endian, because the host and the management process are given copies.
struct STK_MEMPORT_INFO_S {
  u8 ExistPort;  // 1 when the record is in use
  u8 ChassisID;  // the first number of the name
  u8 SlotID;     // on a box, the first number again
  u8 CardID;
  u8 OriPortID;    // as written in the name: the base port of a sub-port, the first 10GE port of a combined port
  u8 PortType;     // the interface type of the name's type word
  u8 SplitPortID;  // the ":n" of a sub-port, else 0
  u8 StackPort;
  be16 VSNum;
  u8 Reserved;
  u8 CombNum;  // 4 for a "4x10GE" name, else 0
  be32 PanelPort;
};
static_assert(sizeof(STK_MEMPORT_INFO_S) == 16);

// The configured member ports; the used records are kept at the front.
struct STK_ALL_STACKPORT_CFG_S {
  u32 MemPortCnt;
  STK_MEMPORT_INFO_S MemPort[cfg::kMaxMemberPorts];
};

// The interface names of a box's stack ports; not compacted.
struct STK_TOR_PORT_IFNAME_S {
  u32 Count;
  STK_MEMPORT_INFO_S MemPort[cfg::kMaxStackModePorts];
};

namespace cfg {

constexpr bool HaveSameName(const STK_MEMPORT_INFO_S& a, const STK_MEMPORT_INFO_S& b) {
  return a.ChassisID == b.ChassisID && a.SlotID == b.SlotID && a.CardID == b.CardID && a.OriPortID == b.OriPortID &&
         a.PortType == b.PortType && a.SplitPortID == b.SplitPortID;
}

}  // namespace cfg
}  // namespace swarm
