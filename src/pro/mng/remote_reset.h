#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

// The management process's order to reset a member or a leaf.
struct STK_PRO_RESET_ATTR_S {
  be32 Target;    // member ID or leaf slot
  be32 Position;  // on a chassis the top byte is the target
  be32 Attribute;
  be32 Cause;
  u8 Extra[8];
};

struct STK_PRO_RESET_ATTR_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  u8 Reserved[16];
  STK_PRO_RESET_ATTR_S Order;
};
static_assert(sizeof(STK_PRO_RESET_ATTR_PKT_S) == 212);
static_assert(offsetof(STK_PRO_RESET_ATTR_PKT_S, Order) == 0xBC);

// On the master.
STK_API STK_ERRCODE STK_PRO_RcvMngAttribteChangeMsg(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_MngResetArriChangeProc(void* message);

// On the other members.
STK_API STK_ERRCODE STK_PRO_RcvAttribteChangeProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_ResetArriChangeProc(STK_CTRL_WORD_S* ctrl);
STK_API STK_ERRCODE STK_PRO_RecvReset(void* packet, u32 length);

namespace pro {

inline constexpr u32 kAttributeReset = 111;

}  // namespace pro

}  // namespace swarm
