/*
 * Keeps the report of one upgrade in g_stUpgradeInfo: one block for the whole upgrade and a linked
 * list with one entry per StackID. A start fills both from the roles of the two sides, and a
 * reboot in the middle rebuilds them from the local record, the upgrade record and the
 * environment. Members are then started and ended one by one, and the end of the upgrade marks
 * those left unfinished as failed. The report file's code copies the entries out from here and
 * puts them back through STK_UPG_AddReportNode.
 */
#include "upg/report/report.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/text.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/user_log.h"
#include "pub/os/environment.h"
#include "upg/node_list.h"
#include "upg/report/report_file.h"
#include "upg/report/report_time.h"
#include "upg/stored/persistence.h"

namespace swarm {
namespace {

using pub::Env;

// The results below this range, none, running and success, have no failure text.
constexpr Numbers kFailures(upg::kResultStandbyTimeout, upg::kResultPreloadFailed);
constexpr char kFailureTexts[][100] = {
    "Upgrade on the original standby device timed out",
    "Upgrade on the original master device timed out",
    "Upgrade software invalid",
    "Upgrade on the original master device timed out or new devices joined the stack",
    "Upgrade on the original master device joined the stack timed out",
    "Upgrade on the original master device joined the stack failed",
    "Upgrade on the original standby group device timed out",
    "Upgrade on the original master device state is invalid",
    "Unknown exception",
    "Upgrade on the original master fail to preload",
};
// This proves only the number of texts, 12 - 3 + 1 = 10. Their order must follow upg::Result by
// hand, because the result is the index.
static_assert(CountOf(kFailureTexts) == upg::kResultPreloadFailed - upg::kResultStandbyTimeout + 1);

// The ID is captured by value because the parameter is gone by the time the search runs the
// predicate.
auto OfMember(u32 stack_id) {
  return [stack_id](const STK_UPG_REPORT_NODE_S& node) { return node.Report.StackID == stack_id; };
}

void AddGroupMembers() {
  for (const auto& node : upg::GroupNodes()) upg::AddMemberReport(node.StackID, node.GroupID, upg::kStatusWaiting);
}

void Start(STK_UPG_MEMBER_REPORT_S& member, const STK_UPG_TIME_S& time) {
  member.Status = upg::kStatusUpgrading;
  member.StartTime = time;
  log::Debug("[UPG]        : Start report member %d success.\r\n", member.StackID);
}

// The local record gives this member's own side and the upgrade record gives the peer's. On a
// member that is neither old master nor old standby, the IDs and MACs stay as the caller cleared
// them.
void RecallBothSides(STK_UPG_REPORT_S& report, const STK_PRO_SWITCH_INFO_S& local) {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (upg::IsOldStandby()) {
    report.OldStandByID = local.StackId;
    report.OldStandByMAC = local.Mac;
    report.OldMasterID = info.PeerMemberID;
    report.OldMasterMAC = info.OldMasterMac;
  } else if (upg::IsOldMaster()) {
    report.OldMasterID = local.StackId;
    report.OldMasterMAC = local.Mac;
    report.OldStandByID = info.PeerMemberID;
    report.OldStandByMAC = info.OldStandbyMac;
  }
  // With groups the entries come from AddGroupMembers, so the caller must set IsLTfUpgrade before
  // this call.
  if (report.IsLTfUpgrade != 0) return;
  upg::AddMemberReport(local.StackId, upg::kNoGroup, upg::kStatusUpgrading);
  if (pub::IsLegalStackId(info.PeerMemberID)) {
    // The old standby's half comes first: seen from there the old master still waits, while an old
    // master enters its peer as finished.
    upg::AddMemberReport(info.PeerMemberID, upg::kNoGroup,
                         upg::IsOldStandby() ? upg::kStatusWaiting : upg::kStatusFinished);
  }
}

void RecallPackages(STK_UPG_REPORT_S& report) {
  if (const pub::EnvValue base = pub::ReadEnv(Env::kMemory, upg::kKeyBasePackage)) {
    CopyText(report.BasePacket, base.Text);
    log::Debug("[UPG]        : Get last_fastupgradefile from env succes, Filename is:%s\r\n", base.Text);
  }
  if (const pub::EnvValue next = pub::ReadEnv(Env::kMemory, upg::kKeyUpgradePackage)) {
    CopyText(report.UpgradePackeage, next.Text);
    log::Debug("[UPG]        : Get next_fastupgradefile from env succes, Filename is:%s\r\n", next.Text);
  }
}

}  // namespace

STK_ERRCODE STK_UPG_ClearLocalReportInfo() {
  upg::DeleteAllNodes(g_stUpgradeInfo.ReportList);
  g_stUpgradeInfo.Report = {};
  return kOk;
}

// The pointer leads into the list, so callers change the entry in place. It must not be kept
// across STK_UPG_ClearLocalReportInfo, which deletes the nodes.
STK_UPG_MEMBER_REPORT_S* STK_UPG_GetReportByStackID(u32 stack_id) {
  STK_UPG_REPORT_NODE_S* node = upg::FindNode(g_stUpgradeInfo.ReportList, OfMember(stack_id));
  return node != nullptr ? &node->Report : nullptr;
}

STK_ERRCODE STK_UPG_AddReportNode(const STK_UPG_MEMBER_REPORT_S* report) {
  if (report == nullptr) return kAdpNullArgument;
  // Without this check a second add would set a member that is already upgrading or finished back
  // to the status of the new report. The caller gets kOk for a duplicate too.
  if (STK_UPG_GetReportByStackID(report->StackID) != nullptr) return kOk;
  return upg::PutNode(g_stUpgradeInfo.ReportList, OfMember(report->StackID), {*report, nullptr});
}

STK_ERRCODE STK_UPG_StartUpgReport() {
  // The old report goes first, so when the roles cannot be read an empty report is left and not
  // that of an earlier upgrade.
  STK_UPG_ClearLocalReportInfo();
  g_stUpgradeInfo.BoardState = {};
  upg::RolesAtStart roles{};
  if (!upg::ReadRolesAtStart(roles)) return kFailed;
  STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  report.OldMasterID = roles.MasterId;
  report.OldMasterMAC = roles.MasterMac;
  report.OldStandByID = roles.StandbyId;
  report.OldStandByMAC = roles.StandbyMac;
  if (vstk::IsFabricEnabled()) {
    report.IsLTfUpgrade = 1;
    // The group list must be filled before this, since it is the only source of entries in a
    // fabric.
    AddGroupMembers();
  } else {
    upg::AddMemberReport(report.OldMasterID, upg::kNoGroup, upg::kStatusWaiting);
    upg::AddMemberReport(report.OldStandByID, upg::kNoGroup, upg::kStatusWaiting);
  }
  report.Rolltime = g_stUpgradeInfo.ConfigTimerCnt;
  report.StartTime = upg::Now();
  // The old standby upgrades first, so its entry starts together with the upgrade. In a fabric it
  // has one only if a group lists its ID.
  if (auto* standby = STK_UPG_GetReportByStackID(report.OldStandByID)) Start(*standby, report.StartTime);

  // STK_UPG_ReportInfoInit reads this number back to restore the start time. A time that cannot be
  // turned into seconds is not stored, and the start still succeeds.
  u32 seconds = 0;
  if (!upg::SecondsOf(report.StartTime, seconds)) return kOk;
  return pub::WriteEnvNumber(Env::kMemory, upg::kKeyStartTime, seconds) == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_UPG_ReportInfoInit() {
  constexpr u32 kStartTextSize = 50;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  report = {};
  // FailWith replaces only a running result, so without this a later failure would leave no reason
  // in the report.
  report.UpgradeRslt = upg::kResultRunning;
  // An old master that restarted out of turn is still in its old standbys' half, at every start until it ends.
  report.ReportFsmState = upg::RestartedInStandbyHalf() ? upg::StateBeforeRestart() : u32{g_stUpgradeInfo.FsmState};
  AddGroupMembers();
  report.IsLTfUpgrade = g_stUpgradeInfo.GroupList != nullptr;
  RecallBothSides(report, *local);
  report.Rolltime = g_stUpgradeInfo.ConfigTimerCnt;
  RecallPackages(report);

  // A start of 0 counts as not stored, and the statuses and times entered above then stay.
  if (const u32 start = pub::ReadEnv(Env::kMemory, upg::kKeyStartTime, kStartTextSize).Number(); start != 0) {
    report.StartTime = upg::TimeFromSeconds(start);
    STK_UPG_MEMBER_REPORT_S* standby = STK_UPG_GetReportByStackID(report.OldStandByID);
    if (standby == nullptr) return kFailed;
    standby->Status = upg::kStatusUpgrading;
    standby->StartTime = report.StartTime;
  }
  STK_UPG_WriteReportToLog();
  return kOk;
}

STK_ERRCODE STK_UPG_StartReportByGroup(u32 group_id) {
  for (auto& [member, next] : upg::ReportNodes()) {
    // Each leaf takes its own time. Members of the group outside the leaf slots are passed over,
    // and a group without entries still gives kOk.
    if (member.GroupID == group_id && vstk::IsLeafSlot(member.StackID)) Start(member, upg::Now());
  }
  return kOk;
}

STK_ERRCODE STK_UPG_StartReportByID(u32 stack_id) {
  if (auto* member = STK_UPG_GetReportByStackID(stack_id)) Start(*member, upg::Now());
  return kOk;
}

STK_ERRCODE STK_UPG_EndReportByID(u32 stack_id) {
  STK_UPG_MEMBER_REPORT_S* member = STK_UPG_GetReportByStackID(stack_id);
  // The first end counts: a repeated call keeps the earlier EndTime.
  if (member == nullptr || member->Status == upg::kStatusFinished) return kOk;
  member->Status = upg::kStatusFinished;
  member->EndTime = upg::Now();
  log::Debug("[UPG]        : End report member %d success.\r\n", stack_id);
  return kOk;
}

STK_ERRCODE STK_UPG_EndUpgReport() {
  if (!pro::IsMaster()) return kOk;
  g_stUpgradeInfo.Report.EndTime = upg::Now();
  // The result must be set before this call. Any value but success, even one still running, fails
  // the members that have not finished.
  if (g_stUpgradeInfo.Report.UpgradeRslt == upg::kResultSuccess) return kOk;
  for (auto& [member, next] : upg::ReportNodes()) {
    if (member.Status == upg::kStatusFinished) continue;
    member.Status = upg::kStatusFailed;
    log::Debug("[UPG]        : Set report member %d upgrade failed.\r\n", member.StackID);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_FailReasonReport() {
  if (const u32 result = g_stUpgradeInfo.Report.UpgradeRslt; kFailures.Contains(result)) {
    // Result 4 takes text 4 - 3 = 1, the timeout of the original master device.
    pub::UserLog(pub::kUserLog, pub::kLogFastUpgradeError, "[%s]", kFailureTexts[result - upg::kResultStandbyTimeout]);
  }
  return kOk;
}

void upg::AddMemberReport(u32 stack_id, u32 group_id, MemberStatus status) {
  const STK_UPG_MEMBER_REPORT_S report{stack_id, group_id, status, {}, {}, {}};
  STK_UPG_AddReportNode(&report);
}

bool upg::IsOfSameUpgrade(const STK_UPG_REPORT_S& one, const STK_UPG_REPORT_S& other) {
  // An unset MAC matches nothing, so two empty reports do not pass for the same upgrade.
  return IsSet(one.OldMasterMAC) && one.OldMasterMAC == other.OldMasterMAC &&
         TextOf(one.UpgradePackeage) == TextOf(other.UpgradePackeage);
}

// Only the block is replaced. STK_UPG_RestoreReport adds the member entries itself, after this
// call.
void upg::AdoptReport(const STK_UPG_REPORT_S& report) {
  g_stUpgradeInfo.Report = report;
  Terminate(g_stUpgradeInfo.Report.BasePacket);
  Terminate(g_stUpgradeInfo.Report.UpgradePackeage);
}

u32 upg::CopyMemberReports(STK_UPG_MEMBER_REPORT_S (&members)[kMaxStoredReports]) {
  u32 count = 0;
  for (const auto& node : ReportNodes()) {
    // Entries past the 26th are left out. The count also sets the length of the written file: two
    // members make 640 + 2 * 116 = 872 bytes, and 26 make the full 3656.
    if (count < kMaxStoredReports) members[count++] = node.Report;
  }
  return count;
}

}  // namespace swarm
