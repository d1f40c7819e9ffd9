#include "lcm/link/timeouts.h"

#include "adp/board/box_answers.h"
#include "adp/chip/counters.h"
#include "adp/frame/heartbeat.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "lcm/link/negotiation.h"
#include "lcm/link/neighbour.h"
#include "lcm/local_info.h"
#include "lcm/port/quit.h"
#include "lcm/queues.h"
#include "lcm/report/events.h"
#include "lcm/report/port_alarms.h"
#include "lcm/report/snapshot.h"
#include "lcm/report/trouble.h"
#include "lcm/statistics.h"
#include "pub/board/cpu_load.h"
#include "pub/mng/trouble.h"
#include "pub/stack/link_packet_types.h"

namespace swarm {

using namespace lcm;

namespace {

// In periods of 500 ms. While a packet is overdue, every period records what may explain it.
constexpr u32 kDetectOverdue = 10;
constexpr u32 kDetectTimeout = 30;
constexpr u32 kHelloOverdue = 20;
constexpr u32 kHelloTimeout = 60;

bool TimeoutsAreOn() { return STK_GetStackHeartBeat() == kHeartbeatOn; }

// Tells a congested queue from a lost link.
struct QueueBacklog {
  QueueBacklog() { STK_LCM_GetHeartbeatMsgNumberLeftInQueue(&Detects, &Hellos); }
  u32 Detects = 0;
  u32 Hellos = 0;
};

void RecordOverdueDetect(const STK_LCM_MEMPORT_S& member, u32 net, u32 periods) {
  STK_RecordCPUOccupy();
  log::Debug(
      "[INFO][LCM]  : Detect packet send and receive stat, Chip: %u, PanelPort: %x, SendCount: %u, RecvCount: %u\r\n\r\n",
      net, member.PanelPort, member.DetectSndCnt, member.DetectRecvCnt);
  STK_RecoredStatInfoLevelTwo(STK_LCM_GetStatistic(), member.PanelPort, kLcmPktDetect);
  STK_RecordPktProcDiagInfoForSDK(member.PanelPort);
  const QueueBacklog backlog;
  log::Debug("[INFO][LCM]  : Timeout Counter %u/%u: LCM Queue remaining packet number: %u/%u, panelport = 0x%x\r\n\r\n",
             periods, kDetectTimeout, backlog.Detects, backlog.Hellos, member.PanelPort);
}

void TimeOutMemberPort(STK_LCM_MEMPORT_S& member, u32 net, u32 stack_port, u32 stack_id) {
  log::Debug(
      "[ERR][LCM]   : LCM runs out of receiving LCM Detect packet time, chip: %u, stack port: %u, port: 0x%x\r\n\r\n",
      net, stack_port, member.PanelPort);
  log::Key(": Port (%u, %u, %x) runs out of receiving LCM Detect packet time\r\n\r\n", net, stack_port,
           member.PanelPort);
  STK_LCM_WriteStackMemPortEventMsg(&member, "LCM Detect timeout.");
  u32 link = kPortDown;
  if (net == STK_GetNetChipId() && STK_GetPortLinkState(member.PanelPort, &link) == kOk) {
    log::Debug("[INFO][LCM]  : Present physical port state of member port (%x) is %d (UP: 1, DOWN: 0)\r\n\r\n",
               member.PanelPort, link);
  }
  STK_MemPortQuitPro(&member, net, stack_port);
  member.CheckRet = kCheckDetectTimeout;
  STK_LCM_StackMemPortDownAlarm(&member, stack_id, kAlarmEvaluateLater);
}

void RecordOverdueHello(const STK_LCM_STACKPORT_S& port, u32 number) {
  STK_RecordCPUOccupy();
  STK_RecoredStatInfoLevelTwo(STK_LCM_GetStatistic(), number, kLcmPktHello);
  const QueueBacklog backlog;
  log::Debug("[INFO][LCM]  : Timeout Counter %u/%u: LCM Queues remaining packet number: %u/%u\r\n\r\n",
             port.HelloOverTimeCnt, kHelloTimeout, backlog.Detects, backlog.Hellos);
}

// False without memory for the troubleshooting item.
bool TimeOutStackPort(STK_LCM_STACKPORT_S& port, u32 number, u32 stack_id) {
  log::Debug("[INFO][LCM]  : Hello packet send and receive stat, LogPort: %x, SendCount: %u, RecvCount: %u\r\n\r\n",
             number, port.HelloSndCnt, port.HelloRecvCnt);
  log::DebugAndKey("[ERR][LCM]   : Stackport(%u, %u) run out of receiving LCM-Hello packet time\r\n\r\n", kLocalNet,
                   number);
  log::Notice(log::kLcm, "Stack port run out of receiving LCM hello packet. NETID: %u, STACKPORT: %u.", kLocalNet,
              number);
  STK_SortAfterLogPortDown(kLocalNet, number, port.MemberHead);
  STK_LCM_LostNbrPro(kLocalNet, number);
  port.ProState = kPortDown;
  port.NbrChgCnt = 0;
  STK_LCM_WriteStackPortEventMsg(number, "LCM Hello timeout.");
  return WriteStackPortTrouble(stack_id, number, pub::kTroubleRaise);
}

}  // namespace

STK_ERRCODE STK_LCM_MemportDetectTimeCheck(STK_LCM_STACKPORT_S* port, u32 net, u8 index) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || port == nullptr) return kLcmNullArgument;
  for (STK_LCM_MEMPORT_S& member : Members(*port)) {
    STK_LCM_CheckLinkNegTimer(&member);
    STK_LCM_PortUpdateWaitTime(&member);
    if (member.ProState == kPortDown) {
      STK_LCM_CheckLinkNegoTime(&member);
      continue;
    }
    STK_ADP_UpdateCrcErrPktCt(member.PanelPort, &member.Crc);
    const u32 periods = ++member.DetectOverTimeCnt;
    if (!TimeoutsAreOn() || periods <= kDetectOverdue) continue;
    RecordOverdueDetect(member, net, periods);
    // Read again: a detect may have arrived while the record was written.
    if (member.DetectOverTimeCnt > kDetectTimeout) TimeOutMemberPort(member, net, index + 1, local->StackId);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_TimeoutCheck() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : LCM local Info is NULL, quit LCM Timeout Check\r\n\r\n");
    return kNoMemory;
  }
  for (auto [number, port] : StackPorts(*local)) {
    if (port.MemberPortNum == 0) continue;
    STK_LCM_MemportDetectTimeCheck(&port, kLocalNet, number - 1);
    ++port.HelloOverTimeCnt;
    if (!TimeoutsAreOn() || port.ProState != kPortUp) continue;
    if (port.HelloOverTimeCnt > kHelloOverdue) RecordOverdueHello(port, number);
    if (port.HelloOverTimeCnt > kHelloTimeout && !TimeOutStackPort(port, number, local->StackId))
      return kLcmNullArgument;
  }
  return kOk;
}

}  // namespace swarm
