/*
 * Raises, clears and repeats the alarms for fabric links that are physically up while their
 * protocol is down. There are two levels, each with its own flag: IsFabMemPortPro on a member port
 * and FabPortProAlarmFlag on a fabric port. The flags keep a second raise or clear from being
 * reported again, and the "active time" calls repeat whatever they mark as raised. Changes on a
 * fabric port are also passed on through VSTK_PRLCM_SendFabPortInfoSync, and the calls that walk
 * the fabric ports for that level do nothing unless this is the active master.
 */
#include "vstk/parent/link/alarm/protocol_down.h"

#include "base/memory.h"
#include "vstk/parent/link/alarm/reasons.h"
#include "vstk/parent/link/alarm/sync.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

constexpr u32 ActionOf(pub::UserLogType type) {
  return type == pub::kAlarmClear ? pub::kTroubleClear : pub::kTroubleRaise;
}

STK_ERRCODE ReportMember(pub::UserLogType type, const STK_LCM_MEMPORT_S& member, u32 stack_id) {
  const cfg::PortName name(member.PanelPort, stack_id);
  pub::UserLog(type, pub::kAlarmFabricMemberPortProtocol, "[%s][%lu]", name.Text, 0);
  // The result reflects this record alone; the user log above has already been written when it
  // fails.
  const bool written = pub::WriteTrouble(
      kModuleVstkLcm, {name.Text, pub::kTroubleFabricMemberProtocolDown, ActionOf(type)},
      "The physical status of the fabric link for the member port is up, but the protocol status is down.(StackFabricMemberPort=%s)",
      name.Text);
  return written ? kOk : kLcmNullArgument;
}

STK_ERRCODE ReportFabricPort(pub::UserLogType type, const VSTK_PRLCM_FABRIC_PORT_S& port) {
  const FabricPortName name(port.id);
  pub::UserLog(type, pub::kAlarmFabricLinkProtocol, "[%s][%lu]", name.Text, 0);
  const bool written = pub::WriteTrouble(
      kModuleVstkLcm, {name.Text, pub::kTroubleFabricPortProtocolDown, ActionOf(type)},
      "The physical status of the fabric link for the logical port is up, but the protocol status is down.(StackFabricPort=%s)",
      name.Text);
  return written ? kOk : kLcmNullArgument;
}

// The null test comes first because the last test reads port->id.
STK_ERRCODE CheckFabricPort(const VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (port == nullptr) return kLcmNullArgument;
  if (VSTK_PRLCM_GetLCMLocalInfo() == nullptr) return kNoLocalRecord;
  return vstk::IsFabricPort(port->id) ? kOk : kBadValue;
}

STK_ERRCODE ForPortsBoundTo(u32 slot, STK_ERRCODE (*change)(VSTK_PRLCM_FABRIC_PORT_S*)) {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoLocalRecord;
  if (!IsActiveMaster()) return kOk;
  for (VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    // The result is dropped on purpose of the walk: a port that fails does not keep the others
    // bound to the slot from being changed.
    if (port.BindSlot == slot) change(&port);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_FabMemPortProtocolAlarm(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoLocalRecord;
  // Raised only for a link that is up, and once until it is cleared. The flag is set before the
  // report, so an alarm whose report failed is still repeated by
  // VSTK_PRLCM_AlarmFabricMemPortActiveTime.
  if (member->LinkState != lcm::kPortUp || member->IsFabMemPortPro != 0) return kOk;
  member->IsFabMemPortPro = 1;
  return ReportMember(pub::kAlarmRaise, *member, local->StackId);
}

STK_ERRCODE VSTK_PRLCM_FabMemPortProtocolAlarmResume(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return kLcmNullArgument;
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoLocalRecord;
  // LinkState is not consulted, so the alarm can also be cleared after the link has gone down.
  if (member->IsFabMemPortPro != 1) return kOk;
  member->IsFabMemPortPro = 0;
  return ReportMember(pub::kAlarmClear, *member, local->StackId);
}

STK_ERRCODE VSTK_PRLCM_AlarmFabricMemPortActiveTime() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoLocalRecord;
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    for (const STK_LCM_MEMPORT_S& member : CountedMembers(port)) {
      if (member.IsFabMemPortPro != 1) continue;
      // Flags stay as they are. The first report that fails ends the walk, and later members are
      // not announced in this round.
      if (const STK_ERRCODE rc = ReportMember(pub::kAlarmRaise, member, local->StackId); rc != kOk) return rc;
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_FabPortProtocolAlarm(VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (const STK_ERRCODE rc = CheckFabricPort(port); rc != kOk) return rc;
  // Exactly one member must be physically up: with PhyUpNum at 0 or 2 the call returns kOk and
  // raises nothing.
  if (port->PhyUpNum != 1 || port->FabPortProAlarmFlag != 0) return kOk;
  port->FabPortProAlarmFlag = 1;
  if (const STK_ERRCODE rc = ReportFabricPort(pub::kAlarmRaise, *port); rc != kOk) return rc;
  VSTK_PRLCM_SendFabPortInfoSync(port);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_FabPortProtocolAlarmResume(VSTK_PRLCM_FABRIC_PORT_S* port) {
  if (const STK_ERRCODE rc = CheckFabricPort(port); rc != kOk) return rc;
  if (port->FabPortProAlarmFlag != 1) return kOk;
  port->FabPortProAlarmFlag = 0;
  // The cleared flag is sent before the report, so a failed report does not hold it back. When
  // raising, the order is reversed and a failed report skips the sync.
  VSTK_PRLCM_SendFabPortInfoSync(port);
  return ReportFabricPort(pub::kAlarmClear, *port);
}

STK_ERRCODE VSTK_PRLCM_AlarmFabricPortActiveTime() {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoLocalRecord;
  if (!IsActiveMaster()) return kOk;
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    // Ports without members or with an ID outside the fabric range are passed over even if their
    // flag is set.
    if (port.MemberNum == 0 || !vstk::IsFabricPort(port.id) || port.FabPortProAlarmFlag != 1) continue;
    if (const STK_ERRCODE rc = ReportFabricPort(pub::kAlarmRaise, port); rc != kOk) return rc;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_FabPortProAlarm(u32 slot) { return ForPortsBoundTo(slot, VSTK_PRLCM_FabPortProtocolAlarm); }

STK_ERRCODE VSTK_PRLCM_NbrFindFabPortProAlarmResume(u32 slot) {
  return ForPortsBoundTo(slot, VSTK_PRLCM_FabPortProtocolAlarmResume);
}

}  // namespace swarm
