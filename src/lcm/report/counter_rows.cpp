#include "lcm/report/counter_rows.h"

#include <numeric>

#include "base/ranges.h"

namespace swarm {

namespace lcm {
namespace {

// The CPU queues that have a row of their own.
enum CpuQueue : u32 { kSharedQueue = 7, kTipcQueue = 43, kStackQueue = 44 };

using RowText = log::Format<u32, u32, u32>;

void Row(const Lines& out, RowText text, u32 total, u32 successful) {
  out(text, total, successful, total - successful);
}

}  // namespace

void Lines::Write(const log::Text& text) const {
  if (dump_ != nullptr) {
    log::AppendText(dump_, text);
  } else {
    log::Event("%s%s", prefix_, text.view()).Write(stream_);
  }
}

void WriteSentControlRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics) {
  const STK_PKT_STAT_S& packets = statistics.Packets;
  out("              [send] :\r\n");
  Row(out, "              DETECT :%10u    %10u    %10u\r\n", packets.SendDetectTotal, packets.SendDetectSuccessTotal);
  Row(out, "               HELLO :%10u    %10u    %10u\r\n", packets.SendHelloTotal, packets.SendHelloSuccessTotal);
  Row(out, "                SPDU :%10u    %10u    %10u\r\n", packets.SendSPDUTotal, packets.SendSPDUSuccessTotal);
}

void WriteSentTotalRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics) {
  const STK_TIPC_PKT_STAT_S& tipc = statistics.Tipc;
  Row(out, "               STACK :%10u    %10u    %10u\r\n", statistics.Packets.SendStackTotal,
      statistics.Packets.SendStackSuccessTotal);
  Row(out, "          STACK-TIPC :%10u    %10u    %10u\r\n", tipc.SendSingleTotal + tipc.SendBroadcastTotal,
      tipc.SendSingleSuccessTotal + tipc.SendBroadcastSuccessTotal);
  Row(out, "STACK-TIPC-MULTICAST :%10u    %10u    %10u\r\n", tipc.SendBroadcastTotal, tipc.SendBroadcastSuccessTotal);
  Row(out, "  STACK-TIPC-UNICAST :%10u    %10u    %10u\r\n", tipc.SendSingleTotal, tipc.SendSingleSuccessTotal);
}

void WriteSentChipRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics) {
  const ChipCounters& chip = statistics.Chip;
  out("           SDK-STACK :%24u\r\n", chip.StackSent);
  out("            SDK-TIPC :%24u\r\n", chip.TipcUnicastSent + chip.TipcMulticastSent);
  out("  SDK-TIPC-MULTICAST :%24u\r\n", chip.TipcMulticastSent);
  out("    SDK-TIPC-UNICAST :%24u\r\n", chip.TipcUnicastSent);
}

void WriteReceivedRows(const Lines& out, const STK_LCM_STATISTIC_S& statistics, u32 cpu_queues) {
  const STK_PKT_STAT_S& packets = statistics.Packets;
  out("           [receive] :\r\n");
  Row(out, "              DETECT :%10u    %10u    %10u\r\n", packets.ReceiveDetectTotal,
      packets.ReceiveDetectSuccessTotal);
  Row(out, "               HELLO :%10u    %10u    %10u\r\n", packets.ReceiveHelloTotal,
      packets.ReceiveHelloSuccessTotal);
  Row(out, "                SPDU :%10u    %10u    %10u\r\n", packets.ReceiveSPDUTotal, packets.ReceiveSPDUSuccessTotal);
  Row(out, "               STACK :%10u    %10u    %10u\r\n", packets.ReceiveStackTotal,
      packets.ReceiveStackSuccessTotal);

  const ChipCounters& chip = statistics.Chip;
  const auto queues = FirstOf(chip.CpuQueueReceived, cpu_queues);
  out("           SDK-STACK :%24u\r\n", chip.StackReceived);
  out("            SDK-TIPC :%24u\r\n", chip.TipcReceived);
  out("SDK-QUEUE-7(STK-TIPC):%24u\r\n", chip.CpuQueueReceived[kSharedQueue]);
  out("  SDK-QUEUE-44(STACK):%24u\r\n", chip.CpuQueueReceived[kStackQueue]);
  out("   SDK-QUEUE-43(TIPC):%24u\r\n", chip.CpuQueueReceived[kTipcQueue]);
  out("  SDK-QUEUE-CPU-TOTAL:%24u\r\n", std::accumulate(queues.begin(), queues.end(), 0U));
}

}  // namespace lcm

}  // namespace swarm
