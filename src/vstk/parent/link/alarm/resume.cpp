/*
 * Clears the invalid-link alarms of a member port when its link changes, and at intervals
 * announces those that still stand. Both paths walk kLinkAlarms, whose entries tie a reason to a
 * flag in the member, so these flags are the state they share. Resuming resets a flag and reports
 * a clear; announcing leaves the flags alone and reports a raise. Both report through one helper,
 * so a raise and its clear are built alike.
 */
#include "vstk/parent/link/alarm/resume.h"

#include "base/log.h"
#include "lcm/local_info.h"
#include "vstk/parent/link/alarm/reasons.h"
#include "vstk/parent/link/port/member_queries.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

// A leaf that is negotiating takes its links down and up again; the alarm is to outlast that.
bool IsNegotiatingAndJustDown(const STK_LCM_MEMPORT_S& member) {
  log::Debug(
      "[INFO][LCM]  : The member port change down maybe resume alarm, PortDownTime: %u, PanelPort: %x, PortNegoState: %u\r\n",
      member.PortDownTime, member.PanelPort, member.PortNegoState);
  // Holds the alarm for state 1 and a down time from 1 to kAlarmHoldSeconds - 1. A down time of 0
  // does not hold it.
  if (member.PortNegoState != 1 || member.PortDownTime == 0 || member.PortDownTime >= kAlarmHoldSeconds) return false;
  log::Debug("[INFO][LCM]  : Cannot resume alarm for time case, PortDownTime: %u, PanelPort: %x\r\n",
             member.PortDownTime, member.PanelPort);
  return true;
}

bool Report(pub::UserLogType type, const LinkAlarm& alarm, const STK_LCM_MEMPORT_S& member, LinkNames names) {
  // The lookup needs AlarmPeerMAC and is made for this reason alone; for the others PeerIsKnown
  // stays as the caller built it.
  if (alarm.Reason == VSTK_PRLCM_LINK_ERR_MORE_LEAF)
    names.PeerIsKnown = VSTK_PRLCM_IsLeafInSystem(&member.AlarmPeerMAC) == kOk;
  return ReportLinkAlarm(type, alarm, names);
}

bool AnnounceAgain(STK_LCM_MEMPORT_S& member, u32 fabric_port, u32 stack_id) {
  for (const LinkAlarm& alarm : kLinkAlarms) {
    if (member.*alarm.Flag != 1) continue;
    // With several flags set, CheckRet ends as the check of the last one in table order.
    member.CheckRet = alarm.Check;
    const LinkNames names{
        FabricPortName(fabric_port), {member.PanelPort, stack_id}, {member.PeerPort, member.PeerStackID}};
    if (!Report(pub::kAlarmRaise, alarm, member, names)) return false;
  }
  return true;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_AlarmResume(STK_LCM_MEMPORT_S* member, STK_PANEL_PORT peer_port, u32 peer_stack_id, u32 cause) {
  if (member == nullptr) return kLcmNullArgument;
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return kNoLocalRecord;
  // Leaving with kOk keeps the flags set, so AnnounceAgain goes on raising these alarms.
  if (cause == kResumeLinkDown && IsNegotiatingAndJustDown(*member)) return kOk;

  u32 fabric_port = 0;
  u32 state = 0;
  if (VSTK_PRLCM_GetFabricMemPortAndState(member->PanelPort, &fabric_port, &state) != kOk) return kFailed;
  if (member->FabLinkErrAlarm != 1) return kOk;

  const LinkNames names{FabricPortName(fabric_port), {member->PanelPort, stack->StackId}, {peer_port, peer_stack_id}};
  for (const LinkAlarm& alarm : kLinkAlarms) {
    if (member->*alarm.Flag != 1) continue;
    member->*alarm.Flag = 0;
    member->FabLinkErrAlarm = 0;
    // This alarm has a count behind it, which has to start from nothing the next time.
    if (alarm.Reason == VSTK_PRLCM_LINK_ERR_ISOLATED_PORT) {
      member->IsFirstIsolatedPort = 0;
      member->IsolatedPortCnt = 0;
    }
    if (!Report(pub::kAlarmClear, alarm, *member, names)) return kLcmNullArgument;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_AlarmActiveTime() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    if (!vstk::IsFabricPort(port.id)) continue;
    for (STK_LCM_MEMPORT_S& member : CountedMembers(port)) {
      if (!AnnounceAgain(member, port.id, local->StackId)) return kLcmNullArgument;
    }
  }
  return kOk;
}

}  // namespace swarm
