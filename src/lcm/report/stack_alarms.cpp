/*
 * Raises and clears alarms about the stack links: member ports of one stack port at different
 * speeds, units joined in a chain, and a single link left up. The chain check and the check per
 * stack port work out the wanted state, compare it with a flag in the unit or stack-port record
 * and write only when the two differ. The flag changes after the write, so a failed allocation is
 * tried again at the next check. For mixed speeds, comparing and raising are separate calls that
 * the caller has to join. The check across both stack ports keeps no flag.
 */
#include "lcm/report/stack_alarms.h"

#include "adp/port/manager.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/model.h"
#include "base/stack_limits.h"
#include "base/text.h"
#include "cfg/board_names.h"
#include "cfg/image.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/stack_port.h"
#include "lcm/topology/queries.h"
#include "lcm/topology/table.h"
#include "lcm/topology/unit.h"
#include "pro/member/query.h"
#include "pub/board/limits.h"
#include "pub/mng/alarm_record.h"
#include "pub/mng/channel.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "pub/stack/neighbour_table.h"

namespace swarm {
namespace {

// The first value of an alarm record.
enum AlarmScope : u32 { kScopePort = 2, kScopeStack = 3 };

// The callers build the alarm's object name from the stack ID, so they stop with kFailed when the
// ID is not legal.
bool CheckOwnId(u32 stack_id) {
  if (pub::IsLegalStackId(stack_id)) return true;
  log::Debug("[INFO][LCM]  : LCM get local stack id %u is illegal.\r\n", stack_id);
  return false;
}

// The owner comes back empty when memory runs out, so callers must test it before they fill in
// further values or send the record.
Owned<STK_ALARM_RECORD_S> NewAlarm(const char* object, pub::AlarmRecordId id, AlarmScope scope, bool raise) {
  auto record = New<STK_ALARM_RECORD_S>(kModuleLcm);
  if (!record) return record;
  CopyText(record->ObjectName, object);
  record->AlarmId = id;
  record->Value1 = scope;
  record->Value2 = raise ? pub::kTroubleRaise : pub::kTroubleClear;
  return record;
}

bool WriteSpeedTrouble(const lcm::PortName& name, u32 action) {
  return pub::WriteTrouble(kModuleLcm, {name.Text, pub::kTroubleSpeedDiffers, action, 1},
                           "The rates of member ports in a stack port are different. (Stack Port = %s).", name.Text);
}

// The trouble item is written only on the step from 0 to 1, the user log at every call. That lets
// the timer repeat the log for a standing alarm without a second trouble item.
STK_ERRCODE RaiseSpeedAlarm(STK_LCM_STACKPORT_S& record, const lcm::PortName& name) {
  if (record.SpeedDiffAlarm == 0) {
    // The flag is still 0 here, so after a failed write the next raise begins again with the
    // trouble item.
    if (!WriteSpeedTrouble(name, pub::kTroubleRaise)) return kNoMemory;
    record.SpeedDiffAlarm = 1;
  }
  pub::UserLogVs(pub::kAlarmRaise, 0, pub::kAlarmPortSpeedDiffers, "[%s][%lu]", name.Text, 0);
  log::Debug("[KEY]        : Port speed is diff in %s for tor, AlarmType: %u(0: DEFAULT, 1: ALARM).\r\n\r\n", name.Text,
             record.SpeedDiffAlarm)
      .Key();
  return kOk;
}

STK_ERRCODE ClearSpeedAlarm(STK_LCM_STACKPORT_S& record, const lcm::PortName& name) {
  // A resume without a standing alarm is no error: it writes neither a trouble item nor a user
  // log.
  if (record.SpeedDiffAlarm != 1) {
    log::Debug(
        "[INFO][LCM]  : Cannot proc alarm, the logic port %s have no alarm, AlarmType: %u(0: DEFAULT, 1: ALARM).\r\n",
        name.Text, record.SpeedDiffAlarm);
    return kOk;
  }
  // Leaving before the flag is reset keeps the alarm standing, so a later resume can try again.
  if (!WriteSpeedTrouble(name, pub::kTroubleClear)) return kNoMemory;
  pub::UserLogVs(pub::kAlarmClear, 0, pub::kAlarmPortSpeedDiffers, "[%s][%lu]", name.Text, 0);
  log::Debug("[KEY]        : Port speed is same in %s, proc alarm resume for tor.\r\n\r\n", name.Text).Key();
  record.SpeedDiffAlarm = 0;
  return kOk;
}

// `raised` has to be tested first, because a count of 1 has two readings: in a chain it is the
// alarm itself, in a ring it is a reason to clear it.
void LogSinglePortChange(u32 stack_port, u32 up_count, bool raised) {
  if (raised) {
    log::Debug("[KEY]        : There are only one up member port in Logicport %d and topo is link.\r\n\r\n", stack_port)
        .Key();
  } else if (up_count == 1) {
    log::Debug("[KEY]        : There are only one up member port in Logicport %d but topo is ring.\r\n\r\n", stack_port)
        .Key();
  } else if (up_count == 0) {
    log::Debug("[KEY]        : There are no one up member port in Logicport %d.\r\n\r\n", stack_port).Key();
  } else {
    log::Debug("[KEY]        : There are more than one up member port in Logicport %d.\r\n\r\n", stack_port).Key();
  }
}

}  // namespace

// The first nonzero speed becomes the reference and the walk stops at the first member that
// differs: speeds of 10, 10 and 40 give 0 at the third port. The answer is also 1 when there is
// nothing to compare, as on a model that is no box, with an invalid stack port or with fewer than
// two members that count.
u32 STK_LCM_IsPortSpeedSameInLogicPort(u32 stack_port, STK_PANEL_PORT changed_port) {
  if (!Model().IsBox()) return 1;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[INFO][LCM]  : Invalid logic port %u when compare port %#x speed in logic port for tor.\r\n",
               stack_port, changed_port);
    return 1;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return 1;

  log::Debug("[INFO][LCM]  : Begin to compare port %#x speed in logic port %u for tor.\r\n", changed_port, stack_port);
  u32 reference = 0;
  for (const STK_LCM_MEMPORT_S& member : lcm::Members(local->Port(stack_port))) {
    const STK_PANEL_PORT port = member.PanelPort;
    // The changed port counts even before its up state has been reported, but like the others it
    // must be protocol-up.
    const bool reported = member.ReportState == lcm::kReportedUp || lcm::IsSamePort(port, changed_port);
    if (member.ProState != lcm::kPortUp || !reported) {
      log::Debug(
          "[INFO][LCM]  : Port %#x is not pro up or not report up, cannot proc diff speed alarm for tor, ProState: %u, ReportState: %u.\r\n",
          port, member.ProState, member.ReportState);
      continue;
    }
    u32 speed = 0;
    const STK_ERRCODE rc = STK_CPM_GetPortSpeed(port, &speed);
    if (rc != kOk) speed = 0;
    log::Debug("[INFO][LCM]  : Get port %#x speed return %#x, Speed: %u.\r\n", port, rc, speed);
    // 0 doubles as "no reference yet". A member whose speed could not be read therefore never
    // becomes the reference, and the next member is tried; once there is a reference, a 0 counts
    // as a different speed.
    if (reference == 0) {
      reference = speed;
      log::Debug("[INFO][LCM]  : First port %#x, change logic port speed to %u.\r\n", port, speed);
    } else if (speed != reference) {
      log::Debug("[INFO][LCM]  : Port %#x speed %u is not same with other port speed %u.\r\n", port, speed, reference);
      return 0;
    }
  }
  return 1;
}

// Carries out `action` without comparing any speeds, so the caller must have the answer of
// STK_LCM_IsPortSpeedSameInLogicPort already.
STK_ERRCODE STK_LCM_ProcPortSpeedNotSameAlarm(u32 stack_port, u32 action) {
  if (!Model().IsBox()) return kOk;
  // This has to come before the number is used to pick a port record below.
  if (!IsStackPortId(stack_port)) {
    log::Debug("[INFO][LCM]  : Invalid logic port %u when proc port speed not same alarm for tor.\r\n", stack_port);
    return kBadParameter;
  }
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const u32 own_id = STK_GetAdpStackID();
  if (local == nullptr || !CheckOwnId(own_id)) return kFailed;

  const lcm::PortName name = lcm::StackPortName(own_id, stack_port);
  if (action == lcm::kSpeedAlarmRaise) return RaiseSpeedAlarm(local->Port(stack_port), name);
  if (action == lcm::kSpeedAlarmResume) return ClearSpeedAlarm(local->Port(stack_port), name);
  log::Debug("[ERR][LCM]   : Wrong optype %u(1: ALARM, 2: RESUME) when proc speed diff alarm.\r\n", action);
  return kBadParameter;
}

// Visits only ports whose flag is already 1, so the raise just repeats the user log. Each result
// is dropped, and a failure on one port does not hold back the next.
STK_ERRCODE STK_LCM_SpeedNotSameAlarmTimerProc() {
  if (!Model().IsBox()) return kOk;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  for (auto [number, record] : lcm::StackPorts(*local)) {
    if (record.SpeedDiffAlarm == 1) STK_LCM_ProcPortSpeedNotSameAlarm(number, lcm::kSpeedAlarmRaise);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_LinkTopoCheck() {
  lcm::TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (own_unit == nullptr || !Model().IsBox()) return kFailed;
  // Only the active master reports the chain. Other units return kOk and leave their flag as it
  // is.
  if (!pub::IsMngRunning() || STK_PRO_IsActiveMaster() == 0) return kOk;
  const bool raise = STK_IsLinkTopoAlarm() == 1;
  // With the flag at 1 and the topology still a chain, both sides are true and nothing is written.
  // Once the ring closes, `raise` turns false against the flag of 1 and a single clear goes out.
  if (raise == (own_unit->LinkTopoAlarm == 1)) return kOk;

  const auto alarm = NewAlarm("", pub::kAlarmLinkTopology, kScopeStack, raise);
  if (!alarm) return kNoMemory;
  alarm->Value3 = 1;
  STK_WriteAlamInfo(alarm.get(), "");
  if (raise) {
    log::Debug("[KEY]        : The tor topo is link, send alarm to STACKMNG\r\n\r\n").Key();
  } else {
    log::Debug("[KEY]        : The tor topo is ring, send alarm resume to STACKMNG\r\n\r\n").Key();
  }
  own_unit->LinkTopoAlarm = raise;
  return kOk;
}

// Outside the cell-fabric models a chain is enough for a 1. On those models one of the two stack
// ports must also be protocol-down: both up give 0, one down gives 1.
u32 STK_IsLinkTopoSinglePortAlarm() {
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr || table->TopoType != lcm::kTopoLink) return 0;
  if (!Model().IsCellFabric()) return 1;

  // Their ring of two counts as a chain, but has a second cable to fall back on.
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  return local->Port(lcm::kStackPort1).ProState != lcm::kPortUp ||
         local->Port(lcm::kStackPort2).ProState != lcm::kPortUp;
}

STK_ERRCODE STK_LCM_CheckLogicSinlgePortAlarm(u32 stack_port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!pub::IsMngRunning()) return kOk;
  const u32 own_id = STK_GetAdpStackID();
  if (!Model().IsBox() || !CheckOwnId(own_id)) return kFailed;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR][LCM]   : Invalid logic port. (logicport = %d)\r\n", stack_port);
    return kFailed;
  }
  STK_LCM_STACKPORT_S& record = local->Port(stack_port);
  // A stack port that is down is passed over with its flag untouched, so an alarm raised earlier
  // stands until the port is up again and gets checked.
  if (record.ProState != lcm::kPortUp) return kOk;
  // One member up in a chain makes `raise` true, and a flag of 0 then leads to the alarm. When a
  // second member comes up the count is 2, `raise` is false against a flag of 1, and the clear is
  // written.
  const bool raise = record.ProUpMemberPortNum == 1 && STK_IsLinkTopoSinglePortAlarm() == 1;
  if (raise == (record.SinglePortAlarm == 1)) return kOk;

  const lcm::PortName name = lcm::StackPortName(own_id, stack_port);
  const auto alarm = NewAlarm(name.Text, pub::kAlarmSingleMemberPort, kScopePort, raise);
  if (!alarm) return kNoMemory;
  STK_WriteAlamInfo(alarm.get(), "%s", name.Text);
  LogSinglePortChange(stack_port, record.ProUpMemberPortNum, raise);
  record.SinglePortAlarm = raise;
  return kOk;
}

// The result for each port is dropped, so kOk says only that the checks have run.
STK_ERRCODE STK_LCM_SinglePortAlarmCheck() {
  for (u32 stack_port : StackPortIds()) STK_LCM_CheckLogicSinlgePortAlarm(stack_port);
  return kOk;
}

// Serves the models that the checks above turn away, and looks at both stack ports together, which
// is why the alarm's object is the bare stack ID. With no flag to compare, every call that passes
// the conditions writes a record: counts of 1 and 0 raise, 1 and 1 clear.
STK_ERRCODE STK_LCM_SipSingleUpPortAlarm() {
  if (Model().IsBox() || STK_IsLCDirectLinkType() == 1 || !pub::IsMngRunning()) return kOk;
  const u32 own_id = STK_GetAdpStackID();
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (!CheckOwnId(own_id) || local == nullptr) return kFailed;

  const u32 up_count =
      local->Port(lcm::kStackPort1).ProUpMemberPortNum + local->Port(lcm::kStackPort2).ProUpMemberPortNum;
  log::Debug("[KEY]        : There are only one up SIP port number %d.\r\n\r\n", up_count).Key();
  const auto alarm = NewAlarm(log::Text("%u", own_id).c_str(), pub::kAlarmSingleSipPort, kScopePort, up_count == 1);
  if (!alarm) return kNoMemory;
  alarm->Value6 = 1;
  STK_WriteAlamInfo(alarm.get(), "%u", own_id);
  if (up_count == 1) {
    log::Debug("[KEY]        : There are only one up SIP port.\r\n\r\n").Key();
  } else {
    log::Debug("[KEY]        : There are more than one up SIP port.\r\n\r\n").Key();
  }
  return kOk;
}

// A failed chain check neither stops the port checks nor shows in the result.
STK_ERRCODE STK_LCM_CheckAlarmInfo() {
  STK_LCM_LinkTopoCheck();
  return STK_LCM_SinglePortAlarmCheck();
}

}  // namespace swarm
