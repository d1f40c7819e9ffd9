#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "base/wire.h"
#include "platform/date_time.h"
#include "pub/mng/backlog.h"

namespace swarm {

struct STK_USER_LOG_NODE_S;
struct STK_TROUBLE_NODE_S;

namespace pub {

inline constexpr u32 kMngRunning = 1;
inline constexpr u32 kFeiswWorking = 0;
inline constexpr u32 kMaxMngPayload = 60000;

// Which link manager the run message came through.
enum MngKind : u32 { kMngKindStack = 0xA2, kMngKindLeaf = 0xB9 };

inline constexpr STK_ERRCODE kMngUnknown = 5;
inline constexpr STK_ERRCODE kMngNotRunning = 6;

}  // namespace pub

// What the library knows about the management process.
struct STK_ADP_MSG_LOCAL_VAR_S {
  u32 RunState = 0;
  u32 Cid = 0;
  u32 Pid = 0;  // 0 while unknown
  u32 Kind = 0;
  pub::Backlog<STK_USER_LOG_NODE_S> UserLogs;
  pub::Backlog<STK_TROUBLE_NODE_S> Troubles;
};

// What it knows about a fabric parent's forwarding-engine process.
struct STK_FEISW_START_INFO_S {
  u32 RunState;
  u32 Cid;
  u32 Pid;  // 0 while unknown
};

// Goes in front of every payload sent to either process.
struct STK_MNG_MSG_HEAD_S {
  be16 TotalLength;
  u8 Flags;
  u8 Kind;
  be32 Reserved;
};
static_assert(sizeof(STK_MNG_MSG_HEAD_S) == 8);

STK_API STK_ADP_MSG_LOCAL_VAR_S g_stAdpMsgLocalVar;
STK_API STK_FEISW_START_INFO_S g_stVstkPrFeiswInfo;

STK_API STK_ERRCODE STK_MsgInit();
STK_API void STK_ADP_SetMngRunstate(u32 run_state, u32 kind);
STK_API void STK_ADP_SetMngPidAndCid(u32 pid, u32 cid);
STK_API u32 STK_ADP_GetMngRunstate();
STK_API u32 STK_ADP_GetMngPid();
STK_API u32 STK_ADP_GetMngCid();
STK_API u32 STK_ADP_GetMngType();
STK_API STK_FEISW_START_INFO_S* STK_ADP_GetFeiswStartInfo();

// The payload stays the caller's.
STK_API STK_ERRCODE STK_ThreadSendMsg(const void* payload, u32 length);
STK_API STK_ERRCODE STK_ThreadSendMsgToFeisw(const void* payload, u32 length);

// The host's local time, which is to be had only once the management process runs.
STK_API STK_ERRCODE STK_GetSystime(platform::DateTime* time);

namespace pub {

inline bool IsMngRunning() { return STK_ADP_GetMngRunstate() == kMngRunning; }

// The length by which a text is passed on: with its terminator, or 0 when it is empty.
inline u32 TerminatedLength(const char* text) { return *text == '\0' ? 0 : static_cast<u32>(std::strlen(text) + 1); }

}  // namespace pub

}  // namespace swarm
