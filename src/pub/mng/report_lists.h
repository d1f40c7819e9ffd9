#pragma once

#include "base/types.h"

namespace swarm {

// The lists in which a link manager collects the rows of an answer to the management process.

struct STK_FORWARD_NODE_S {
  char Name[4];  // a member or slot number
  char Text[2048];
  STK_FORWARD_NODE_S* Next;
};

struct STK_FORWARD_INFO_S {
  u32 SourceId;    // the member or leaf whose tables these are
  u32 PacketKind;  // 0 for unicast
  u32 Chip;
  u32 Count;
  STK_FORWARD_NODE_S* First;
  STK_FORWARD_NODE_S* Last;
};

struct STK_BLOCK_NODE_S {
  char PortName[50];
  u32 PhyState;
  u32 ProState;
  char BlockSrc[50];
  u32 BlockType;
  u32 Flag;
  u32 PortKind;
  u32 StackPort;
  u32 PanelPort;
  STK_BLOCK_NODE_S* Next;
};

struct STK_BLOCK_INFO_S {
  u32 Reserved;
  u32 Count;
  STK_BLOCK_NODE_S* First;
  STK_BLOCK_NODE_S* Last;
};

STK_API STK_FORWARD_INFO_S g_stSpineForwardInfo;
STK_API STK_FORWARD_INFO_S g_stLeafForwardInfo;

STK_API STK_FORWARD_INFO_S* STK_GetSpineForwardTableInfo();
STK_API STK_FORWARD_INFO_S* STK_GetLeafForwardTableInfo();
STK_API void STK_AddForwardTableNode(STK_FORWARD_INFO_S* list, const char* name, const char* text);
STK_API void STK_DelForwardTable(STK_FORWARD_INFO_S* list);

// Appends a copy of `row`.
STK_API void STK_AddBlockInfoNode(STK_BLOCK_INFO_S* list, const STK_BLOCK_NODE_S* row);
STK_API void STK_DelBlockInfo(STK_BLOCK_INFO_S* list);

// `buffer` has room for the decimal digits and a terminator.
STK_API void STK_ChangeNumberToString(u32 number, char* buffer);

}  // namespace swarm
