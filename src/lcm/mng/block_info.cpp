#include "lcm/mng/block_info.h"

#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "base/text.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/mng/message.h"
#include "lcm/stack_port.h"
#include "lcm/topology/unit.h"
#include "lcm/topology/unit_list.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/report_lists.h"
#include "vstk/parent/link/mng/forward_table.h"

namespace swarm {
namespace {

constexpr lcm::MessageForm kBlockInfoForm{"RecvMngBlockInfoMsg", 172};

// A list of rows that is freed at the end of its scope.
struct BlockList {
  STK_BLOCK_INFO_S Rows{};

  BlockList() = default;
  BlockList(const BlockList&) = delete;
  BlockList& operator=(const BlockList&) = delete;
  ~BlockList() { STK_DelBlockInfo(&Rows); }
};

// False for a port that has no block worth showing.
bool DescribeBlock(const STK_LCM_STACKPORT_S& record, const lcm::TopoNode* units, STK_BLOCK_NODE_S& row) {
  if (record.STPBlockState == lcm::kBlocked) {
    row.BlockType = lcm::kBlockByStp;
    CopyText(row.BlockSrc, "ALL");
    return true;
  }
  if (record.SrcModBlockState != lcm::kBlocked) return false;
  if (Model().IsCellFabric() && STK_TopoGetUnitNum(units) == lcm::kPair) return false;

  row.BlockType = Model().IsCellFabric() ? lcm::kBlockByDomain : lcm::kBlockBySourceModule;
  STK_ChangeNumberToString(record.SrcModBlockSrcSlot, row.BlockSrc);
  return true;
}

}  // namespace

void lcm::FillBlockEntry(BlockInfoEntry& entry, u32 member_id, const STK_BLOCK_NODE_S& row) {
  entry.StackId = member_id;
  CopyText(entry.PortName, TextOf(row.PortName));
  entry.PhyState = row.PhyState;
  entry.ProState = row.ProState;
  CopyText(entry.BlockSrc, TextOf(row.BlockSrc));
  entry.BlockType = row.BlockType;
  entry.Flag = row.Flag;
  entry.PortKind = row.PortKind;
  entry.StackPort = row.StackPort;
  entry.PanelPort = row.PanelPort;
}

STK_ERRCODE STK_LCM_RecvMngBlockInfoMsg(void* message, u32 length) {
  const auto* request = lcm::ViewMessage<lcm::BlockInfoRequest>(message, length, kBlockInfoForm);
  if (request == nullptr) return kLcmNullArgument;
  BlockList list;
  STK_LCM_StoreSpineBlockInfo(request->StackId, &list.Rows);
  if (!pub::CheckContext(request->Context)) return kLcmBadLength;

  const pub::ListReply<lcm::BlockInfoEntry> reply(kModuleLcm, pub::kMngBlockInfo, request->Context, list.Rows.Count);
  if (!reply) return kLcmCallFailed;
  u32 index = 0;
  for (const STK_BLOCK_NODE_S& row : Linked(list.Rows.First, &STK_BLOCK_NODE_S::Next, list.Rows.Count))
    lcm::FillBlockEntry(reply[index++], request->StackId, row);
  return reply.Send() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_LCM_StoreSpineBlockInfo(u32 stack_id, STK_BLOCK_INFO_S* list) {
  if (list == nullptr) return kLcmNullArgument;
  STK_LCM_StoreStackBlockInfo(stack_id, list);
  if (vstk::IsFabricEnabled()) VSTK_PRLCM_StoreFabricBlockInfo(stack_id, list);
  return kOk;
}

STK_ERRCODE STK_LCM_StoreStackBlockInfo(u32 stack_id, STK_BLOCK_INFO_S* list) {
  if (list == nullptr) return kLcmNullArgument;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || units == nullptr) return kFailed;
  if (stack_id != local->StackId) {
    log::Debug("[INFO][LCM]  : The stack member ID is not the local stack ID. StkMemID = %u, localStackID = %u\r\n",
               stack_id, local->StackId);
    return kFailed;
  }

  for (auto [number, record] : lcm::StackPorts(*local)) {
    STK_BLOCK_NODE_S row{};
    if (record.MemberHead == nullptr || !DescribeBlock(record, units, row)) continue;
    CopyText(row.PortName, lcm::StackPortName(stack_id, number).Text);
    for (const STK_LCM_MEMPORT_S& member : lcm::Members(record)) {
      if (member.LinkState == lcm::kPortUp) row.PhyState = lcm::kPortUp;
    }
    row.ProState = record.ProState;
    row.Flag = 1;
    row.PortKind = lcm::kBlockedStackPort;
    row.StackPort = number;
    STK_AddBlockInfoNode(list, &row);
  }
  return kOk;
}

}  // namespace swarm
