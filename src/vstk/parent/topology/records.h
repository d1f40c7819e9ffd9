#pragma once

#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/wire.h"

namespace swarm {

// A branch is a parent's logical port: 1 and 2 are the stack ports, 3..26 the fabric ports. A record is in use while
// its MAC is not all ones; all zeros counts as a MAC.

namespace parent {

inline constexpr u32 kNoUnit = vstk::kMaxParents;  // as a parent unit index
inline constexpr u32 kNoBranch = 0;
inline constexpr u32 kMaxLeafMods = 4;
inline constexpr u32 kBlockListSize = 64;

// Flags that are 0 until they are first set.
enum TopoFlag : i32 { kTopoYes = 1, kTopoNo = 2 };
enum SyncAck : i32 { kSyncAcked = 1, kSyncWaiting = 2 };
enum IsolateState : i32 { kIsolated = 1, kFlooding = 2 };

enum LeafRelation : u32 {
  kRelationEmpty = 0,
  kLinkedToLocal = 1,
  kLinkedToOther = 2,
  kLinkedToBoth = 3,
  kLinkedToNone = 4,
};

// Set only by the host. Neither of the last two replaces the other.
enum LeafHomeType : u32 { kHomeUndecided = 0, kHomeToLocal = 1, kHomeToOther = 2 };

// An acknowledgement's time-out counter is idle outside the first and the last, and resends from the middle one on.
inline constexpr u32 kSyncCounterStart = 100;
inline constexpr u32 kSyncCounterResend = 105;
inline constexpr u32 kSyncCounterLast = 120;

}  // namespace parent

// A member of the parents' stack. Travels as stored. The arrays are by stack port - 1.
struct VSTK_PRTOPO_PR_UNIT_S {
  struct NeighbourMac {
    Mac Address;
    u8 Reserved[2];
  };

  Mac MAC;
  u8 Reserved1[2];
  be32 StackID;
  bei32 STKRole;
  bei32 BatchBackupFlag;  // parent::TopoFlag
  bei32 AloneFlag;        // 1 when the last walk did not come to the unit
  u8 Reserved2[32];
  bei32 NbrExistFlag[vstk::kStackPortCount];
  NeighbourMac NbrMAC[vstk::kStackPortCount];
  be32 NbrBranchID[vstk::kStackPortCount];
  be32 NbrStackID[vstk::kStackPortCount];
  u8 Reserved3[16];
};
static_assert(sizeof(VSTK_PRTOPO_PR_UNIT_S) == 112);
static_assert(offsetof(VSTK_PRTOPO_PR_UNIT_S, NbrMAC) == 0x40);

// A leaf's links to the parents. The indexes are parent unit indexes, or parent::kNoUnit.
struct VSTK_PRTOPO_RM_LINKS_S {
  be32 LinkedPRNum;
  be32 ForwPRIndex;                               // the parent that floods to the leaf
  be32 LinkedPRIndex[vstk::kLeafLogicPortCount];  // by the leaf's uplink - 1
  u8 Reserved[32];
};

// The part of a leaf's record that travels.
struct VSTK_PRTOPO_SYNC_RM_INFO_S {
  be32 PRBranchID;  // 0 until first used; this and the slot outlive the leaf
  Mac RMMAC;
  u8 Reserved1[2];
  be32 RMSlotID;
  be32 MODIDNum;
  be32 MODID[parent::kMaxLeafMods];
  u8 Reserved2[32];
  VSTK_PRTOPO_RM_LINKS_S Links;
};
static_assert(sizeof(VSTK_PRTOPO_SYNC_RM_INFO_S) == 116);
static_assert(offsetof(VSTK_PRTOPO_SYNC_RM_INFO_S, Links) == 0x44);

// The leaf on one branch.
struct VSTK_PRTOPO_RM_UNIT_S : VSTK_PRTOPO_SYNC_RM_INFO_S {
  u32 SyncIndex;
  u32 SyncCnt;
  i32 RingState;
  i32 SyncACKFlag[vstk::kMaxParents];  // parent::SyncAck, by unit index
  u32 OutPRBranchID;                   // as programmed in the chip
  i32 BlockState;                      // parent::BlockState
  u32 SrcMODBlockSlot;
  i32 IsolateState;  // parent::IsolateState
};

// What a local stack port does with the leaves' traffic.
struct VSTK_PRTOPO_STKPORT_BLOCK_S {
  i32 STPBlock;
  i32 SrcMODBlock;
  u32 BlockMemNum;                                // the first position included
  u32 BlockMemberIDList[parent::kBlockListSize];  // the stack's source slot, then leaves; 0 ends it
  i32 Block2RM;
  i32 Forw2RM;
};

struct VSTK_PRTOPO_TOTAL_INFO_S {
  struct BlockPoint {
    u32 StackID;
    u32 Stackport;
  };
  struct Route {
    u32 DestPRStkID;
    u32 OutStkport;
  };
  struct Relation {
    u32 SlotID;
    u32 Type;  // parent::LeafRelation
  };

  Mac MAC;
  i32 LocalBatchBackupFlag;  // parent::TopoFlag
  VSTK_PRTOPO_PR_UNIT_S PRUnit[vstk::kMaxParents];
  u32 CurrSyncPktIndex;
  u32 SyncStartCnt;
  i32 CurrtRingState;
  i32 SyncACKFlag[vstk::kMaxParents];  // parent::SyncAck, by unit index
  i32 PRTopoType;                      // lcm::TopologyType
  BlockPoint GlobalLeftBlockPoint;
  BlockPoint GlobalRightBlockPoint;
  Route RouteTable[vstk::kMaxParents];
  VSTK_PRTOPO_STKPORT_BLOCK_S StkportBlock[vstk::kStackPortCount];
  VSTK_PRTOPO_RM_UNIT_S RMUnit[vstk::kLastFabricLogicPort];  // by branch - 1
  i32 ConstructFlag;
  char* LogBufferAddr;
  char* LogBufferCursorAddr;
  u32 LogBufferLeftLength;
  u32 SingleLinkedToMasterRMNum;
  u32 SingleLinkedToStandbyRMNum;
  u32 MultiLinkedRMNum;
  u32 LeafHomeToMeType;                             // parent::LeafHomeType
  Relation RemoteRelation[vstk::kFabricPortCount];  // by fabric port - 1
};

}  // namespace swarm
