/*
 * Collects answer rows in singly linked lists that append at the tail through Last and are freed
 * node by node. The forwarding lists are two globals handed out by pointer, while a block list
 * belongs to its caller. A row that gets no memory is logged and left out, and the list stays as
 * it was.
 */
#include "pub/mng/report_lists.h"

#include "base/log.h"
#include "base/memory.h"
#include "base/text.h"

namespace swarm {
namespace {

template <typename List, typename Node>
void Append(List& list, Node* node) {
  // A block row is copied whole, with the Next of the caller's row, so the link is cut here or the
  // list would run on into foreign nodes.
  node->Next = nullptr;
  (list.First == nullptr ? list.First : list.Last->Next) = node;
  list.Last = node;
  ++list.Count;
}

template <typename List>
void Empty(List* list) {
  if (list == nullptr || list->First == nullptr) return;
  while (auto* node = list->First) {
    list->First = node->Next;
    Free(kModuleAdp, node);
  }
  // Only the links and the count are reset; a forwarding list keeps its SourceId, PacketKind and
  // Chip.
  list->Last = nullptr;
  list->Count = 0;
}

}  // namespace

STK_FORWARD_INFO_S g_stSpineForwardInfo;
STK_FORWARD_INFO_S g_stLeafForwardInfo;

STK_FORWARD_INFO_S* STK_GetSpineForwardTableInfo() { return &g_stSpineForwardInfo; }

STK_FORWARD_INFO_S* STK_GetLeafForwardTableInfo() { return &g_stLeafForwardInfo; }

void STK_AddForwardTableNode(STK_FORWARD_INFO_S* list, const char* name, const char* text) {
  if (list == nullptr || name == nullptr || text == nullptr) return;
  auto node = New<STK_FORWARD_NODE_S>(kModuleAdp);
  if (!node) {
    log::Debug("[INFO]       : Failed to malloc memory for forwarding table.\r\n");
    return;
  }
  CopyText(node->Name, name);
  CopyText(node->Text, text);
  // Release gives the node to the list; without it the end of this scope would free a linked node.
  Append(*list, node.Release());
}

void STK_DelForwardTable(STK_FORWARD_INFO_S* list) { Empty(list); }

void STK_AddBlockInfoNode(STK_BLOCK_INFO_S* list, const STK_BLOCK_NODE_S* row) {
  if (list == nullptr || row == nullptr) return;
  auto node = New<STK_BLOCK_NODE_S>(kModuleAdp);
  if (!node) {
    log::Debug("[INFO]       : Failed to malloc memory for port block info.\r\n");
    return;
  }
  *node = *row;
  Append(*list, node.Release());
}

void STK_DelBlockInfo(STK_BLOCK_INFO_S* list) { Empty(list); }

void STK_ChangeNumberToString(u32 number, char* buffer) {
  if (buffer == nullptr) return;
  // Formatting locally means that only the digits and the terminator reach the caller: 42 writes 3
  // bytes, the largest u32 writes 11.
  char digits[sizeof("4294967295")];
  std::memcpy(buffer, digits, log::FormatTo(digits, "%u", number) + 1);
}

}  // namespace swarm
