/*
 * Fixes the numbers and the byte layouts of what a leaf sends to the management process. The
 * bodies use big-endian fields and explicit reserved bytes, and a body travels behind a TLV head,
 * with a reply tail added when it answers a query. The static_asserts pin the total sizes, so a
 * changed field stops the build instead of shifting what the receiver reads.
 */
#pragma once

#include "base/log.h"
#include "base/mac.h"
#include "base/types.h"
#include "base/wire.h"
#include "lcm/mng/block_info.h"
#include "pub/fabric/packets/ping.h"
#include "pub/mng/reply.h"

namespace swarm {

// What a leaf sends to the management process. The structs are bodies for pub::Report, pub::Reply and pub::ListReply.

enum VSTK_RMLCM_MNG_REPORT_E : u32 {
  // These numbers go out with the message, so they must not be renumbered to close the gaps.
  kLeafReportUpPorts = 1,
  kLeafReportPortState = 2,
  kLeafReportFabric = 3,
  kLeafReportTopology = 4,
  kLeafReportDump = 5,
  kLeafReportPortStatus = 6,  // leaf::PortStatus
  kLeafReportConflictPorts = 10,
  kLeafReportPing = 11,
  kLeafReportForwardTables = 13,
  kLeafReportBlockInfo = 14,
  kLeafReportUpgradeGroup = 15,
  kLeafReportPortLinks = 18,
};

namespace leaf {

// The head takes 8 bytes: a 28-byte PortStateReport makes a report of 36.
template <typename Fields>
inline constexpr u32 kReportSize = sizeof(STK_TLV_HEAD_S) + sizeof(Fields);
// The tail adds 36 bytes more: a 16-byte FabricReply makes 8 + 16 + 36 = 60.
template <typename Fields>
inline constexpr u32 kReplySize = kReportSize<Fields> + sizeof(pub::ReplyTail);

struct UpPortsReport {
  struct Port {
    be32 PanelPort;
    be32 ParentStackId;
    u8 Reserved1[4];
    be32 ParentSlot;
    be32 PeerPort;
    u8 Reserved2[4];
  };

  be32 StackId;
  be32 Count;
  Port Ports[512];
};
// 8 bytes of head, 8 for StackId and Count, and 512 ports of 24 bytes make 12304.
static_assert(kReportSize<UpPortsReport> == 12304);

struct PortStateReport {
  be32 PanelPort;
  be32 ProState;
  be32 StackId;
  be32 ParentStackId;
  be32 ParentSlot;  // the same value again
  be32 PeerPort;
  u8 Reserved[4];
};
static_assert(kReportSize<PortStateReport> == 36);

struct ConflictPortsReport {
  be32 StackId;
  be32 Count;
  be32 Ports[8];
};
static_assert(kReportSize<ConflictPortsReport> == 48);

struct FabricReply {
  be32 Slot;
  be32 DevCode;
  Mac StackMac;
  u8 Reserved[2];
};
static_assert(kReplySize<FabricReply> == 60);

struct TopologyReply {
  struct Link {
    be32 FabricPort;
    be32 ParentStackId;
  };

  be32 Count;
  u8 Reserved[4];
  Link Links[24];
};
static_assert(kReplySize<TopologyReply> == 244);

struct DumpReply {
  char Text[log::kDumpSize];
};
static_assert(kReplySize<DumpReply> == 20524);

struct PortLinksReply {
  be32 StackId;
  be32 RefusesUpgrade;
  u8 Reserved[256];
};
static_assert(kReplySize<PortLinksReply> == 308);

struct PingReply {
  be32 Serial;
  be32 Path[vstk::kPingPathSize];
  be32 HopCount;
  be32 ResponseTime;  // milliseconds
  be32 Failed;
  be32 PingType;
};
static_assert(kReplySize<PingReply> == 200);

struct UpgradeGroupReply {
  be32 GroupID;
  be32 RequestWord;
  u8 Reserved[4];
};
static_assert(kReplySize<UpgradeGroupReply> == 56);

struct ForwardTableEntry {
  be32 LeafId;
  be32 PacketKind;
  // Unit 0 of a two-chip leaf is sent as 1, which keeps 0 free to mean a one-chip leaf.
  be32 Chip;  // 0 on a one-chip leaf, else the unit plus 1
  u8 Reserved[12];
  // Four bytes hold "ALL" with its terminator, or an ID of up to three digits.
  char Name[4];  // the parent's stack ID, or "ALL"
  char Interfaces[2048];
};
static_assert(sizeof(ForwardTableEntry) == 0x81C);

enum BlockScope : u32 { kBlocksOwnTraffic = 0, kBlocksAll = 2 };

// Its BlockType is a BlockScope.
using BlockInfoEntry = lcm::BlockInfoEntry;

}  // namespace leaf

}  // namespace swarm
