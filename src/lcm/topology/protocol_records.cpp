#include "lcm/topology/protocol_records.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "base/log.h"
#include "base/packet.h"
#include "base/ranges.h"
#include "pro/message_types.h"
#include "pro/thread.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

// Each posted module ID's owner is kept as the serial of its message above the slot, and each member's arrangement as
// the serial alone: they count while the protocol's thread has not yet written a message of that serial. Serials run
// in 24 bits, and each new serial forgets the entries already written, so that no entry lives to see its own come
// round.
constexpr u32 kSlotBits = 8;
constexpr u32 kSerialMask = (1U << (32 - kSlotBits)) - 1;

std::atomic<u32> g_posted_owner[vstk::kModTableSize];
std::atomic<u32> g_posted_arranged[vstk::kSlotCount];
u32 g_last_serial;  // the link manager's thread's alone

bool IsWaiting(u32 serial) {
  if (serial == 0) return false;
  const u32 ahead = (serial - pro::RecordedLinkModIds()) & kSerialMask;
  return ahead != 0 && ahead <= kSerialMask / 2;
}

u32 SerialOf(u32 owner) { return owner >> kSlotBits; }

void ForgetWritten() {
  for (std::atomic<u32>& owner : g_posted_owner) {
    if (!IsWaiting(SerialOf(owner.load(std::memory_order_relaxed)))) owner.store(0, std::memory_order_relaxed);
  }
  for (std::atomic<u32>& serial : g_posted_arranged) {
    if (!IsWaiting(serial.load(std::memory_order_relaxed))) serial.store(0, std::memory_order_relaxed);
  }
}

u32 NextSerial() {
  g_last_serial = (g_last_serial + 1) & kSerialMask;
  if (g_last_serial == 0) g_last_serial = 1;
  return g_last_serial;
}

// As VSTK_PRO_RecordModIdbySlot will write them.
void KeepPosted(const pro::LinkRecord& record, u32 serial) {
  const u32 slot = record.StackId;
  if (!vstk::IsSlot(slot)) return;
  for (u32 mod : FirstOf(record.ModIds, std::min<u32>(record.ModIdCount, pro::kLinkModIdCount))) {
    if (mod == 0 || mod > vstk::kNoModId) continue;
    g_posted_owner[mod].store(serial << kSlotBits | slot, std::memory_order_release);
  }
  g_posted_arranged[slot].store(serial, std::memory_order_release);
}

// What the protocol's queue had no room for waits here, in the order posted, and is posted again at the link thread's
// ticks ahead of anything posted after it: the protocol's thread writes every piece of work in the order done. Only
// when this too is full is a message lost, as the protocol's thread has taken nothing for that long.
constexpr u32 kOwedMessages = 32;
struct OwedRecords {
  u32 Length;
  pro::LinkRecordsMessage Message;
};
OwedRecords g_owed[kOwedMessages];
u32 g_owed_first;
u32 g_owed_count;

STK_ERRCODE PostToProtocol(const pro::LinkRecordsMessage& message, u32 length) {
  return pub::Post(STK_PRO_GetLocalThreadQueueID(), &message, length, length, pub::kWakePro);
}

void PostOwed() {
  while (g_owed_count > 0) {
    const OwedRecords& owed = g_owed[g_owed_first];
    if (PostToProtocol(owed.Message, owed.Length) != kOk) return;
    g_owed_first = (g_owed_first + 1) % kOwedMessages;
    --g_owed_count;
  }
}

bool Owe(const pro::LinkRecordsMessage& message, u32 length) {
  if (g_owed_count == kOwedMessages) return false;
  OwedRecords& owed = g_owed[(g_owed_first + g_owed_count++) % kOwedMessages];
  owed.Length = length;
  owed.Message = message;
  return true;
}

// The protocol's thread will never write a message that was not posted.
void Withdraw(u32 serial) {
  for (std::atomic<u32>& owner : g_posted_owner) {
    if (SerialOf(owner.load(std::memory_order_relaxed)) == serial) owner.store(0, std::memory_order_relaxed);
  }
  for (std::atomic<u32>& posted : g_posted_arranged) {
    if (posted.load(std::memory_order_relaxed) == serial) posted.store(0, std::memory_order_relaxed);
  }
}

}  // namespace

lcm::ProtocolRecords::~ProtocolRecords() { Post(); }

pro::LinkRecord& lcm::ProtocolRecords::Entry(u32 stack_id, u32 field) {
  if (count_ > 0) {
    pro::LinkRecord& last = body_.Records[count_ - 1];
    if (last.StackId == stack_id && (last.Fields & field) == 0) {
      last.Fields = last.Fields | field;
      return last;
    }
  }
  if (count_ == CountOf(body_.Records)) Post();
  pro::LinkRecord& entry = body_.Records[count_++];
  entry = {.StackId = stack_id, .Fields = field};
  return entry;
}

void lcm::ProtocolRecords::Table(u32 stack_id, const STK_LCM_NBR_INFO_S& table) {
  Entry(stack_id, pro::kLinkTable).NbrInfo = table;
}

void lcm::ProtocolRecords::TableWhileHeldBy(u32 stack_id, const Mac& mac, const STK_LCM_NBR_INFO_S& table) {
  pro::LinkRecord& entry = Entry(stack_id, pro::kLinkTableIfSame);
  entry.Mac = mac;
  entry.NbrInfo = table;
}

void lcm::ProtocolRecords::ModIds(u32 slot, u32 count, const u32* ids) {
  pro::LinkRecord& entry = Entry(slot, pro::kLinkModIds);
  entry.ModIdCount = count;
  std::copy_n(ids, std::min(count, pro::kLinkModIdCount), entry.ModIds);
  if (body_.ModIdsSerial == 0) {
    ForgetWritten();
    body_.ModIdsSerial = NextSerial();
  }
  KeepPosted(entry, body_.ModIdsSerial);
}

void lcm::ProtocolRecords::ParentDeletedAlone(u32 stack_id, bool master_or_standby, u32 count, const u32* slots) {
  pro::LinkRecord& entry = Entry(stack_id, pro::kLinkParentDeletedAlone);
  entry.AloneRemote = master_or_standby ? 1 : 0;
  u32 kept = 0;
  for (const u32 slot : Entries<const u32>{slots, std::min(count, vstk::kMaxLeaves)}) {
    if (vstk::IsLeafSlot(slot)) entry.AbsentLeaves[kept++] = static_cast<u8>(slot);
  }
}

void lcm::ProtocolRecords::HeardWhileApart() { Entry(0, pro::kLinkHeardWhileApart); }

void lcm::ProtocolRecords::PortAttributesRestored() { Entry(0, pro::kLinkPortAttributesRestored); }

void lcm::ProtocolRecords::CardBitmapChanged() { Entry(0, pro::kLinkCardBitmap); }

STK_ERRCODE lcm::ProtocolRecords::Post() {
  if (count_ == 0) return kOk;
  body_.Count = std::exchange(count_, 0);
  const u32 serial = std::exchange(body_.ModIdsSerial, 0);
  const u32 length = pro::LinkRecordsLength(body_.Count);
  const auto message = NewPacket<pro::LinkRecordsMessage>(kModuleLcm, kProSourceLinkRecords, pro::kThreadLinkRecords);
  STK_ERRCODE rc = kLcmNoMemory;
  if (message) {
    message->Head = STK_MSG_HEAD_S::For(kProSourceLinkRecords, pro::kThreadLinkRecords, length);
    message->Data = body_;
    message->Data.ModIdsSerial = serial;
    // Only the records given, so that the small messages of a parent's batch sync, one for each leaf, fit the queue.
    PostOwed();
    rc = g_owed_count == 0 ? PostToProtocol(*message, length) : kFailed;
    if (rc != kOk && Owe(*message, length)) {
      log::Debug("[INFO][LCM]  : PRO's queue is full, hand the member records over at the next tick.\r\n");
      return kOk;
    }
  }
  if (rc == kOk) return kOk;
  log::FailureRecord(log::kLcm, rc, "LCM hands the member records to PRO failed.");
  log::Debug("[ERR][LCM]   : Hand the member records to PRO, send msg fail. (errcode=%d)\r\n\r\n", rc);
  if (serial != 0) Withdraw(serial);
  return rc;
}

void lcm::PostOwedRecords() { PostOwed(); }

bool lcm::PostedModOwner(u32 mod, u32* slot) {
  if (mod >= CountOf(g_posted_owner)) return false;
  const u32 owner = g_posted_owner[mod].load(std::memory_order_acquire);
  if (!IsWaiting(SerialOf(owner))) return false;
  *slot = owner & ((1U << kSlotBits) - 1);
  return true;
}

bool lcm::PostedArranged(u32 slot) {
  return slot < CountOf(g_posted_arranged) && IsWaiting(g_posted_arranged[slot].load(std::memory_order_acquire));
}

}  // namespace swarm
