#pragma once

#include <initializer_list>

#include "base/codes.h"
#include "pro/message_types.h"
#include "pro/packet_types.h"

namespace swarm {

namespace pro {

using Handler = STK_ERRCODE (*)(void* packet, u32 length);

// Indexed by type. The last slot of each table is never used.
template <u32 Size>
struct HandlerTable {
  Handler Slot[Size];
};

struct HandlerRow {
  u32 Type;
  Handler Serve;
};

template <u32 Size>
constexpr HandlerTable<Size> MakeTable(std::initializer_list<HandlerRow> rows) {
  HandlerTable<Size> table{};
  for (const HandlerRow& row : rows) table.Slot[row.Type] = row.Serve;
  return table;
}

}  // namespace pro

STK_API const pro::HandlerTable<pro::kPacketTableSize> g_pfSTKRecvProc;
STK_API const pro::HandlerTable<pro::kThreadTableSize> g_pfSTKRecvTreadMsgProc;
STK_API const pro::HandlerTable<pro::kManagementTableSize> g_pfSTKRecvMngMsgProc;
STK_API const pro::HandlerTable<pro::kHaTableSize> g_pfSTKRecvHAMsgProc;

// These two take a message as it was read from its queue.
STK_API STK_ERRCODE STK_PRO_RecvPktProc(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_ThreadMsgProc(void* message, u32 length);

// These, like their handlers, take a pointer to the message's type word and the length of the whole message.
STK_API STK_ERRCODE STK_PRO_RecvThreadMsg(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_RecvMngMsg(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_RecvHaMsg(void* message, u32 length);

}  // namespace swarm
