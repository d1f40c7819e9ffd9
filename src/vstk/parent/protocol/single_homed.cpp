#include "vstk/parent/protocol/single_homed.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/mng/user_log.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/single_homed_report.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {

namespace {

// In seconds of a record's count.
constexpr u16 kFirstJudgement = 100;
constexpr u16 kRepeatPeriod = 60;

struct Homing {
  u32 Type = 0;
  u32 Parent[vstk::kMaxParents] = {};

  bool IsOnly(u32 stack_id) const { return Type == parent::kLeafSingleHomed && Parent[0] == stack_id; }
};

Homing HomingOf(u32 slot) {
  Homing homing;
  VSTK_PRTOPO_PUB_GetRMTopoType(slot, &homing.Type, homing.Parent);
  return homing;
}

bool IsRaisedBy(const VSTK_PRPRO_LC_INFO_S& leaf, u32 stack_id) {
  return leaf.IsLeafSingleLink == 1 && leaf.Spine == stack_id;
}

void LogAlarm(u32 type) {
  log::Debug("[INFO]       : Write alarm log ,the logid is %x, the alarm type is %d\r\n", pub::kAlarmLeafSingleHomed,
             type);
}

// This and the next are false when there is no memory for the report.
bool RaiseIfSingleHomed(VSTK_PRPRO_LC_INFO_S& leaf, u32 stack_id) {
  if (!HomingOf(leaf.Slot).IsOnly(stack_id)) return true;
  leaf.IsLeafSingleLink = 1;
  leaf.Spine = stack_id;
  LogAlarm(pub::kAlarmRaise);
  return parent::ReportSingleHomed(kModuleVstkPro, stack_id, leaf.Slot);
}

bool Clear(VSTK_PRPRO_LC_INFO_S& leaf) {
  LogAlarm(pub::kAlarmClear);
  if (!parent::ReportSingleHomedCleared(kModuleVstkPro, leaf.Spine, leaf.Slot)) return false;
  leaf.IsLeafSingleLink = 0;
  return true;
}

bool CountSecond(VSTK_PRPRO_LC_INFO_S& leaf, u32 stack_id) {
  ++leaf.Count;
  if (leaf.Count == kFirstJudgement && vstk::IsLeafSlot(leaf.Slot)) return RaiseIfSingleHomed(leaf, stack_id);
  if (leaf.Count % kRepeatPeriod != 0 || !IsRaisedBy(leaf, stack_id)) return true;
  return parent::ReportSingleHomed(kModuleVstkPro, HomingOf(leaf.Slot).Parent[0], leaf.Slot);
}

// Calls `visit` with each leaf and the local stack ID, until it gives false.
STK_ERRCODE VisitLeaves(auto visit) {
  if (VSTK_PRPRO_GetLCInfoHead() == nullptr) return kProNullArgument;
  const u32 stack_id = STK_PRO_GetLocalStackID();
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  for (VSTK_PRPRO_LC_INFO_S& leaf : parent::Leaves()) {
    if (!visit(leaf, stack_id)) return kProNullArgument;
  }
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_SingleHomedAlarmActive() {
  if (!pub::IsLegalStackId(STK_PRO_GetLocalStackID())) return kFailed;
  return VisitLeaves(CountSecond);
}

STK_ERRCODE VSTK_PRPRO_SingleHomedEnableActive() { return VisitLeaves(RaiseIfSingleHomed); }

STK_ERRCODE VSTK_PRPRO_SingleHomedDisableResume() {
  return VisitLeaves(
      [](VSTK_PRPRO_LC_INFO_S& leaf, u32 stack_id) { return !IsRaisedBy(leaf, stack_id) || Clear(leaf); });
}

STK_ERRCODE VSTK_PRPRO_SingleHomedAlarmResumeRemote(u32 slot) {
  return VisitLeaves([slot](VSTK_PRPRO_LC_INFO_S& leaf, u32 stack_id) {
    const bool single_homed = HomingOf(leaf.Slot).Type == parent::kLeafSingleHomed;
    return leaf.Slot != slot || !IsRaisedBy(leaf, stack_id) || single_homed || Clear(leaf);
  });
}

}  // namespace swarm
