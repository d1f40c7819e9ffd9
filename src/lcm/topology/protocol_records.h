#pragma once

#include "base/codes.h"
#include "pro/member/link_records.h"

namespace swarm::lcm {

// The protocol's records that one piece of the link manager's work changes. The protocol's thread writes them once it
// takes the message that Post sends, in the order in which they were given here; what is left is sent when this goes.
// A message that the protocol's queue has no room for waits, behind those that wait already, for PostOwedRecords.
class ProtocolRecords {
 public:
  ProtocolRecords() = default;
  ~ProtocolRecords();
  ProtocolRecords(const ProtocolRecords&) = delete;
  ProtocolRecords& operator=(const ProtocolRecords&) = delete;

  void Table(u32 stack_id, const STK_LCM_NBR_INFO_S& table);
  // Written only while the protocol's record still holds that MAC when its thread comes to it.
  void TableWhileHeldBy(u32 stack_id, const Mac& mac, const STK_LCM_NBR_INFO_S& table);
  // A member's or leaf's module IDs as VSTK_PRO_RecordModIdbySlot takes them: `count` as the master gave it, of which
  // the first pro::kLinkModIdCount are read.
  void ModIds(u32 slot, u32 count, const u32* ids);
  // The upgrade's records: a hello or SPDU heard while the upgrade holds this member apart, which the upgrade counts
  // (RecvProPakct), and its request to restore the stack ports' attributes (ChangePortAttr) carried out.
  void HeardWhileApart();
  // The other parent deleted alone, with the leaves (count of them in slots) that go absent with it.
  void ParentDeletedAlone(u32 stack_id, bool master_or_standby, u32 count, const u32* slots);
  void PortAttributesRestored();
  // A card has become usable: the protocol's thread takes the card bitmap (STK_PRO_CardBmpChange).
  void CardBitmapChanged();

  STK_ERRCODE Post();

 private:
  pro::LinkRecord& Entry(u32 stack_id, u32 field);

  pro::LinkRecordsBody body_{};
  u32 count_ = 0;
};

// At each of the link thread's ticks: the messages that wait for room, posted in order.
void PostOwedRecords();

// The module IDs that the link manager posted and the protocol's thread has not written yet, which this thread's own
// work reads at once (the routes and blocks that follow a topology sync, and those toward the leaves that follow a
// parent's sync) and so does every other reader: the owner of a module ID, and whether a member's or leaf's module IDs
// are arranged. False where the protocol's table holds the answer.
bool PostedModOwner(u32 mod, u32* slot);
bool PostedArranged(u32 slot);

}  // namespace swarm::lcm
