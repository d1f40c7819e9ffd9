#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "pub/mng/reply.h"

namespace swarm {

// The replies are the fields of a pub::Reply.

struct VSTK_PRLCM_PARENTS_REPLY_S {
  be32 MemberNum;
  be32 PresentBitmap;
  be32 HasUnsupportedBoard;
  u8 Reserved[4];
};
static_assert(sizeof(VSTK_PRLCM_PARENTS_REPLY_S) == 16);

struct VSTK_PRLCM_LEAF_QUERY_S {
  be32 Tag;  // echoed
  be32 FabricPort;
  u8 Reserved[28];
  pub::RequestContext Context;
};
static_assert(sizeof(VSTK_PRLCM_LEAF_QUERY_S) == 64);

struct VSTK_PRLCM_LEAF_REPLY_S {
  be32 Tag;
  be32 FabricPort;
  be32 Exists;
  u8 Reserved[16];
};
static_assert(sizeof(VSTK_PRLCM_LEAF_REPLY_S) == 28);

// Also the reply: the query gives the ports, and the rest comes back as it was sent when there is no such member.
struct VSTK_PRLCM_MEMBER_LINK_S {
  be32 FabricPort;
  be32 PanelPort;
  be32 ProState;
  be32 DetectOverTimeCnt;
  be32 DetectSndCnt;
  be32 DetectRecvCnt;
  be32 PeerPanelPort;
  be32 PeerStackID;
};

struct VSTK_PRLCM_MEMBER_QUERY_S {
  VSTK_PRLCM_MEMBER_LINK_S Link;
  pub::RequestContext Context;
};

// The reply is a pub::ListReply of these.
struct VSTK_PRLCM_DOWN_REASON_S {
  char PortName[50];
  u8 Reserved1[6];
  char RequestText[50];  // this and the next are copied from the query
  u8 Reserved2[2];
  be32 RequestWord;
  be32 DownReason;
  char DownTime[40];
  be32 FabricPort;
  u8 Reserved3[52];
};
static_assert(sizeof(VSTK_PRLCM_DOWN_REASON_S) == 212);
static_assert(offsetof(VSTK_PRLCM_DOWN_REASON_S, FabricPort) == 0x9C);

struct VSTK_PRLCM_DOWN_REASON_QUERY_S {
  VSTK_PRLCM_DOWN_REASON_S Entry;
  pub::RequestContext Context;
};

struct VSTK_PRLCM_SINGLE_HOMED_REPLY_S {
  be32 Count;
  be32 Slot[vstk::kMaxLeaves];
};
static_assert(sizeof(VSTK_PRLCM_SINGLE_HOMED_REPLY_S) == 100);

// These two queries are a context alone.
STK_API STK_ERRCODE VSTK_PRLCM_RecvQueryParNum(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvQuerySingleRmInfo(void* message, u32 length);

STK_API STK_ERRCODE VSTK_PRLCM_RecvQueryRemInfo(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvQueryLinkTopo(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_RecvQueryDownReason(void* message, u32 length);

}  // namespace swarm
