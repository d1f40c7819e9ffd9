#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"
#include "base/wire.h"
#include "pub/mng/reply.h"

namespace swarm {

// The reports and answers from which the management process keeps its picture of the stack.

namespace pub {

enum StatisticsOp : u32 { kStatisticsReset = 0x33, kStatisticsGet = 0x44 };
enum StatisticsKind : u32 { kOfMemberPort = 1, kOfStackPort = 2 };
enum HeartbeatOp : u32 { kHeartbeatSet = 0x11, kHeartbeatGet = 0x22 };

// An answer is its query, filled in.
struct StatisticsQuery {
  be32 Operation;
  be32 StackPort;
  be32 PanelPort;
  be32 Kind;
  be32 Sent;
  be32 Received;
  be32 Reserved;
};
static_assert(sizeof(StatisticsQuery) == 28);

struct LinkQuery {
  be32 StackPort;
  be32 PanelPort;
  be32 ProState;
  be32 Reserved[3];
  be32 PeerPanelPort;
  be32 PeerStackId;
};
static_assert(sizeof(LinkQuery) == 32);

template <typename Fields>
struct Request {
  Fields Query;
  RequestContext Context;
};

}  // namespace pub

STK_API STK_ERRCODE STK_LCM_ReportPortState(STK_PANEL_PORT port, u32 pro_state, u32 logic_port, u32 stack_id,
                                            u32 state_only);
STK_API STK_ERRCODE STK_LCMReportAllProUpPort();
// `record` is the 64-byte port-configuration record of the request.
STK_API STK_ERRCODE STK_SendPortCfgChgAck(const void* record);
STK_API STK_ERRCODE STK_LCM_NotifyDadStatus();
STK_API STK_ERRCODE STK_NotifyMngNbrLost(u32 member, u32 slot, u32 peer_slot);
STK_API STK_ERRCODE STK_NotifyMngMemberJoin(u32 stack_id);

// For these the request is a pub::RequestContext.
STK_API STK_ERRCODE STK_LCMSendStackInfo(const void* request);
STK_API STK_ERRCODE STK_LCMSendTopoInfo(const void* request, u32 length);
STK_API STK_ERRCODE STK_LCMSendMngTopoInfo(const void* request, u32 length);
STK_API STK_ERRCODE STK_LCMSendHeartBeatInfo(const void* request);

// A pub::Request<StatisticsQuery>.
STK_API STK_ERRCODE STK_LCMSendPktInfo(const void* request);
// A pub::Request<LinkQuery>.
STK_API STK_ERRCODE STK_LCMSendLinkTopoInfo(const void* request);

}  // namespace swarm
