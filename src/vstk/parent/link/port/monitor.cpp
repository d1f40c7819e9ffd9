/*
 * Polls the member ports for two kinds of loss: a changed physical link and missing detect
 * packets. The physical pass compares the chip's link state with LinkState and acts on the
 * difference; the timeout pass raises two silence counters per member and compares them with the
 * fabric port's DetectTimeout. Both end in VSTK_PRLCM_MemPortDownProc when a protocol has to go
 * down. Waits and silences are counted in calls, so their real length depends on how regularly the
 * passes run.
 */
#include "vstk/parent/link/port/monitor.h"

#include <algorithm>

#include "adp/chip/counters.h"
#include "adp/frame/heartbeat.h"
#include "adp/port/crc_window.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "lcm/member_port.h"
#include "lcm/report/snapshot.h"
#include "pub/board/cpu_load.h"
#include "vstk/common/adaptation/busy_time.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/parent/link/alarm/invalid_link.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/alarm/resume.h"
#include "vstk/parent/link/port/down.h"
#include "vstk/parent/link/port/events.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/records.h"

namespace swarm {

namespace {

constexpr u32 kMaxBusySeconds = 2;
constexpr u32 kReadsForChange = 3;

// A change counts only when no read of three confirms the old state. False when the last read failed.
bool ReadSettledState(const STK_LCM_MEMPORT_S& member, u32& state) {
  bool read = false;
  for (u32 tries = 0; tries < kReadsForChange; ++tries) {
    // The last read decides. With up on record, the reads down, up stop at the second and change
    // nothing; down, down, down report a loss, and so do two failed reads followed by down.
    read = STK_GetPortLinkStateByHoldTime(member.PanelPort, &state) == kOk;
    if (read && state == member.LinkState) break;
  }
  return read;
}

// Runs on each pass that reads the link as down, not just on the change: the alarm call and the
// clearing of the peer repeat, while the middle part needs LinkState still up.
void TakeLinkDown(u32 fabric_port, STK_LCM_MEMPORT_S& member) {
  VSTK_PRLCM_FabMemPortProtocolAlarmResume(&member);
  if (member.LinkState == lcm::kPortUp) {
    VSTK_PRLCM_SetPortAlarmResumeInfo(&member);
    // The peer's port and stack ID are needed here, so they are zeroed only at the end of the
    // function.
    VSTK_PRLCM_AlarmResume(&member, member.PeerPort, member.PeerStackID, parent::kResumeLinkDown);
    log::Debug("[INFO][LCM]  : Detect memport physical state up to down, LogicPort: %d, PanelPort is %x.\r\n",
               fabric_port, member.PanelPort);
    member.DownReason = lcm::kLinkUnchecked;
    // The pending mark stands while the protocol is taken down and is cleared once LinkState says
    // down.
    member.PreLinkState = STK_PORT_LINK_DOWN_PENDING;
    if (parent::IsUp(member)) VSTK_PRLCM_MemPortDownProc(static_cast<u8>(fabric_port), &member);
    STK_RecoredPortInfo(member.PanelPort);
    member.LinkState = lcm::kPortDown;
    parent::ClearPreLinkState(member);
  }
  member.PeerPort = 0;
  member.PeerStackID = 0;
}

void TakeLinkUp(u32 fabric_port, STK_LCM_MEMPORT_S& member) {
  // While PortWaitTime runs, LinkState stays down, so a later pass finds the same difference and
  // tries again.
  if (member.LinkState != lcm::kPortDown || member.PortWaitTime != 0) return;
  log::Debug("[INFO][LCM]  : Detect memport physical state down to up, logport:%d, panelport is %#x.\r\n", fabric_port,
             member.PanelPort);
  member.LinkState = lcm::kPortUp;
  parent::ClearPreLinkState(member);
  member.DownReason = lcm::kLinkUnchecked;
}

void CheckSilence(u32 fabric_port, STK_LCM_MEMPORT_S& member, u32 timeout) {
  // The counter is atomic; reading it once lets the tests and the log lines work with the same
  // value.
  const u32 without_request = member.DetectOverTimeCnt;
  const u32 without_ack = member.DetectAckTimerOut;
  // Silence in one direction is enough. With 3 periods without a request and 21 without an ack,
  // the silence is 21.
  const u32 silence = std::max(without_request, without_ack);
  if (silence <= timeout) return;
  STK_RecordCPUOccupy();
  log::Debug(
      "[ERR][LCM]   : Link is exceptional, Port: %u,0x%x, DetectTimerCount: %u/%u, DetectAckTimerOut: %u/%u.\r\n\r\n",
      fabric_port, member.PanelPort, without_request, timeout, without_ack, timeout);
  STK_RecordPktProcDiagInfoForSDK(member.PanelPort);

  // Two stages: with a timeout of 10, a silence of 11 to 20 only records diagnostics, and 21 takes
  // the port down.
  if (silence <= 2 * timeout) return;
  log::DebugAndKey(
      "[ERR][LCM]   : FabricPort (%u, %x) runs out of receiving PRLCM Detect packet time. Detect: %u, DetectAck: %u.\r\n\r\n",
      fabric_port, member.PanelPort, without_request, without_ack);
  VSTK_PRLCM_WriteStackMemPortEventMsg(&member, "PRLCM detect timeout.");
  log::Notice(log::kLcm, "Parent detect packet timeout. STACKPORT: %d, PANELPORT: %x.", fabric_port, member.PanelPort);
  VSTK_PRLCM_FabMemPortProtocolAlarm(&member);
  VSTK_PRLCM_MemPortDownProc(static_cast<u8>(fabric_port), &member);
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_PortPhyStateCheck() {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  for (auto [number, port] : parent::FabricPorts(*local)) {
    if (port.MemberNum == 0) continue;
    for (STK_LCM_MEMPORT_S& member : parent::Members(port)) {
      ++member.PeriodCnt;
      VSTK_PRLCM_PortUpdateWaitTime(&member);
      // A busy CPU ends the whole pass with kOk. This member's period and wait time have already
      // been counted; the members after it get neither until the next call.
      if (VSTK_ADP_GetCPUBusyTime() > kMaxBusySeconds) {
        log::Debug("[INFO][LCM]  : Time is too long, vstack process next\r\n");
        return kOk;
      }
      u32 state = lcm::kPortDown;
      if (!ReadSettledState(member, state)) continue;
      if (state == lcm::kPortDown) TakeLinkDown(number, member);
      if (state == lcm::kPortUp) TakeLinkUp(number, member);
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_PortUpdateWaitTime(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;
  // Zero is tested first, so the decrement cannot wrap. A stored kMaxPortWaitTime + 2 is still too
  // large after the decrement and becomes 0, whereas kMaxPortWaitTime + 1 drops to the maximum and
  // counts on.
  if (member->PortWaitTime != 0 && --member->PortWaitTime > lcm::kMaxPortWaitTime) {
    log::Debug("[ERR]        : invalid wait time, ucPortWaitTime: %u, SlotId: %u\r\n", member->PortWaitTime,
               PanelPort(member->PanelPort).Slot());
    member->PortWaitTime = 0;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_TimeOutCheck() {
  VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(0);
  if (spine == nullptr) return kLcmNullArgument;
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : PRLCM Local Info is NULL, quit LCM Timeout Check\r\n\r\n");
    return kNoMemory;
  }
  for (auto [number, port] : parent::FabricPorts(*local)) {
    if (!parent::IsUp(port)) continue;
    // A reference into the configuration: a value out of range is replaced there by the default,
    // not just for this pass.
    be32& configured = spine->LogicPort[number - 1].DetectTimeOut;
    if (!parent::IsDetectTimeout(configured)) configured = parent::kDefaultDetectTimeout;
    port.DetectTimeout = configured;
    if (port.MemberNum != 0) VSTK_PRLCM_MemportDetectTimeCheck(static_cast<u8>(number - 1), &port);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_MemportDetectTimeCheck(u8 index, VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (port == nullptr) return kLcmNullArgument;
  const u32 timeout = port->DetectTimeout;
  for (STK_LCM_MEMPORT_S& member : parent::Members(*port)) {
    if (member.ProState == lcm::kPortDown) continue;
    ++member.DetectOverTimeCnt;
    ++member.DetectAckTimerOut;
    STK_ADP_UpdateCrcErrPktCt(member.PanelPort, &member.Crc);
    // With the heartbeat off, the counters and the CRC window still move on, but silence has no
    // consequence.
    if (STK_GetStackHeartBeat() == kHeartbeatOn) CheckSilence(index + 1U, member, timeout);
  }
  return kOk;
}

}  // namespace swarm
