#pragma once

#include "pub/mng/reply.h"

namespace swarm {

// Which ports of this member are blocked, for the management process.

struct STK_BLOCK_INFO_S;
struct STK_BLOCK_NODE_S;

namespace lcm {

enum BlockType : u32 { kBlockBySourceModule = 0, kBlockByDomain = 1, kBlockByStp = 2 };
enum BlockedPortKind : u32 { kBlockedFabricMember = 0, kBlockedStackPort = 1 };

struct BlockInfoRequest {
  be32 StackId;
  u8 Reserved[132];
  pub::RequestContext Context;
};
static_assert(offsetof(BlockInfoRequest, Context) == 136);

// A leaf answers with the same entries, its leaf ID in place of the stack ID.
struct BlockInfoEntry {
  be32 StackId;
  char PortName[50];
  u8 Reserved1[2];
  be32 PhyState;
  be32 ProState;
  char BlockSrc[50];
  u8 Reserved2[2];
  be32 BlockType;
  be32 Flag;
  be32 PortKind;
  be32 StackPort;
  be32 PanelPort;
};
static_assert(sizeof(BlockInfoEntry) == 136);
static_assert(offsetof(BlockInfoEntry, BlockType) == 0x74);

void FillBlockEntry(BlockInfoEntry& entry, u32 member_id, const STK_BLOCK_NODE_S& row);

}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_RecvMngBlockInfoMsg(void* message, u32 length);
// The stack ports and, with the fabric enabled, the fabric member ports.
STK_API STK_ERRCODE STK_LCM_StoreSpineBlockInfo(u32 stack_id, STK_BLOCK_INFO_S* list);
STK_API STK_ERRCODE STK_LCM_StoreStackBlockInfo(u32 stack_id, STK_BLOCK_INFO_S* list);

}  // namespace swarm
