#pragma once

#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/panel_port.h"
#include "base/wire.h"

namespace swarm {

// The links of one fabric port on all parents, as the master knows them. Travels as stored.
struct VSTK_PRLCM_PORT_LINK_S {
  struct Entry {
    be32 PanelPort;   // with its parent's stack ID
    be32 DownReason;  // parent::LinkVerdict
    Mac PeerMAC;
    u8 PortState;
    u8 LogPort;  // the leaf's
    u8 Reserved[8];

    bool IsFree() const { return PanelPort == 0 || PanelPort == kInvalidPort; }
    bool Holds(STK_PANEL_PORT port) const {
      return swarm::PanelPort(PanelPort).WithChassis(0) == swarm::PanelPort(port).WithChassis(0);
    }
  };

  be32 UpPortCnt;  // 0 while the record is not in use
  be32 PeerBoardType;
  u8 Reserved[8];
  Entry Member[vstk::kMaxFabricMemberPorts];
  Mac PeerMAC;
  u8 PeerSlot;
  u8 PeerDevType;
};
static_assert(sizeof(VSTK_PRLCM_PORT_LINK_S) == 216);
static_assert(offsetof(VSTK_PRLCM_PORT_LINK_S, PeerMAC) == 0xD0);

struct VSTK_PRLCM_ALL_PORT_LINK_S {
  VSTK_PRLCM_PORT_LINK_S Link[vstk::kFabricPortCount];
};
static_assert(sizeof(VSTK_PRLCM_ALL_PORT_LINK_S) == 5184);

STK_API VSTK_PRLCM_ALL_PORT_LINK_S g_stAllPortLink;

namespace parent {

// `fabric_port` is 1..24.
inline VSTK_PRLCM_PORT_LINK_S& LinksOf(u32 fabric_port) { return g_stAllPortLink.Link[fabric_port - 1]; }

// The first entry that holds the port, or NULL.
inline VSTK_PRLCM_PORT_LINK_S::Entry* FindEntry(VSTK_PRLCM_PORT_LINK_S& links, STK_PANEL_PORT port) {
  for (auto& entry : links.Member) {
    if (!entry.IsFree() && entry.Holds(port)) return &entry;
  }
  return nullptr;
}

inline VSTK_PRLCM_PORT_LINK_S::Entry* FreeEntry(VSTK_PRLCM_PORT_LINK_S& links) {
  for (auto& entry : links.Member) {
    if (entry.IsFree()) return &entry;
  }
  return nullptr;
}

}  // namespace parent

}  // namespace swarm
