#pragma once

#include "base/packet.h"
#include "cfg/text/member_config_layout.h"

namespace swarm {

// The configuration request, the conflict notice and its acknowledgement; also the start of the master's answer.
struct STK_PRO_CFG_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  STK_CFG_MEMBER_CFG_S Member;
  be32 StackId;  // this and Mac: the master's in its answer, otherwise the member's
  swarm::Mac Mac;
  u8 Reserved1[2];
  be32 NoOffCfg;  // the master's saved configuration holds nothing for the member
  u8 HasShutdownList;
  u8 FromManagement;  // the management process built the answer
  u8 Reserved2[26];
};
static_assert(sizeof(STK_PRO_CFG_PKT_S) == 1480);
static_assert(offsetof(STK_PRO_CFG_PKT_S, StackId) == 0x59C);

struct STK_PRO_SHUTDOWN_LIST_S {
  STK_PRO_PORT_SHUTDOWN_S Port[cfg::kMaxMemberPorts];
};
static_assert(sizeof(STK_PRO_SHUTDOWN_LIST_S) == 512);

// The master's answer with its shutdown list.
struct STK_PRO_CFG_ANSWER_PKT_S : STK_PRO_CFG_PKT_S {
  be32 ListTag;
  be32 ListLength;
  STK_PRO_SHUTDOWN_LIST_S List;
};
static_assert(sizeof(STK_PRO_CFG_ANSWER_PKT_S) == 2000);

// No member of this release sends it.
struct STK_PRO_SHUTDOWN_CFG_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  STK_PRO_SHUTDOWN_LIST_S List;
};
static_assert(sizeof(STK_PRO_SHUTDOWN_CFG_PKT_S) == 684);

// Tells the other members that every port of one of the sender's stack ports is in conflict.
struct STK_PRO_LOGIC_PORT_CONFLICT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackId;
  be32 LogicPort;  // 0 or 1
  u8 Reserved[8];
};
static_assert(sizeof(STK_PRO_LOGIC_PORT_CONFLICT_PKT_S) == 188);

namespace pro {

inline constexpr u32 kShutdownListTag = 25;
inline constexpr u8 kPortKindNotStackPort = 6;

constexpr STK_PRO_SHUTDOWN_LIST_S EmptyShutdownList() {
  STK_PRO_SHUTDOWN_LIST_S list{};
  for (STK_PRO_PORT_SHUTDOWN_S& entry : list.Port) entry.PanelPort = cfg::kFreePort;
  return list;
}

}  // namespace pro

}  // namespace swarm
