#pragma once

#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

namespace vstk {

enum HeartbeatKind : u32 { kHeartbeatRequest = 1, kHeartbeatToLeaves = 2 };

inline constexpr u32 kHeartbeatBitmapTag = 0x20140401;  // a lower tag marks a heartbeat without a bitmap
inline constexpr u32 kPresentBitmapSize = 20;
inline constexpr u32 kBootFilePieceSize = 24;

// A bit for each leaf slot, the least significant first. Slots beyond the bitmap are never present.
inline void MarkPresent(u8* bitmap, u32 slot) {
  const u32 bit = slot - kFirstLeafSlot;
  if (bit < kPresentBitmapSize * 8) bitmap[bit / 8] |= 1U << (bit % 8);
}

inline bool IsMarkedPresent(const u8* bitmap, u32 slot) {
  const u32 bit = slot - kFirstLeafSlot;
  return bit < kPresentBitmapSize * 8 && (bitmap[bit / 8] & (1U << (bit % 8))) != 0;
}

}  // namespace vstk

// Sent by the master once a second to all leaves.
struct VSTK_PRPRO_LC_HEARTBEAT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 PktType;  // vstk::HeartbeatKind
  // The master names the file that it boots a piece at a time, with its length (0 when it names none), the piece's
  // place in it and the CRC-32 of the whole name: a leaf of an older release sees reserved bytes.
  be16 BootFileLength;
  be16 BootFilePieceAt;
  Mac MasterMac;
  u8 Reserved2[2];
  Mac LeafMac;  // this and the slot are 0 unless the packet concerns one leaf
  u8 Reserved3[2];
  be32 LeafSlot;
  be32 BootFileCrc;
  Mac StandbyMac;
  u8 Reserved5[2];
  be32 MasterStackId;
  be32 StandbyStackId;
  u8 PresentBitmap[vstk::kPresentBitmapSize];  // the assigned leaves
  be32 Tag;
  char BootFilePiece[vstk::kBootFilePieceSize];
};
static_assert(sizeof(VSTK_PRPRO_LC_HEARTBEAT_PKT_S) == 268);
static_assert(offsetof(VSTK_PRPRO_LC_HEARTBEAT_PKT_S, StandbyMac) == 0xCC);
static_assert(offsetof(VSTK_PRPRO_LC_HEARTBEAT_PKT_S, Tag) == 0xF0);
static_assert(offsetof(VSTK_PRPRO_LC_HEARTBEAT_PKT_S, BootFileLength) == 0xB0);
static_assert(offsetof(VSTK_PRPRO_LC_HEARTBEAT_PKT_S, BootFileCrc) == 0xC8);
static_assert(offsetof(VSTK_PRPRO_LC_HEARTBEAT_PKT_S, BootFilePiece) == 0xF4);

}  // namespace swarm
