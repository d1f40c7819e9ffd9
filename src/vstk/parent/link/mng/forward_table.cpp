#include "vstk/parent/link/mng/forward_table.h"

#include <cstring>

#include "base/log.h"
#include "base/text.h"
#include "cfg/ports/interface_name.h"
#include "lcm/local_info.h"
#include "lcm/mng/block_info.h"
#include "pub/mng/report_lists.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/table/records.h"
#include "vstk/parent/send.h"
#include "vstk/parent/topology/calculation.h"
#include "vstk/parent/topology/parent_units.h"
#include "vstk/parent/topology/store.h"

namespace swarm {

using namespace parent;

namespace {

constexpr u32 kTextSize = sizeof(STK_FORWARD_NODE_S::Text);

// False when it had to be cut.
bool Append(char* text, const char* piece) {
  const u32 used = static_cast<u32>(std::strlen(text));
  const u32 length = log::FormatTo(text + used, kTextSize - used, "%s", piece);
  if (used + length < kTextSize) return true;
  log::Debug("[INFO][LCM]  : Failed to write local variable. Write Length bigger than buffer. dataLength: %u.\r\n",
             used + length);
  return false;
}

// The label, the names of the members that are up and a closing parenthesis.
template <typename Range>
STK_ERRCODE ListUpMembers(char* text, const log::Text& label, Range members, u32 up_count, u32 stack_id) {
  if (!Append(text, label.c_str())) return kFailed;
  for (const STK_LCM_MEMPORT_S& member : members) {
    if (!IsUp(member)) continue;
    cfg::PortName name;
    if (STK_GetShowNameFromPanelPort(member.PanelPort, name.Text, stack_id) != kOk) {
      log::Debug("[INFO][LCM]  : Failed to get show name of panel port. panelPort = %x. stackID = %u\r\n",
                 member.PanelPort, stack_id);
      return kFailed;
    }
    if (!Append(text, name.Text)) return kFailed;
    if (up_count > 0) --up_count;
    if (up_count > 0 && !Append(text, ",")) return kFailed;
  }
  return Append(text, ")") ? kOk : kFailed;
}

bool IsLocalSpine(const VSTK_PRLCM_LOCAL_INFO_S& local, u32 stack_id) {
  if (stack_id == local.StackId) return true;
  log::Debug(
      "[INFO][LCM]  : The source spine member ID is not the local stack ID. SrcMemID = %u, localStackID = %u\r\n",
      stack_id, local.StackId);
  return false;
}

// The local parent's unit index, or kNoUnit with its line.
u32 LocalUnit() {
  const u32 index = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (!IsUnitIndex(index))
    log::Debug("[INFO][LCM]  : The local parent unit index is out of range. LocalPRUnitIndex = %u\r\n", index);
  return index;
}

void AddRow(STK_FORWARD_INFO_S* list, u32 destination, const char* text) {
  char name[sizeof(STK_FORWARD_NODE_S::Name)] = {};
  log::FormatTo(name, "%u", destination);
  STK_AddForwardTableNode(list, name, text);
}

void AddBlockRow(STK_BLOCK_INFO_S* list, const STK_LCM_MEMPORT_S& member, u32 stack_id) {
  const bool down = member.ProState == lcm::kPortDown;
  STK_BLOCK_NODE_S row{};
  CopyText(row.PortName, cfg::PortName(member.PanelPort, stack_id).Text);
  row.PhyState = member.LinkState;
  row.ProState = member.ProState;
  CopyText(row.BlockSrc, "ALL");
  row.BlockType = down ? lcm::kBlockByStp : lcm::kBlockByDomain;
  row.Flag = down ? 1 : 0;
  row.PortKind = lcm::kBlockedFabricMember;
  row.PanelPort = member.PanelPort;
  STK_AddBlockInfoNode(list, &row);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_GetStackPortString(u32 stack_id, u32 stack_port, char* text) {
  if (text == nullptr) return kLcmNullArgument;
  text[0] = '\0';
  if (!vstk::IsParentSlot(stack_id)) {
    log::Debug("[INFO][LCM]  : The member ID is out of range. MemID = %ul\r\n", stack_id);
    return kFailed;
  }
  if (!IsStackPortId(stack_port)) {
    log::Debug("[INFO][LCM]  : The logic port is out of range. LogicPort = %ul\r\n", stack_port);
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (stack == nullptr || local == nullptr) return kFailed;
  const STK_LCM_STACKPORT_S& port = stack->Port(stack_port);
  return ListUpMembers(text, log::Text("Stack-Port%u/%u(", stack_id, stack_port), lcm::Members(port),
                       port.ProUpMemberPortNum, local->StackId);
}

STK_ERRCODE VSTK_PRLCM_GetFabPortForwardTableString(u32 index, char* text) {
  if (text == nullptr) return kLcmNullArgument;
  text[0] = '\0';
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (index >= vstk::kFabricPortCount) {
    log::Debug("[INFO][LCM]  : The fabric port no. is out of range. FabricPortNo = %d\r\n", index);
    return kFailed;
  }
  const VSTK_PRLCM_FABRIC_PORT_S& port = local->FabricPort[index];
  return ListUpMembers(text, log::Text("Fabric-Port%d(", index + 1), Members(port), port.ProUpNum, local->StackId);
}

STK_ERRCODE VSTK_PRLCM_GetStackPortForwardTable(u32 from_id, u32 to_id, char* text) {
  if (text == nullptr) return kLcmNullArgument;
  text[0] = '\0';
  if (!vstk::IsParentSlot(from_id)) {
    log::Debug("[INFO][LCM]  : The source member ID is out of range. SrcMemID = %u\r\n", from_id);
    return kFailed;
  }
  if (!vstk::IsParentSlot(to_id)) {
    log::Debug("[INFO][LCM]  : The dst member ID is out of range. DstMemID = %u\r\n", to_id);
    return kFailed;
  }
  const VSTK_PRTOPO_TOTAL_INFO_S* store = VSTK_PRTOPO_GetPRTopoTotalInfo();
  if (store == nullptr) return kFailed;
  const u32 own = LocalUnit();
  if (!IsUnitIndex(own)) return kFailed;
  if (store->PRUnit[own].StackID != from_id) {
    log::Debug("[INFO][LCM]  : The source member ID is wrong. SrcMemID = %u\r\n", from_id);
    return kFailed;
  }
  if (store->PRUnit[OtherUnit(own)].StackID != to_id) {
    log::Debug("[INFO][LCM]  : The dst member ID is wrong. DstMemID = %u\r\n", to_id);
    return kFailed;
  }

  u32 stack_port = 0;
  if (VSTK_PRTOPO_GetOutStkportToDestPRUnit(OtherUnit(own), &stack_port) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get the out stack port ID. OutStkportID = %u\r\n", stack_port);
    return kFailed;
  }
  if (VSTK_PRLCM_GetStackPortString(from_id, stack_port, text) != kOk) {
    log::Debug(
        "[ERR][LCM]   : Failed to get the out stack port ID string.SrcMemID = %u, OutStkportID = %u, outPort = %p\r\n",
        from_id, stack_port, text);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GetFabricPortNo(u32 slot, u32* index) {
  if (index == nullptr) return kLcmNullArgument;
  for (const u32 number : FabricPortIds()) {
    if (LinksOf(number).UpPortCnt == 0 || LinksOf(number).PeerSlot != slot) continue;
    *index = number - 1;
    return kOk;
  }
  log::Debug("[INFO][LCM]  : Failed to find the fabric port no. via the leaf slot ID. LeafSlotID = %u\r\n", slot);
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_GetForwardTableFromSpineToLeaf(u32 stack_id, u32 slot, char* text) {
  if (text == nullptr) return kLcmNullArgument;
  text[0] = '\0';
  if (!vstk::IsParentSlot(stack_id)) {
    log::Debug("[INFO][LCM]  : The source spine member ID is out of range. SrcMemID = %u\r\n", stack_id);
    return kFailed;
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  const VSTK_PRTOPO_TOTAL_INFO_S* store = VSTK_PRTOPO_GetPRTopoTotalInfo();
  if (local == nullptr || !IsLocalSpine(*local, stack_id) || store == nullptr) return kFailed;
  if (!vstk::IsLeafSlot(slot)) {
    log::Debug("[INFO][LCM]  : The dst leaf member ID is out of range. DstMemID = %u\r\n", slot);
    return kFailed;
  }
  u32 index = 0;
  if (VSTK_PRLCM_GetFabricPortNo(slot, &index) != kOk) {
    log::Debug(
        "[INFO][LCM]  : Failed to find the fabric port no. via the leaf slot ID. LeafSlotID = %u, FabricPortNo = %d\r\n",
        slot, index);
    return kFailed;
  }

  if (local->FabricPort[index].ProUpNum == 0) {
    const u32 own = LocalUnit();
    if (!IsUnitIndex(own)) return kFailed;
    return VSTK_PRLCM_GetStackPortForwardTable(stack_id, store->PRUnit[OtherUnit(own)].StackID, text);
  }
  if (VSTK_PRLCM_GetFabPortForwardTableString(index, text) != kOk) {
    log::Debug("[INFO][LCM]  : Failed to get fabric port forward table. FabricPortNo = %d\r\n", index);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_StoreSpineForwardTableInfo(u32 stack_id) {
  STK_FORWARD_INFO_S* list = STK_GetSpineForwardTableInfo();
  const VSTK_PRTOPO_TOTAL_INFO_S* store = VSTK_PRTOPO_GetPRTopoTotalInfo();
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (list == nullptr || store == nullptr || local == nullptr || !IsLocalSpine(*local, stack_id)) return kFailed;
  const u32 own = VSTK_PRTOPO_GetLocalPRUnitIndex();
  if (!IsUnitIndex(own)) {
    log::Debug("[INFO][LCM]  : local parent unit index is out of range. LocalPRUnitIndex = %u\r\n", own);
    return kFailed;
  }

  char text[kTextSize] = {};
  if (const u32 other_id = store->PRUnit[OtherUnit(own)].StackID; vstk::IsParentSlot(other_id)) {
    // The other parent is listed even without a way to it.
    VSTK_PRLCM_GetStackPortForwardTable(stack_id, other_id, text);
    AddRow(list, other_id, text);
  }
  for (const VSTK_PRLCM_PORT_LINK_S& links : g_stAllPortLink.Link) {
    const u32 slot = links.PeerSlot;
    if (links.UpPortCnt == 0 || !vstk::IsLeafSlot(slot)) continue;
    if (VSTK_PRLCM_GetForwardTableFromSpineToLeaf(stack_id, slot, text) == kOk) AddRow(list, slot, text);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_StoreFabricBlockInfo(u32 stack_id, STK_BLOCK_INFO_S* list) {
  if (list == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (stack_id != local->StackId) {
    log::Debug("[INFO][LCM]  : The spine member ID is not the local stack ID. MemID = %u, localStackID = %u\r\n",
               stack_id, local->StackId);
    return kFailed;
  }
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    if (port.MemberNum == 0) continue;
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      if (member.ProState == lcm::kPortDown || port.FloodIsolate == 1) AddBlockRow(list, member, stack_id);
    }
  }
  return kOk;
}

}  // namespace swarm
