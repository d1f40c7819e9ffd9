#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/mac.h"
#include "base/stack_limits.h"
#include "base/wire.h"
#include "pro/thread_message.h"
#include "pub/stack/neighbour_table.h"

// The protocol's records that the link manager changes: the members' neighbour tables, the module IDs of the members
// in the master's topology and of the leaves that a slave parent's topology takes from the master's syncs, and two
// fields of the upgrade's record (the hellos counted while it holds the member apart, its port request). The
// link manager's thread writes none of them itself. It posts what a piece of its work changes in one message on the
// protocol's thread queue, and the protocol's thread writes it in the order given.
namespace swarm::pro {

enum LinkRecordFields : u32 {
  kLinkTable = 1U << 0,        // the record's neighbour table
  kLinkTableIfSame = 1U << 1,  // the same, but only while the record still holds Mac
  kLinkModIds = 1U << 2,       // the member's or leaf's module IDs in the fabric's arrangement
  // The upgrade's record (StackId 0): one more hello or SPDU heard while the upgrade holds the member apart, and the
  // stack ports' attributes restored as the upgrade asked.
  kLinkHeardWhileApart = 1U << 3,
  kLinkPortAttributesRestored = 1U << 4,
  // The other parent (StackId), which the parent's topology has deleted alone: absent for dual-active detection, with
  // the leaves of AbsentLeaves; AloneRemote 1 when it was master or standby, which holds back its leaves' deletion.
  kLinkParentDeletedAlone = 1U << 5,
  // A card has become usable (StackId 0): the local record's card bitmap, and the master's members' list, follow it.
  kLinkCardBitmap = 1U << 6,
};

inline constexpr u32 kLinkModIdCount = 4;  // as many as the arrangement keeps for a slot

struct LinkRecord {
  be32 StackId;  // the record, or the leaf's slot; 0 for the own record
  be32 Fields;   // LinkRecordFields
  swarm::Mac Mac;
  u8 AloneRemote;
  u8 Reserved;
  STK_LCM_NBR_INFO_S NbrInfo;
  be32 ModIdCount;  // as the master gave it; ModIds holds the first kLinkModIdCount
  be32 ModIds[kLinkModIdCount];
  u8 AbsentLeaves[vstk::kMaxLeaves];  // leaf slots, 0 in the unused entries
};
static_assert(sizeof(LinkRecord) == 116);

struct LinkRecordsBody {
  be32 ModIdsSerial;  // counts the messages that hold module IDs; 0 in the others
  be32 Count;
  LinkRecord Records[kMaxMembers + 1];
};

using LinkRecordsMessage = STK_PRO_THREAD_MSG_S<LinkRecordsBody>;

// A message is posted with its Count records and no more.
inline constexpr u32 kLinkRecordsHeadLength = sizeof(LinkRecordsMessage) - sizeof(LinkRecordsBody::Records);
constexpr u32 LinkRecordsLength(u32 count) { return kLinkRecordsHeadLength + count * sizeof(LinkRecord); }

// The handler on the protocol's thread.
STK_ERRCODE RecvLinkRecords(void* message, u32 length);

// The ModIdsSerial of the last message with module IDs that the protocol's thread has written.
u32 RecordedLinkModIds();

}  // namespace swarm::pro
