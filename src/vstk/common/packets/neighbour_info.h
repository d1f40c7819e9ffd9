#pragma once

#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

namespace vstk {

enum NbrPacketKind : u32 { kNbrRequest = 1, kNbrAck = 2 };
enum NbrChange : u32 { kNbrFound = 1, kNbrLost = 2 };

}  // namespace vstk

// The leaves on one parent's fabric ports. Indexed by fabric port - 1, but for PeerRunState.
struct VSTK_PRLCM_REMOTE_NBR_S {
  struct UnitPort {
    be32 PeerUnit;
    be32 PeerLogicPort;
  };

  Mac PeerMAC[vstk::kFabricPortCount];            // all zeros or all ones: none
  u8 NbrFlag[vstk::kFabricPortCount];             // 1 once the master has acknowledged the neighbour
  be32 PeerRunState[vstk::kLastFabricLogicPort];  // by logical port - 1
  UnitPort PeerUnitPort[vstk::kFabricPortCount];
  u8 Reserved[8];
};
static_assert(sizeof(VSTK_PRLCM_REMOTE_NBR_S) == 472);

struct VSTK_PRLCM_NBRINFO_BODY_S {
  be32 PktIndex;    // resend key, echoed by the acknowledgement
  be32 AckOrReq;    // vstk::NbrPacketKind
  be32 NbrChgType;  // vstk::NbrChange
  be32 RMSlotID;
  Mac PRMAC;  // the parent that owns the changed port
  u8 Reserved1[6];
  be32 PRLogicport;  // 3..26
  u8 Reserved2[24];
  VSTK_PRLCM_REMOTE_NBR_S Neighbours;  // the sender's table after the change
  be32 RMLogicport;
  u8 Reserved3[28];
};
static_assert(sizeof(VSTK_PRLCM_NBRINFO_BODY_S) == 560);
static_assert(offsetof(VSTK_PRLCM_NBRINFO_BODY_S, Neighbours) == 0x38);
static_assert(offsetof(VSTK_PRLCM_NBRINFO_BODY_S, RMLogicport) == 0x210);

// A leaf was found or lost on a fabric port.
struct VSTK_PRLCM_NBRINFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  VSTK_PRLCM_NBRINFO_BODY_S Body;
};
static_assert(sizeof(VSTK_PRLCM_NBRINFO_PKT_S) == 732);

using VSTK_LCM_NBRINFO_PKT_S = VSTK_PRLCM_NBRINFO_PKT_S;

}  // namespace swarm
