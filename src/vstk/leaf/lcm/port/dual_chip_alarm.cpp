#include "vstk/leaf/lcm/port/dual_chip_alarm.h"

#include "adp/chip/chips.h"
#include "base/log.h"
#include "pub/mng/user_log.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

using leaf::kAlarmAllPorts;
using leaf::kAlarmPorts1And2;
using leaf::kAlarmPorts3And4;

constexpr u32 kWatchedPorts = 4;

// Counted in evaluations.
constexpr u32 kRaiseAfter = 60;
constexpr u32 kRepeatEvery = 300;
constexpr u32 kClearAfter = 10;

struct Alarm {
  u32 raise_reason;
  u32 clear_reason;
  const char* clearing_record_prefix;
  const char* text;
};

constexpr Alarm kAlarms[leaf::kUplinkAlarmCount] = {
    {0, 1, "[First Resume]",
     "In the dual-homing network, 10GE Port 1 and 10GE Port 2 on the dual-chip leaf switch are connected to a spine switch."},
    {2, 3, "[First Resume]",
     "In the dual-homing network, 10GE Port 3 and 10GE Port 4 on the dual-chip leaf switch are connected to a spine switch."},
    {4, 5, "[Alarm Resume]",
     "In the dual-homing network, 10GE Port 1 and 10GE Port 2 are connected to a spine switch;10GE Port 3 and 10GE Port 4 are connected to a spine switch."},
};

bool ShareParent(u32 first, u32 second) { return first == second && vstk::IsParentSlot(first); }

// At most one alarm holds at a time.
bool Holds(leaf::UplinkAlarm alarm, const u32* parents) {
  const bool first_pair = ShareParent(parents[0], parents[1]);
  const bool second_pair = ShareParent(parents[2], parents[3]);
  return first_pair == (alarm != kAlarmPorts3And4) && second_pair == (alarm != kAlarmPorts1And2);
}

void TellOperator(pub::UserLogType type, const leaf::LocalInfo& local, u32 reason) {
  pub::UserLog(type, pub::kAlarmChipSingleHomed, "[%u][%lu]", local.StackId, reason);
}

STK_ERRCODE RaiseStep(leaf::UplinkAlarm which, const u32* parents) {
  if (parents == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!Holds(which, parents)) return kOk;

  const Alarm& alarm = kAlarms[which];
  leaf::UplinkAlarmState& state = local->DualChipAlarm[which];
  if (state.First == 0 && state.Raised == 0) {
    state.RaiseCount = 0;
    state.First = 1;
    log::Debug("[INFO][LCM]  : [First]%s\r\n", alarm.text).NoticeRecord(log::kLcm).Debug(log::kInfo);
  }
  if (state.RaiseCount == kRaiseAfter && state.First == 1 && state.Raised == 0) {
    TellOperator(pub::kAlarmRaise, *local, alarm.raise_reason);
    state.Raised = 1;
    log::Debug("[INFO][LCM]  : [Alarm]%s\r\n", alarm.text);
  }
  if (state.RaiseCount % kRepeatEvery == 0 && state.First == 1 && state.Raised == 1) {
    TellOperator(pub::kAlarmRaise, *local, alarm.raise_reason);
  }
  state.ResumeCount = 0;
  state.ResumeFirst = 0;
  ++state.RaiseCount;
  return kOk;
}

STK_ERRCODE ResumeStep(leaf::UplinkAlarm which) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const Alarm& alarm = kAlarms[which];
  leaf::UplinkAlarmState& state = local->DualChipAlarm[which];
  if (state.ResumeFirst == 0 && state.First == 1 && state.Raised == 1) {
    state.ResumeCount = 0;
    state.ResumeFirst = 1;
    log::Debug("[INFO][LCM]  : [First Resume]%s\r\n", alarm.text);
    log::Notice(log::kLcm, "%s%s", alarm.clearing_record_prefix, alarm.text);
  }
  if (state.ResumeCount == kClearAfter && state.ResumeFirst == 1 && state.First == 1) {
    if (state.Raised == 1) {
      TellOperator(pub::kAlarmClear, *local, alarm.clear_reason);
      log::Debug("[INFO][LCM]  : [Alarm Resume]%s\r\n", alarm.text);
    }
    state.Raised = 0;
    state.First = 0;
    state.RaiseCount = 0;
  }
  ++state.ResumeCount;
  return kOk;
}

STK_ERRCODE ResumeUnlessHeld(leaf::UplinkAlarm which, const u32* parents) {
  if (parents == nullptr) return kLcmNullArgument;
  if (VSTK_RMLCM_GetLCMLocalInfo() == nullptr) return kFailed;
  return Holds(which, parents) ? kOk : ResumeStep(which);
}

enum class Cabling { kDualHomed, kLogicPortDown, kUnreadable };

Cabling ReadCabling(u32 (&parents)[kWatchedPorts]) {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return Cabling::kUnreadable;
  for (auto [logic_port, port] : leaf::LogicPorts(*local)) {
    if (port.ProState == leaf::kPortDown) return Cabling::kLogicPortDown;
    for (const leaf::Member& member : leaf::ProUpMembers(port)) {
      const u32 number = PanelPort(member.PanelPort).Number();
      if (!Numbers(1, kWatchedPorts).Contains(number)) return Cabling::kUnreadable;
      parents[number - 1] = member.PeerStackId;
    }
  }
  return Cabling::kDualHomed;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_DoubleChipsAlarm() {
  if (STK_GetChipCount() != vstk::kMaxChipUnits) return kOk;
  u32 parents[kWatchedPorts] = {};
  const Cabling cabling = ReadCabling(parents);
  if (cabling == Cabling::kUnreadable) return kFailed;
  if (cabling == Cabling::kLogicPortDown) return kOk;

  VSTK_RMLCM_DoubleChipsOneAndTwoAlarm(parents);
  VSTK_RMLCM_DoubleChipsThreeAndFourAlarm(parents);
  VSTK_RMLCM_DoubleChipsAllPortAlarm(parents);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DoubleChipsAlarmResume() {
  if (STK_GetChipCount() != vstk::kMaxChipUnits) return kOk;
  u32 parents[kWatchedPorts] = {};
  const Cabling cabling = ReadCabling(parents);
  if (cabling == Cabling::kUnreadable) return kFailed;

  if (cabling == Cabling::kLogicPortDown) {
    VSTK_RMLCM_OneAndTwoAlarmResume();
    VSTK_RMLCM_ThreeAndFourAlarmResume();
    VSTK_RMLCM_AllPortAlarmResume();
    return kOk;
  }
  VSTK_RMLCM_DoubleChipsOneAndTwoAlarmResume(parents);
  VSTK_RMLCM_DoubleChipsThreeAndFourAlarmResume(parents);
  VSTK_RMLCM_DoubleChipsAllPortAlarmResume(parents);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DoubleChipsOneAndTwoAlarm(const u32* parents) { return RaiseStep(kAlarmPorts1And2, parents); }
STK_ERRCODE VSTK_RMLCM_DoubleChipsThreeAndFourAlarm(const u32* parents) { return RaiseStep(kAlarmPorts3And4, parents); }
STK_ERRCODE VSTK_RMLCM_DoubleChipsAllPortAlarm(const u32* parents) { return RaiseStep(kAlarmAllPorts, parents); }

STK_ERRCODE VSTK_RMLCM_DoubleChipsOneAndTwoAlarmResume(const u32* parents) {
  return ResumeUnlessHeld(kAlarmPorts1And2, parents);
}

STK_ERRCODE VSTK_RMLCM_DoubleChipsThreeAndFourAlarmResume(const u32* parents) {
  return ResumeUnlessHeld(kAlarmPorts3And4, parents);
}

STK_ERRCODE VSTK_RMLCM_DoubleChipsAllPortAlarmResume(const u32* parents) {
  return ResumeUnlessHeld(kAlarmAllPorts, parents);
}

STK_ERRCODE VSTK_RMLCM_OneAndTwoAlarmResume() { return ResumeStep(kAlarmPorts1And2); }
STK_ERRCODE VSTK_RMLCM_ThreeAndFourAlarmResume() { return ResumeStep(kAlarmPorts3And4); }
STK_ERRCODE VSTK_RMLCM_AllPortAlarmResume() { return ResumeStep(kAlarmAllPorts); }

}  // namespace swarm
