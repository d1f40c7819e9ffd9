/*
 * Writes a user log and then a troubleshooting record when a leaf becomes single-homed or stops
 * being so, with both public functions passing through one helper so that the two outputs carry
 * the same IDs.
 */
#include "vstk/parent/single_homed_report.h"

#include "base/format.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "vstk/parent/topology/queries.h"

namespace swarm::parent {

namespace {

constexpr u32 kTroubleLeafSingleHomed = 50;

bool Report(u32 module, pub::UserLogType type, u32 stack_id, u32 slot) {
  pub::UserLog(type, pub::kAlarmLeafSingleHomed, "[%u][%u][%u]", stack_id, slot, 0);
  const log::Text leaf("%u", slot);
  // Any type but kAlarmRaise is recorded as a clear. The returned bool comes from WriteTrouble
  // alone.
  const u32 action = type == pub::kAlarmRaise ? pub::kTroubleRaise : pub::kTroubleClear;
  return pub::WriteTrouble(
      module, {leaf.view(), kTroubleLeafSingleHomed, action, 1, 0, kLeafSingleHomed},
      "The leaf switch is only connected to one spine switch.(StackMemberId=%u, StackLeafMemberId=%u)", stack_id, slot);
}

}  // namespace

bool ReportSingleHomed(u32 module, u32 stack_id, u32 slot) { return Report(module, pub::kAlarmRaise, stack_id, slot); }

bool ReportSingleHomedCleared(u32 module, u32 stack_id, u32 slot) {
  return Report(module, pub::kAlarmClear, stack_id, slot);
}

}  // namespace swarm::parent
