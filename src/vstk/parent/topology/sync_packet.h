#pragma once

#include <optional>

#include "base/packet.h"
#include "base/stack_limits.h"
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

// `RingState` of the master's batch and real-time syncs carries the two points where it breaks the ring between the
// parents, so that the other parent breaks it at the same two: a byte each for the left point's stack ID and stack
// port, then the right point's, from the top. Older parents send 0 in every sync and ignore the word on receipt; 0 also
// stands for a master whose parents form no ring. Acknowledgements carry 0. The other parent takes the word from
// batches only, which the master starts whenever its break points move.
inline constexpr u32 kNoBreakPoints = 0;

// `AsksForBatch` of a batch acknowledgement that a parent sends unasked, once a second while it could take a batch and
// has had none: the master answers it with its batch at once. It carries index 0, which is below that of every batch
// that a master has started towards a parent that it holds, so that an older master, which sends 0 in the byte and
// ignores it on receipt, drops it as an old acknowledgement.
inline constexpr u8 kAsksForBatch = 1;
// The same ask from a parent that keeps a ring blocked at both its stack ports, as its own links closed it before it
// had a batch: it breaks the ring by the rule once its wait is over, and the master breaks it there too, so that the
// ring is not broken twice should every copy of the batch be lost. An older master drops it as it drops the ask.
inline constexpr u8 kAsksForBatchWhileRingWaits = 2;

constexpr bool IsAskForBatch(u8 asks) { return asks == kAsksForBatch || asks == kAsksForBatchWhileRingWaits; }

using BreakPoint = VSTK_PRTOPO_TOTAL_INFO_S::BlockPoint;

struct RingBreakPoints {
  BreakPoint Left;
  BreakPoint Right;
};

namespace wire_detail {

inline constexpr u32 kBreakPointBits = 16;
inline constexpr u32 kBreakPointMask = 0xFFFF;
inline constexpr u32 kFieldBits = 8;
inline constexpr u32 kFieldMask = 0xFF;

constexpr u32 PackPoint(const BreakPoint& point) {
  return (point.StackID & kFieldMask) << kFieldBits | (point.Stackport & kFieldMask);
}

constexpr BreakPoint UnpackPoint(u32 half) { return {half >> kFieldBits & kFieldMask, half & kFieldMask}; }

constexpr bool IsWhole(const BreakPoint& point) {
  return vstk::IsParentSlot(point.StackID) && IsStackPortId(point.Stackport);
}

}  // namespace wire_detail

// kNoBreakPoints unless both are a parent's stack port.
constexpr u32 PackBreakPoints(const RingBreakPoints& points) {
  using namespace wire_detail;
  if (!IsWhole(points.Left) || !IsWhole(points.Right)) return kNoBreakPoints;
  return PackPoint(points.Left) << kBreakPointBits | PackPoint(points.Right);
}

// Nothing for kNoBreakPoints or for a word that does not name two parents' stack ports.
constexpr std::optional<RingBreakPoints> UnpackBreakPoints(u32 word) {
  using namespace wire_detail;
  const RingBreakPoints points{UnpackPoint(word >> kBreakPointBits), UnpackPoint(word & kBreakPointMask)};
  if (!IsWhole(points.Left) || !IsWhole(points.Right)) return std::nullopt;
  return points;
}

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
  u8 AsksForBatch;  // parent::kAsksForBatch, or 0
  u8 Reserved2;
  be32 SyncPktIndex;
  bei32 RingState;  // parent::PackBreakPoints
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
