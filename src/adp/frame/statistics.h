// Packet counters. They are written without a lock and never reset.
#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

struct STK_PKT_STAT_S {
  u32 ReceiveStackTotal;
  u32 ReceiveStackSuccessTotal;
  u32 ReceiveProTotal;
  u32 ReceiveProSuccessTotal;
  u32 ReceiveLcmTotal;
  u32 ReceiveLcmSuccessTotal;
  u32 ReceiveDetectTotal;
  u32 ReceiveDetectSuccessTotal;
  u32 ReceiveHelloTotal;
  u32 ReceiveHelloSuccessTotal;
  u32 ReceiveSPDUTotal;
  u32 ReceiveSPDUSuccessTotal;
  u32 SendStackTotal;
  u32 SendStackSuccessTotal;
  u32 SendProTotal;
  u32 SendProSuccessTotal;
  u32 SendLcmTotal;
  u32 SendLcmSuccessTotal;
  u32 SendDetectTotal;
  u32 SendDetectSuccessTotal;
  u32 SendHelloTotal;
  u32 SendHelloSuccessTotal;
  u32 SendSPDUTotal;
  u32 SendSPDUSuccessTotal;
};

struct STK_TIPC_PKT_STAT_S {
  u32 SendSingleTotal;
  u32 SendSingleSuccessTotal;
  u32 SendBroadcastTotal;
  u32 SendBroadcastSuccessTotal;
};

// Why packets did not reach the driver.
struct STK_SEND_FAIL_STAT_S {
  u32 Reserved1;
  u32 BadSendMode;
  u32 Reserved2;
  u32 NoMemory;
  u32 Reserved3[2];
  u32 MayNotSend;
  u32 NoUsableMember;
  u32 NoRoute;
  u32 Other;
};

enum STK_PKT_PHASE_E : u32 { kPacketOffered = 0, kPacketSent = 1, kPacketReceived = 2, kPacketQueued = 3 };

STK_API STK_PKT_STAT_S g_stSTKPktStat;
STK_API STK_TIPC_PKT_STAT_S g_stTPCPktStat;
STK_API STK_SEND_FAIL_STAT_S g_stStackPktSendFailCount;

STK_API STK_PKT_STAT_S* STK_GetPktStatisticInfo();
STK_API STK_TIPC_PKT_STAT_S* STK_GetTIPCPktStatisticInfo();
STK_API STK_ERRCODE STK_GetAdpPktStat(char* dump);

STK_API void STK_SendPktStat(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head, u32 phase);
STK_API void STK_RecvPktStat(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head, u32 phase);
STK_API void STK_StackPktErrSort(STK_ERRCODE result, STK_SEND_FAIL_STAT_S* counters);
// Notes the time of a send, and warns when the one before it lies more than three seconds back.
STK_API STK_ERRCODE STK_CheckSendIntervalTooLong(u32* last_sent, u32 module, u32 type);

}  // namespace swarm
