#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "pub/mng/reply.h"

namespace swarm {

struct STK_PRO_MNG_MEMBER_INFO_S {
  be32 StackId;  // member ID or leaf slot
  be32 Priority;
  be32 Role;
  be32 DeviceCode;
  swarm::Mac Mac;
  u8 Reserved[2];
};
static_assert(sizeof(STK_PRO_MNG_MEMBER_INFO_S) == 24);

struct STK_PRO_MNG_FORWARD_INFO_S {
  be32 SourceId;
  be32 PacketKind;
  u8 Reserved[16];
  char Name[4];  // the peer's ID
  char Table[2048];
};
static_assert(sizeof(STK_PRO_MNG_FORWARD_INFO_S) == 2076);

namespace pro {

inline constexpr u32 kMaxListedMembers = 34;
inline constexpr u32 kDiagnoseProtocol = 3;

// Bodies of the management process's requests. Those of the two results are a single be32.

struct DiagnoseRequest {
  be32 Module;  // kDiagnoseProtocol
  be32 Dump;    // index into g_pfStkProDialogRequest
  u8 Reserved[4];
  pub::RequestContext Context;
};

struct MemberListRequest {
  be32 StackId;  // 0 for all
  pub::RequestContext Context;
};

struct ForwardTablesRequest {
  STK_PRO_MNG_FORWARD_INFO_S Wanted;
  pub::RequestContext Context;
};

enum SaveResult : u32 { kSaveDone = 1, kSaveRunning = 2, kSaveFailed = 3 };

}  // namespace pro

STK_API STK_ERRCODE STK_PRO_RcvMngDiagnoseInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_RcvMngStackMemberInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_RcvMngForwardInfo(void* message, u32 length);
// Lifts the error-down mark.
STK_API STK_ERRCODE STK_PRO_RecvMngResillegalLink(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_RecvMngBatchBackup(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_RcvMngSaveCfgRst(void* message, u32 length);
STK_API STK_ERRCODE STK_PRO_RcvMngPreCfgChkResult(void* message, u32 length);

// entries has room for pro::kMaxListedMembers. ID 0 stands for all. The second appends the leaves at *count.
STK_API STK_ERRCODE STK_PRO_AddMemberInfoHead(u32 stack_id, STK_PRO_MNG_MEMBER_INFO_S* entries, u32* count);
STK_API STK_ERRCODE STK_PRO_FillRmInfo(u32 slot, STK_PRO_MNG_MEMBER_INFO_S* entries, u32* count);

}  // namespace swarm
