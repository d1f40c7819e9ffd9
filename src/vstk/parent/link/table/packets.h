#pragma once

#include "base/packet.h"
#include "vstk/parent/link/table/records.h"

namespace swarm {

namespace parent {

enum LinkPacketKind : u32 {
  kLinkCheckRequest = 1,
  kLinkCheckAnswer = 2,
  kLinkStateReport = 3,  // with port 0, asks for the whole table
  kLinkSync = 5,
  kLinkSyncAck = 6,
};

}  // namespace parent

struct VSTK_PRLCM_PORT_LINK_INFO_S {
  be32 PacketIndex;  // resend key
  be32 PacketType;   // parent::LinkPacketKind
  be32 PanelPort;    // with the reporter's stack ID
  be32 PortState;
  be32 LocalLogPort;  // fabric port
  Mac ReporterMAC;
  Mac PeerMAC;
  be32 DownReason;  // the master's parent::LinkVerdict
  be32 PeerSlot;
  be32 PeerDevType;
  be32 PeerLogPort;
  be32 PeerBoardType;
  u8 Reserved[72];
};
static_assert(sizeof(VSTK_PRLCM_PORT_LINK_INFO_S) == 124);
static_assert(offsetof(VSTK_PRLCM_PORT_LINK_INFO_S, PeerBoardType) == 0x30);

// Between a parent and the master, about one member port.
struct VSTK_PRLCM_PORT_LINK_INFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  VSTK_PRLCM_PORT_LINK_INFO_S Body;
};
static_assert(sizeof(VSTK_PRLCM_PORT_LINK_INFO_PKT_S) == 296);

struct VSTK_PRLCM_LINK_SYNC_S {
  be32 PacketIndex;  // resend key, when the change was the master's own
  be32 PacketType;   // parent::LinkPacketKind
  VSTK_PRLCM_ALL_PORT_LINK_S Table;
  be32 ReportIndex;  // this and the rest are from the report that caused the sync
  be32 PanelPort;
  Mac ReporterMAC;
  u8 FabricPort;
  u8 Reserved[17];
};

// The master's whole table, and the acknowledgement.
struct VSTK_PRLCM_LINK_SYNC_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  VSTK_PRLCM_LINK_SYNC_S Body;
};
static_assert(sizeof(VSTK_PRLCM_LINK_SYNC_PKT_S) == 5396);
static_assert(offsetof(VSTK_PRLCM_LINK_SYNC_PKT_S, Body.ReportIndex) == 0x14F4);

STK_API void VSTK_PRLCM_PortLinkInfoPktHostToNet(VSTK_PRLCM_PORT_LINK_INFO_S* body);
STK_API void VSTK_PRLCM_PortLinkInfoPktNetToHost(VSTK_PRLCM_PORT_LINK_INFO_S* body);
STK_API void VSTK_PRLCM_PortLinkSyncPktHostToNet(VSTK_PRLCM_LINK_SYNC_S* body);
STK_API void VSTK_PRLCM_PortLinkSyncPktNetToHost(VSTK_PRLCM_LINK_SYNC_S* body);

}  // namespace swarm
