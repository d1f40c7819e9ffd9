#pragma once

#include "base/types.h"
#include "base/wire.h"
#include "pub/mng/reply.h"

namespace swarm {

// What the management process sends to the leaf's link manager. The structs are the bodies, after type and length.

enum VSTK_RMLCM_MNG_MSG_E : u32 {
  kLeafMngFesStartWork = 1,
  kLeafMngRun = 2,
  kLeafMngEnablePort = 3,
  kLeafMngQueryFabric = 4,
  kLeafMngQueryTopology = 5,
  kLeafMngDiagnose = 6,
  kLeafMngShutdownPort = 7,
  kLeafMngPortAttribute = 8,
  kLeafMngQueryPortStatus = 9,
  kLeafMngResetStatistics = 10,
  kLeafMngPortTypeChange = 11,
  kLeafMngPortConflict = 12,
  kLeafMngPing = 13,
  kLeafMngPingCancel = 14,
  kLeafMngUpFlowMaximize = 15,
  kLeafMngPreReboot = 16,
  kLeafMngQueryBlockInfo = 17,
  kLeafMngFeStart = 18,
  kLeafMngPatch1 = 19,
  kLeafMngPatch2 = 20,
  kLeafMngPatch3 = 21,
  kLeafMngQueryPortLinks = 22,
  kLeafMngMessageSlots = 23,
};

namespace leaf {

// Enable, shut down, type change and conflict.
struct PortCommand {
  be32 PanelPort;
};

inline constexpr u32 kLinkStateAttribute = 41;

struct PortAttributeCommand {
  u8 Reserved[8];
  be32 AttributeId;
  be32 Value;
  be32 PanelPort;
};

struct ResetStatisticsCommand {
  u8 Reserved[8];
  be32 PanelPort;  // 0 for every member
};

struct UpFlowCommand {
  be32 Maximize;
};

// Fabric information, topology and port links.
struct PlainQuery {
  pub::RequestContext Context;
};

inline constexpr u32 kLcmDumpModule = 6;

struct LcmDumpQuery {
  u8 Reserved1[8];
  be32 Module;
  be32 Number;
  u8 Reserved2[4];
  pub::RequestContext Context;
};
static_assert(offsetof(LcmDumpQuery, Context) == 0x14);

// Echoed as the reply, with the state and the counts filled in when the port is a member.
struct PortStatus {
  u8 Opaque1[4];
  be32 PanelPort;
  be32 ProState;
  be32 DetectTimerCount;
  be32 DetectSendCount;
  be32 DetectRecvCount;
  u8 Opaque2[8];
};

struct PortStatusQuery {
  PortStatus Status;
  pub::RequestContext Context;
};
static_assert(offsetof(PortStatusQuery, Context) == 0x20);

struct BlockInfoQuery {
  be32 LeafId;
  u8 Reserved[132];
  pub::RequestContext Context;
};
static_assert(offsetof(BlockInfoQuery, Context) == 0x88);

}  // namespace leaf

}  // namespace swarm
