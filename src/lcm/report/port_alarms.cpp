#include "lcm/report/port_alarms.h"

#include "base/memory.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/stack_port.h"
#include "pro/records.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "pub/stack/member_record.h"

namespace swarm {
namespace {

constexpr u8 kDelayChecks = 2;  // a pending action waits for one more
constexpr STK_ERRCODE kNoMemoryForItem = 0x11040021;

struct MiscablingAlarm {
  lcm::Miscabling Kind;
  u32 STK_LCM_MEMPORT_S::*Flag;
  u32 CheckResult;
  u32 Item;
  u32 RaiseReason;  // the reason of its clearing is the next number
};

// Indexed by kind.
constexpr MiscablingAlarm kAlarms[] = {
    {lcm::Miscabling::kLoop, &STK_LCM_MEMPORT_S::IsStkLinkLoop, lcm::kCheckOwnDetect, pub::kTroubleLinkToSelf, 0},
    {lcm::Miscabling::kDifferentStackPorts, &STK_LCM_MEMPORT_S::IsDiffLogic, lcm::kCheckDifferentStackPorts,
     pub::kTroubleLinkToDifferentStackPorts, 2},
    {lcm::Miscabling::kDifferentDevices, &STK_LCM_MEMPORT_S::IsReportPhy, lcm::kCheckDifferentDevices,
     pub::kTroubleLinkToDifferentDevices, 4},
};

// False when there was no memory for the troubleshooting item.
bool Announce(const MiscablingAlarm& alarm, pub::TroubleAction action, const lcm::PortName& port,
              const lcm::PortName& peer) {
  const bool raise = action == pub::kTroubleRaise;
  pub::UserLog(raise ? pub::kAlarmRaise : pub::kAlarmClear, pub::kAlarmStackPortLinkError, "[%s][%s][%lu]", port.Text,
               peer.Text, raise ? alarm.RaiseReason : alarm.RaiseReason + 1);

  const pub::Trouble item{port.Text, alarm.Item, action};
  if (alarm.Kind == lcm::Miscabling::kLoop) {
    return pub::WriteTrouble(
        kModuleLcm, item,
        "Stack-Port link invalid: The member port(s) of Stack-Port is connected to the local device. (PortName = %s, PeerPortName = %s)",
        port.Text, peer.Text);
  }
  if (alarm.Kind == lcm::Miscabling::kDifferentStackPorts) {
    return pub::WriteTrouble(
        kModuleLcm, item,
        "Stack-Port link invalid: The member ports of Stack-Port are connected to different Stack-Ports of the same device. (PortName = %s, PeerPortName = %s)\r\n",
        port.Text, peer.Text);
  }
  return pub::WriteTrouble(
      kModuleLcm, item,
      "Stack-Port link invalid: The member ports of Stack-Port are connected to different devices. (PortName = %s, PeerPortName = %s)\r\n",
      port.Text, peer.Text);
}

// True when the flag was set.
bool Lower(STK_LCM_MEMPORT_S& member, u32& flag) {
  if (flag != 1) return false;
  flag = 0;
  member.AlarmCount = 0;
  return true;
}

void SetPending(STK_LCM_MEMPORT_S& member, lcm::PendingAlarm action) {
  if (member.DownAlarmPending != action || action == lcm::kNoAlarmPending) member.DownAlarmDelayCnt = 0;
  member.DownAlarmPending = action;
}

STK_ERRCODE SetDownAlarm(STK_LCM_MEMPORT_S& member, u32 stack_id, bool raise) {
  const lcm::PortName name = lcm::MemberPortName(member.PanelPort, stack_id);
  pub::UserLog(raise ? pub::kAlarmRaise : pub::kAlarmClear, pub::kAlarmStackMemberPortProtocol, "[%s]", name.Text);
  member.DownAlarm = raise;
  SetPending(member, lcm::kNoAlarmPending);

  const pub::Trouble item{name.Text, pub::kTroubleMemberPortProtocolDown,
                          raise ? pub::kTroubleRaise : pub::kTroubleClear};
  const bool written = pub::WriteTrouble(
      kModuleLcm, item,
      "The physical status of the stack member port is up, but the protocol status is down.(StackLocalIfName=%s)",
      name.Text);
  return written ? kOk : kNoMemoryForItem;
}

STK_ERRCODE Evaluate(STK_LCM_MEMPORT_S& member, u32 stack_id, u32 event) {
  const bool faulty = member.LinkState == lcm::kPortUp && member.ProState == lcm::kPortDown;
  const bool sound = member.ProState == lcm::kPortUp || member.LinkState == lcm::kPortDown;
  const bool raised = member.DownAlarm == 1;
  const bool due = faulty ? !raised || event == lcm::kAlarmReassert : sound && raised;

  if (!due) {
    SetPending(member, lcm::kNoAlarmPending);
  } else if (event == lcm::kAlarmEvaluateLater) {
    SetPending(member, faulty ? lcm::kRaisePending : lcm::kClearPending);
  } else {
    return SetDownAlarm(member, stack_id, faulty);
  }
  return kOk;
}

}  // namespace

STK_ERRCODE lcm::RaiseMiscabling(Miscabling kind, const PortName& port, const PortName& peer) {
  return Announce(kAlarms[static_cast<u32>(kind)], pub::kTroubleRaise, port, peer) ? kOk : kLcmNullArgument;
}

STK_ERRCODE STK_LCM_AlarmResume(STK_LCM_MEMPORT_S* member, STK_PANEL_PORT peer_port, u32 peer_stack_id) {
  if (member == nullptr) return kFailed;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const lcm::PortName name =
      local != nullptr ? lcm::MemberPortName(member->PanelPort, local->StackId) : lcm::PortName{};
  const lcm::PortName peer = lcm::MemberPortName(peer_port, peer_stack_id);

  STK_ERRCODE rc = kOk;
  for (u32 left = CountOf(kAlarms); left > 0; --left) {
    const MiscablingAlarm& alarm = kAlarms[left - 1];
    if (Lower(*member, member->*alarm.Flag) && !Announce(alarm, pub::kTroubleClear, name, peer)) rc = kLcmNullArgument;
  }
  Lower(*member, member->LinkCheckFlag);
  Lower(*member, member->DifDevType);
  return rc;
}

STK_ERRCODE STK_LCM_AlarmActiveTime() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (u32 stack_port : StackPortIds()) {
    for (STK_LCM_MEMPORT_S& member : lcm::Members(local->Port(stack_port))) {
      const lcm::PortName name = lcm::MemberPortName(member.PanelPort, local->StackId);
      const lcm::PortName peer = lcm::MemberPortName(member.PeerPort, member.PeerStackID);
      STK_LCM_StackMemPortDownAlarm(&member, local->StackId, lcm::kAlarmReassert);
      for (const MiscablingAlarm& alarm : kAlarms) {
        if (member.*alarm.Flag != 1) continue;
        member.CheckRet = alarm.CheckResult;
        if (!Announce(alarm, pub::kTroubleRaise, name, peer)) return kLcmNullArgument;
      }
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_StackMemPortDownAlarm(STK_LCM_MEMPORT_S* member, u32 stack_id, u32 event) {
  if (member == nullptr) return kLcmNullArgument;
  const STK_PRO_SWITCH_INFO_S* self = pro::LocalRecord();
  if (self == nullptr) return kFailed;
  if (self->State != STK_STATE_RUNNING) return kOk;

  switch (event) {
    case lcm::kAlarmRaiseLater:
      if (member->DownAlarm == 0) SetPending(*member, lcm::kRaisePending);
      return kOk;
    case lcm::kAlarmClearLater:
      if (member->DownAlarm == 1) SetPending(*member, lcm::kClearPending);
      return kOk;
    case lcm::kAlarmEvaluateLater:
    case lcm::kAlarmReassert:
    case lcm::kAlarmEvaluateNow:
      return Evaluate(*member, stack_id, event);
    default:
      return kOk;
  }
}

STK_ERRCODE STK_LCM_PortDownAlarmDelayProc(STK_LCM_MEMPORT_S* member) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (member == nullptr) return kLcmNullArgument;

  if (member->DownAlarmPending != lcm::kNoAlarmPending && ++member->DownAlarmDelayCnt > kDelayChecks) {
    STK_LCM_StackMemPortDownAlarm(member, local->StackId, lcm::kAlarmEvaluateNow);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_StackMemPortDownAlarmResume(STK_LCM_MEMPORT_S* member, u32 stack_id) {
  if (member == nullptr) return kLcmNullArgument;
  const STK_PRO_SWITCH_INFO_S* self = pro::LocalRecord();
  if (self == nullptr) return kFailed;
  if (self->State != STK_STATE_RUNNING || member->DownAlarm != 1) return kOk;
  return SetDownAlarm(*member, stack_id, false);
}

STK_ERRCODE STK_LCM_GetSipPortName(const STK_LCM_MEMPORT_S* /*member*/, char* /*local_name*/, char* /*peer_name*/) {
  return kOk;
}

}  // namespace swarm
