#pragma once

#include "base/packet.h"
#include "vstk/parent/topology/records.h"

namespace swarm {

enum VSTK_PRTOPO_SYNC_PKT_TYPE_E : u32 {
  kPrTopoBatch = 1,
  kPrTopoBatchAck = 2,
  kPrTopoRealTime = 3,
  kPrTopoRealTimeAck = 4,
};

namespace parent {

inline constexpr u32 kSyncCapacity = 4000;

}  // namespace parent

// Every leaf in use in a batch, one in a real-time packet and its acknowledgement, none in a batch's acknowledgement.
struct VSTK_PRTOPO_SYNC_RM_PART_S {
  be32 RemoteNumber;
  be32 RemoteInfoLen;  // bytes
  VSTK_PRTOPO_SYNC_RM_INFO_S RemoteUnitInfo[vstk::kMaxLeaves];
};

struct VSTK_PRTOPO_SYNC_DATA_S {
  Mac DestMAC;  // all ones for any parent
  u8 Reserved1[2];
  Mac SrcMAC;
  u8 Reserved2[2];
  be32 SyncPktIndex;
  bei32 RingState;
  VSTK_PRTOPO_PR_UNIT_S ParentUnitInfo[vstk::kMaxParents];
  VSTK_PRTOPO_SYNC_RM_PART_S Remote;
};

struct VSTK_PRTOPO_SYNC_PKT_S {
  be32 PacketType;
  be32 PacketLength;  // the filled bytes of Data
  VSTK_PRTOPO_SYNC_DATA_S Data;
};
static_assert(sizeof(VSTK_PRTOPO_SYNC_PKT_S) == 3048);
static_assert(offsetof(VSTK_PRTOPO_SYNC_PKT_S, Data.Remote) == 0x100);

// Always sent whole, however much of it is filled.
struct VSTK_PRLCM_TOPO_SYNC_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 MessageType;  // the head's packet type again
  be32 DataLength;   // the filled bytes of Body
  VSTK_PRTOPO_SYNC_PKT_S Body;
  u8 Reserved[parent::kSyncCapacity - sizeof(VSTK_PRTOPO_SYNC_PKT_S)];
};
static_assert(sizeof(VSTK_PRLCM_TOPO_SYNC_PKT_S) == 4180);
static_assert(offsetof(VSTK_PRLCM_TOPO_SYNC_PKT_S, Body) == 0xB4);

namespace parent {

// The entries that both of the sender's figures vouch for.
inline u32 EntryCount(const VSTK_PRTOPO_SYNC_RM_PART_S& part) {
  const u32 by_length = part.RemoteInfoLen / sizeof(VSTK_PRTOPO_SYNC_RM_INFO_S);
  const u32 count = part.RemoteNumber < by_length ? part.RemoteNumber.Get() : by_length;
  return count < vstk::kMaxLeaves ? count : vstk::kMaxLeaves;
}

// Cuts the list of leaves to what arrived: the zeros behind a short packet would read as links to parent unit 0.
inline void DropMissingEntries(VSTK_PRLCM_TOPO_SYNC_PKT_S& packet, u32 received_length) {
  constexpr u32 kBodyStart = offsetof(VSTK_PRLCM_TOPO_SYNC_PKT_S, Body) - sizeof(STK_TLV_HEAD_S);
  constexpr u32 kListStart = offsetof(VSTK_PRTOPO_SYNC_PKT_S, Data.Remote.RemoteUnitInfo);
  u32 filled = received_length > kBodyStart ? received_length - kBodyStart : 0;
  if (packet.DataLength < filled) filled = packet.DataLength;
  const u32 room = filled > kListStart ? filled - kListStart : 0;
  be32& claimed = packet.Body.Data.Remote.RemoteInfoLen;
  if (claimed > room) claimed = room;
}

}  // namespace parent

}  // namespace swarm
