#include "vstk/leaf/pro/forward_query.h"

#include "adp/chip/chips.h"
#include "base/text.h"
#include "pub/mng/report_lists.h"
#include "vstk/leaf/lcm/mng/forward_table.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/pro/messages.h"

namespace swarm {

namespace {

// The nodes that one chip added to the list.
struct ChipTables {
  u32 chip_shown;
  u32 end;  // the list's count after them
};

STK_ERRCODE Answer(const leaf::ForwardTableQuery& query, const STK_FORWARD_INFO_S& list, const ChipTables& first_chip) {
  if (!pub::CheckContext(query.Context)) return kProBadLength;
  const pub::ListReply<leaf::ForwardTableEntry> reply(kModulePro, kLeafReportForwardTables, query.Context, list.Count);
  if (!reply) return kProCallFailed;

  u32 index = 0;
  for (const STK_FORWARD_NODE_S& node : Linked(list.First, &STK_FORWARD_NODE_S::Next, reply.Count())) {
    leaf::ForwardTableEntry& entry = reply[index];
    entry.LeafId = list.SourceId;
    entry.PacketKind = list.PacketKind;
    entry.Chip = index++ < first_chip.end ? first_chip.chip_shown : list.Chip;
    CopyText(entry.Name, TextOf(node.Name));
    CopyText(entry.Interfaces, TextOf(node.Text));
  }
  return reply.Send() == kOk ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_RcvMngForwardInfo(void* message, u32 length) {
  STK_FORWARD_INFO_S* list = STK_GetLeafForwardTableInfo();
  if (message == nullptr || list == nullptr) return kProNullArgument;
  const auto* query = leaf::CheckedBody<leaf::ForwardTableQuery>(message, length, "RcvMngForwardInfo");

  // Computed once, and the reply sized from that: the link thread may change the ports at any time.
  const u32 is_two_chip = STK_GetChipCount() > 1 ? 1 : 0;
  VSTK_RMLCM_StoreLeafForwardTableInfo(query->LeafId, is_two_chip, 0, query->PacketKind);
  const ChipTables first_chip{list->Chip, list->Count};
  if (is_two_chip == 1) VSTK_RMLCM_StoreLeafForwardTableInfo(query->LeafId, is_two_chip, 1, query->PacketKind);

  const STK_ERRCODE rc = Answer(*query, *list, first_chip);
  STK_DelForwardTable(list);
  return rc;
}

}  // namespace swarm
