/*
 * Unpacks a message of link records on the protocol's thread and writes each one into the member
 * records, the module ID arrangement or the upgrade's state, as its Fields bits select.
 * RecvLinkRecords limits the count to what really arrived and hands the records to Write in
 * message order. After the last record it publishes the message's serial in an atomic, which is
 * the one value here that another thread reads back, through RecordedLinkModIds.
 */
#include "pro/member/link_records.h"

#include <algorithm>
#include <atomic>

#include "base/log.h"
#include "base/ranges.h"
#include "pro/member/card_bitmap.h"
#include "pro/member/present_bitmap.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "upg/state.h"
#include "vstk/common/adaptation/leaf_messages.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/protocol/present_state.h"

namespace swarm {
namespace {

static_assert(pro::kLinkModIdCount == vstk::kMaxModsPerSlot);

// Read by the link manager's thread, which keeps its own copy of the module IDs that it posted until this counts them.
std::atomic<u32> g_recorded_mod_ids;

// The MAC comparison drops a table whose unit has left in the meantime, or whose member ID now
// belongs to another unit.
void WriteTableIfSame(const pro::LinkRecord& record) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr || record.StackId > kMaxMembers || members[record.StackId].Mac != record.Mac) return;
  STK_PRO_ModifyInfoNeighbor(&record.NbrInfo, record.StackId);
}

// The copy turns the big-endian wire words into host order for the arrangement. A failure is
// logged and the remaining records are still written.
void WriteModIds(const pro::LinkRecord& record) {
  u32 ids[pro::kLinkModIdCount];
  std::copy_n(record.ModIds, pro::kLinkModIdCount, ids);
  if (VSTK_PRO_RecordModIdbySlot(record.StackId, record.ModIdCount, ids) != kOk) {
    log::Debug("[ERR]        : Record ModId by Slot fail(StackId=%d).\r\n", record.StackId);
  }
}

// A zero first entry means that no leaves went with the parent. The flag for AloneRemote is only
// raised here, never lowered.
void WriteParentDeletedAlone(const pro::LinkRecord& record) {
  STK_PRO_SetDadPresentBitmap(record.StackId, 0);
  if (record.AbsentLeaves[0] != 0) {
    u32 slots[vstk::kMaxLeaves];
    std::copy_n(record.AbsentLeaves, vstk::kMaxLeaves, slots);
    VSTK_PRPRO_SetRMPresentForDad(slots);
  }
  if (record.AloneRemote == 1) VSTK_ADP_SetAloneRemoteFlag(1);
}

// One record may carry several bits, applied in this fixed order: Fields 0x05 writes the neighbour
// table, then the module IDs.
void Write(const pro::LinkRecord& record) {
  const u32 fields = record.Fields;
  if ((fields & pro::kLinkTable) != 0) STK_PRO_ModifyInfoNeighbor(&record.NbrInfo, record.StackId);
  if ((fields & pro::kLinkTableIfSame) != 0) WriteTableIfSame(record);
  if ((fields & pro::kLinkModIds) != 0) WriteModIds(record);
  if ((fields & pro::kLinkParentDeletedAlone) != 0) WriteParentDeletedAlone(record);
  if ((fields & pro::kLinkHeardWhileApart) != 0) upg::NoteHeardWhileIsolated();
  if ((fields & pro::kLinkPortAttributesRestored) != 0) upg::NotePortAttributesRestored();
  if ((fields & pro::kLinkCardBitmap) != 0) STK_PRO_CardBmpChange();
}

}  // namespace

STK_ERRCODE pro::RecvLinkRecords(void* message, u32 length) {
  const auto* body = MessageBody<LinkRecordsBody>(message);
  if (body == nullptr) return kProNullArgument;
  const bool short_head = log::IsShort(length, kLinkRecordsHeadLength, "LinkRecords", log::kErrPro);
  // A short head counts as no records, which also keeps the unsigned subtraction from wrapping.
  // The division drops a partial record: 250 bytes after the head give 2 records of 116.
  const u32 arrived = short_head ? 0 : (length - kLinkRecordsHeadLength) / sizeof(LinkRecord);
  for (const LinkRecord& record :
       FirstOf(body->Records, std::min<u32>({body->Count, arrived, CountOf(body->Records)}))) {
    Write(record);
  }
  // Stored after the loop with release order, so a thread that loads this serial with acquire also
  // sees the writes made before it. A serial of 0 leaves the last one standing.
  if (body->ModIdsSerial != 0) g_recorded_mod_ids.store(body->ModIdsSerial, std::memory_order_release);
  return kOk;
}

u32 pro::RecordedLinkModIds() { return g_recorded_mod_ids.load(std::memory_order_acquire); }

}  // namespace swarm
