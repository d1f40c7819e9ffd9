#pragma once

#include "lcm/member_port.h"
#include "pub/mng/reply.h"

namespace swarm {

// Questions of the management process. Like all its messages, each struct here starts where the handler's pointer
// points: eight bytes into the queue message.

namespace lcm {

struct QueryCounters {
  u32 StackInfoSent;
  u32 StackInfoFailed;
  u32 TopoSent;
  u32 TopoFailed;
};

inline constexpr u32 kDiagnoseLinkManager = 1;

struct DiagnoseRequest {
  u8 Reserved1[8];
  be32 ModuleType;
  be32 RequestId;  // STK_LCM_DIAG_REQ_E
  u8 Reserved2[4];
  pub::RequestContext Context;
};
static_assert(offsetof(DiagnoseRequest, Context) == 20);

// Why one member port is protocol-down. The request carries one too, to name the stack port.
struct DownReasonEntry {
  char PortName[50];
  u8 Reserved1[6];
  char StackPortName[50];
  u8 Reserved2[2];
  be32 ProState;  // of the stack port
  be32 Reason;
  char DownTime[kTimeTextSize];
  be32 LogicPort;
  u8 Reserved3[52];
};
static_assert(sizeof(DownReasonEntry) == 212 && offsetof(DownReasonEntry, LogicPort) == 156);

struct DownReasonRequest {
  DownReasonEntry Query;
  pub::RequestContext Context;
};

struct PortCheckAnswer {
  be32 StackId;
  be32 Refused;  // 1: the cabling forbids an in-service upgrade
  u8 Reserved[256];
};
static_assert(sizeof(PortCheckAnswer) == 264);

}  // namespace lcm

STK_API lcm::QueryCounters g_stQueryMsgStat;

STK_API STK_ERRCODE STK_LCM_RcvGetStackInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvGetTopoInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvGetMngTopoInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvGetLinkTopoInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMngDiagnoseInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMngDownReasonQuery(void* message, u32 length);
STK_API STK_ERRCODE STK_LCM_ProcPortCheckInfo(void* message, u32 length);

}  // namespace swarm
