#include "adp/frame/statistics.h"

#include "adp/dump_lines.h"
#include "adp/frame/frame.h"
#include "base/port_codes.h"
#include "base/ranges.h"
#include "base/shared_count.h"
#include "pub/os/clock.h"

namespace swarm {
namespace {

constexpr u32 kLongestQuietSeconds = 3;
constexpr u32 kClockJumpSeconds = 10 * 365 * 24 * 3600;  // a gap this long means that the clock has been set

// By module and packet type.
constexpr char kPacketNames[10][3][16] = {
    {"PRO-UNKNOWN", "PRO-SPDU", "PRO-UNKNOWN"},       {"LCM-UNKNOWN", "LCM-DETECT", "LCM-HELLO"},
    {"FCM-UNKNOWN", "FCM-DETECT", "FCM-HELLO"},       {"FCM-UNKNOWN", "FCM-DETECT", "FCM-HELLO"},
    {"ADP-UNKNOWN", "ADP-UNKNOWN", "ADP-UNKNOWN"},    {"VPRO-UNKNOWN", "VPRO-UNKNOWN", "VPRO-UNKNOWN"},
    {"VLCM-UNKNOWN", "VLCM-UNKNOWN", "VLCM-UNKNOWN"},
};

using Stat = STK_PKT_STAT_S;

// The counters of one phase.
struct PhaseCounters {
  u32 Stat::*Pro;
  u32 Stat::*Spdu;
  u32 Stat::*Lcm;
  u32 Stat::*Detect;
  u32 Stat::*Hello;
};

// By STK_PKT_PHASE_E.
constexpr PhaseCounters kPhases[] = {
    {&Stat::SendProTotal, &Stat::SendSPDUTotal, &Stat::SendLcmTotal, &Stat::SendDetectTotal, &Stat::SendHelloTotal},
    {&Stat::SendProSuccessTotal, &Stat::SendSPDUSuccessTotal, &Stat::SendLcmSuccessTotal, &Stat::SendDetectSuccessTotal,
     &Stat::SendHelloSuccessTotal},
    {&Stat::ReceiveProTotal, &Stat::ReceiveSPDUTotal, &Stat::ReceiveLcmTotal, &Stat::ReceiveDetectTotal,
     &Stat::ReceiveHelloTotal},
    {&Stat::ReceiveProSuccessTotal, &Stat::ReceiveSPDUSuccessTotal, &Stat::ReceiveLcmSuccessTotal,
     &Stat::ReceiveDetectSuccessTotal, &Stat::ReceiveHelloSuccessTotal},
};

// When each periodic packet last left, by module and type.
u32 g_last_sent_seconds[STK_PKT_MODULE_LCM + 1][adp::kHelloType + 1];

// True for the periodic packets: SPDU, detect and hello. Every thread sends its own packets, and the receive callback's
// counts share the record with theirs, so each count is bumped as one that every thread bumps.
bool Count(u32 module, u32 type, const PhaseCounters& phase) {
  u32 Stat::*periodic = nullptr;
  if (module == STK_PKT_MODULE_PRO) {
    CountShared(g_stSTKPktStat.*phase.Pro);
    if (type == adp::kSpduType) periodic = phase.Spdu;
  } else if (module == STK_PKT_MODULE_LCM) {
    CountShared(g_stSTKPktStat.*phase.Lcm);
    if (type == adp::kDetectType) periodic = phase.Detect;
    if (type == adp::kHelloType) periodic = phase.Hello;
  }
  if (periodic != nullptr) CountShared(g_stSTKPktStat.*periodic);
  return periodic != nullptr;
}

void AppendStackCounters(char* dump, const Stat& stat) {
  log::Append(dump,
              "--------------------------------------------------------------------------------\r\n"
              "Stack Packet Statistics:\r\n\r\n"
              "ReceiveStackTotal   : %10u      ReceiveStackSuccessTotal     : %10u\r\n"
              "ReceiveProTotal     : %10u      ReceiveProSuccessTotal       : %10u\r\n"
              "ReceiveLcmTotal     : %10u      ReceiveLcmSuccessTotal       : %10u\r\n"
              "ReceiveDetectTotal  : %10u      ReceiveDetectSuccessTotal    : %10u\r\n"
              "ReceiveHelloTotal   : %10u      ReceiveHelloSuccessTotal     : %10u\r\n"
              "ReceiveSPDUTotal    : %10u      ReceiveSPDUSuccessTotal      : %10u\r\n\r\n",
              stat.ReceiveStackTotal, stat.ReceiveStackSuccessTotal, stat.ReceiveProTotal, stat.ReceiveProSuccessTotal,
              stat.ReceiveLcmTotal, stat.ReceiveLcmSuccessTotal, stat.ReceiveDetectTotal,
              stat.ReceiveDetectSuccessTotal, stat.ReceiveHelloTotal, stat.ReceiveHelloSuccessTotal,
              stat.ReceiveSPDUTotal, stat.ReceiveSPDUSuccessTotal);
  log::Append(dump,
              "SendStackTotal      : %10u      SendStackSuccessTotal        : %10u\r\n"
              "SendProTotal        : %10u      SendProSuccessTotal          : %10u\r\n"
              "SendLcmTotal        : %10u      SendLcmSuccessTotal          : %10u\r\n"
              "SendDetectTotal     : %10u      SendDetectSuccessTotal       : %10u\r\n"
              "SendHelloTotal      : %10u      SendHelloSuccessTotal        : %10u\r\n"
              "SendSPDUTotal       : %10u      SendSPDUSuccessTotal         : %10u\r\n",
              stat.SendStackTotal, stat.SendStackSuccessTotal, stat.SendProTotal, stat.SendProSuccessTotal,
              stat.SendLcmTotal, stat.SendLcmSuccessTotal, stat.SendDetectTotal, stat.SendDetectSuccessTotal,
              stat.SendHelloTotal, stat.SendHelloSuccessTotal, stat.SendSPDUTotal, stat.SendSPDUSuccessTotal);
}

}  // namespace

STK_PKT_STAT_S g_stSTKPktStat;
STK_TIPC_PKT_STAT_S g_stTPCPktStat;
STK_SEND_FAIL_STAT_S g_stStackPktSendFailCount;

STK_PKT_STAT_S* STK_GetPktStatisticInfo() { return &g_stSTKPktStat; }
STK_TIPC_PKT_STAT_S* STK_GetTIPCPktStatisticInfo() { return &g_stTPCPktStat; }

void STK_SendPktStat(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head, u32 phase) {
  if (module_head == nullptr || type_head == nullptr || (phase != kPacketOffered && phase != kPacketSent)) return;
  const u32 module = module_head->Type;
  const u32 type = type_head->Type;
  if (Count(module, type, kPhases[phase]) && phase == kPacketSent) {
    STK_CheckSendIntervalTooLong(&g_last_sent_seconds[module][type], module, type);
  }
}

void STK_RecvPktStat(const STK_TLV_HEAD_S* module_head, const STK_TLV_HEAD_S* type_head, u32 phase) {
  if (module_head == nullptr || type_head == nullptr || (phase != kPacketReceived && phase != kPacketQueued)) return;
  Count(module_head->Type, type_head->Type, kPhases[phase]);
}

void STK_StackPktErrSort(STK_ERRCODE result, STK_SEND_FAIL_STAT_S* counters) {
  if (counters == nullptr) return;
  if (result == LcmError(adp::kNoUsableMember)) {
    CountShared(counters->NoUsableMember);
  } else if (result == LcmError(adp::kNoRoute)) {
    CountShared(counters->NoRoute);
  } else if (result == kAdpBadMode) {
    CountShared(counters->BadSendMode);
  } else {
    CountShared(counters->Other);
  }
}

STK_ERRCODE STK_CheckSendIntervalTooLong(u32* last_sent, u32 module, u32 type) {
  if (last_sent == nullptr) return kNullArgument;
  if (module >= CountOf(kPacketNames) || type >= CountOf(kPacketNames[0])) return kFailed;
  u32 now = 0;
  if (STK_GetCurrentTime(&now) != kOk) return kFailed;

  const u32 before = std::atomic_ref(*last_sent).exchange(now, std::memory_order_relaxed);  // as the counts
  const u32 gap = now - before;
  if (before == 0 || gap > kClockJumpSeconds) return kOk;
  if (before > now) return kFailed;
  if (gap > kLongestQuietSeconds) {
    log::DebugAndKey("[ERR]        : [WARNING]There are %u seconds between adjoining successful %s packet-sending.\r\n",
                     gap, kPacketNames[module][type]);
  }
  return kOk;
}

STK_ERRCODE STK_GetAdpPktStat(char* dump) {
  if (dump == nullptr) return kFailed;
  adp::AppendTitle(dump, "******************** Stack ADP Packet Statistics Information *******************\r\n");
  AppendStackCounters(dump, g_stSTKPktStat);
  const STK_TIPC_PKT_STAT_S& tipc = g_stTPCPktStat;
  log::Append(dump,
              "--------------------------------------------------------------------------------\r\n"
              "Tipc Packet Statistics:\r\n\r\n"
              "SendSingleTotal     : %10u      SendSingleSuccessTotal       : %10u\r\n"
              "SendBroadcastTotal  : %10u      SendBroadcastSuccessTotal    : %10u\r\n",
              tipc.SendSingleTotal, tipc.SendSingleSuccessTotal, tipc.SendBroadcastTotal,
              tipc.SendBroadcastSuccessTotal);
  adp::AppendDashes(dump);
  return kOk;
}

}  // namespace swarm
