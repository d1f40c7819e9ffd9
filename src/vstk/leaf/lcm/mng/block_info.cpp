#include "vstk/leaf/lcm/mng/block_info.h"

#include "base/log.h"
#include "base/text.h"
#include "cfg/forward_model.h"
#include "cfg/ports/interface_name.h"
#include "lcm/mng/block_info.h"
#include "pub/mng/report_lists.h"
#include "pub/stack/member_port_info.h"
#include "vstk/common/mode/forward_model.h"
#include "vstk/leaf/lcm/mng/forward_table.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/leaf/lcm/mng/replies.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

// An uplink in service blocks only the leaf's own traffic coming back; any other blocks everything.
STK_BLOCK_NODE_S Describe(const leaf::Member& member, u32 leaf_id) {
  STK_BLOCK_NODE_S row{};
  static_assert(sizeof(row.PortName) >= cfg::kInterfaceNameSize);
  STK_GetShowNameFromPanelPort(member.PanelPort, row.PortName, leaf_id);
  row.PhyState = member.LinkState;
  row.ProState = member.ProState;
  if (leaf::IsProUp(member)) {
    STK_ChangeNumberToString(leaf_id, row.BlockSrc);
    row.BlockType = leaf::kBlocksOwnTraffic;
  } else {
    CopyText(row.BlockSrc, "ALL");
    row.BlockType = leaf::kBlocksAll;
  }
  row.Flag = 1;
  row.PanelPort = member.PanelPort;
  return row;
}

STK_ERRCODE Answer(const leaf::BlockInfoQuery& query, const STK_BLOCK_INFO_S& list) {
  if (!pub::CheckContext(query.Context)) return kLcmBadLength;
  const pub::ListReply<leaf::BlockInfoEntry> reply(kModuleVstkLcm, kLeafReportBlockInfo, query.Context, list.Count);
  if (!reply) return kCallFailed;

  u32 index = 0;
  for (const STK_BLOCK_NODE_S& row : Linked(list.First, &STK_BLOCK_NODE_S::Next, list.Count)) {
    lcm::FillBlockEntry(reply[index++], query.LeafId, row);
  }
  return reply.Send() == kOk ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_StoreLeafBlockInfo(u32 leaf_id, STK_BLOCK_INFO_S* list) {
  if (list == nullptr) return kLcmNullArgument;
  if (!leaf::CheckLeafId(leaf_id)) return kFailed;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (const u32 model = VSTK_ADP_GetRemoteForward(); model != kForwardDistributed) {
    log::Debug("[INFO][LCM]  : The leaf forward mode is %u\r\n", model);
    return kOk;
  }
  for (auto [number, member] : leaf::AllMembers(*local)) {
    const STK_BLOCK_NODE_S row = Describe(member, leaf_id);
    STK_AddBlockInfoNode(list, &row);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvMngBlockInfoMsg(void* body) {
  const auto* query = static_cast<const leaf::BlockInfoQuery*>(body);
  if (query == nullptr) return kLcmNullArgument;
  STK_BLOCK_INFO_S list{};
  VSTK_RMLCM_StoreLeafBlockInfo(query->LeafId, &list);
  const STK_ERRCODE rc = Answer(*query, list);
  STK_DelBlockInfo(&list);
  return rc;
}

}  // namespace swarm
