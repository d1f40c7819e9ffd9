#pragma once

#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/ranges.h"
#include "base/wire.h"

namespace swarm {

namespace vstk {

enum OldMasterReach : u32 { CANNOTREACH = 1, CANREACH = 2 };
enum NewMasterAck : u32 { NOTACKED = 1, ACKED = 2 };

}  // namespace vstk

// A leaf as a line card: the parents keep one for each leaf, and a leaf its own. Travels whole between the parents.
struct VSTK_PRPRO_LC_INFO_S {
  be32 Slot;
  be32 State;
  be32 DevType;
  Mac MAC;
  u8 ClearUpgFlag;  // 1 while the order to clear the upgrade state is unacknowledged
  u8 LCInfoCheck;   // seconds that the leaf has been missing from the topology store; 0 is not ageing
  be32 ChipNum;
  be32 ModId[4];
  be32 OldMstState;    // vstk::OldMasterReach
  be32 NewMstAckFlag;  // vstk::NewMasterAck
  be32 Timeout;        // checks since the leaf's last heartbeat request
  be32 ModCheckFlag;
  be32 LeafDevCode;
  u8 PeerSynAcked;  // 1 once the standby main board holds the record
  u8 AssignDelay;   // seconds
  u8 MacChangeCnt;
  u8 OperPortType;  // the unacknowledged port operation of an upgrade, or 0
  be32 Assigned;
  be32 LinkFiller;  // always 0; the link is in vstk::LcNode
  be16 Count;       // seconds counted by the single-homed check
  be16 VSID;
  be32 IsLeafSingleLink;
  be32 Spine;  // the parent that raised the single-homed alarm
  u8 ModMaxPort[4];
};
static_assert(sizeof(VSTK_PRPRO_LC_INFO_S) == 88);
static_assert(offsetof(VSTK_PRPRO_LC_INFO_S, OperPortType) == 0x3F);
static_assert(offsetof(VSTK_PRPRO_LC_INFO_S, LinkFiller) == 0x44);

namespace vstk {

// Every record that an accessor hands out, on a parent or a leaf, is one of these.
struct LcNode : VSTK_PRPRO_LC_INFO_S {
  LcNode* Next;
};

// The records from `first`, which an accessor gave and which may be NULL, in list order.
inline auto LcRecords(VSTK_PRPRO_LC_INFO_S* first, u32 limit = kLeafSlotCount) {
  return Linked(static_cast<LcNode*>(first), &LcNode::Next, limit);
}

}  // namespace vstk

// A parent's leaves in order of arrival.
struct VSTK_PRPRO_LC_INFO_HEAD_S {
  u32 TotalRMNumber;
  vstk::LcNode* First;
  vstk::LcNode* Last;
};

}  // namespace swarm
