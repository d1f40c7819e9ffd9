#include "upg/mng/queries.h"

#include <cstring>

#include "pro/thread_message.h"
#include "upg/chassis/board_table.h"
#include "upg/mng/notify.h"
#include "upg/report/report.h"

namespace swarm {
namespace {

// Sends an answer whose body is `Fields`, which `fill` writes, and `trailing` bytes more.
template <typename Fields, typename Fill>
STK_ERRCODE Answer(upg::ManagementNotice type, const pub::RequestContext& context, u32 trailing, Fill fill) {
  const pub::TypedMngMessage<Fields> answer(kModulePro, type, sizeof(Fields) + trailing, &context);
  if (!answer) return kProCallFailed;
  fill(*answer);
  return answer.Send() == kOk ? kOk : kFailed;
}

template <typename Entry, typename Fields>
Entry* EntriesAfter(Fields& fields) {
  return static_cast<Entry*>(static_cast<void*>(&fields + 1));
}

// Each text is written only when the one before it was.
upg::TimeTexts TextsOf(const STK_UPG_TIME_S& start, const STK_UPG_TIME_S& end) {
  upg::TimeTexts texts{};
  if (STK_UPG_GetTimerStrByTime(texts.Start, &start) == kOk && STK_UPG_GetTimerStrByTime(texts.End, &end) == kOk) {
    STK_UPG_GetDuringTimeStr(&start, &end, texts.Duration);
  }
  return texts;
}

u32 StatusOf(u32 stack_id) {
  const STK_UPG_MEMBER_REPORT_S* member = STK_UPG_GetReportByStackID(stack_id);
  return member != nullptr ? member->Status.Get() : 0;
}

u32 ConfiguredMinutes() { return g_stUpgradeInfo.ConfigTimerCnt / upg::kSecondsPerMinute; }

void DescribeStatus(upg::StatusAnswer& status) {
  const STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  status.UpgradeRslt = report.UpgradeRslt;
  status.IsLTfUpgrade = report.IsLTfUpgrade;
  status.OldMasterID = report.OldMasterID;
  status.OldMasterStatus = StatusOf(report.OldMasterID);
  status.OldStandByID = report.OldStandByID;
  status.OldStandByStatus = StatusOf(report.OldStandByID);
  status.RollMinutes = report.Rolltime / upg::kSecondsPerMinute;
  status.FsmState = report.ReportFsmState;
  std::memcpy(status.BasePacket, report.BasePacket, sizeof(status.BasePacket));
  std::memcpy(status.UpgradePackeage, report.UpgradePackeage, sizeof(status.UpgradePackeage));
  status.Times = TextsOf(report.StartTime, report.EndTime);
  status.ConfiguredRollMinutes = ConfiguredMinutes();
}

void DescribeReports(upg::ReportsAnswer& answer) {
  const STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  answer.Chassis1Role = report.Chassis1Role;
  answer.Chassis2Role = report.Chassis2Role;
  answer.Chassis1 = upg::FirstChassisBoards();
  answer.Chassis2 = upg::SecondChassisBoards();
  answer.Chassis1DeviceType = report.Chassis1DeviceType;
  answer.Chassis2DeviceType = report.Chassis2DeviceType;
  auto* entries = EntriesAfter<upg::ReportEntry>(answer);
  for (const auto& [member, next] : upg::ReportNodes()) {
    entries[answer.Count++] = {member.StackID, member.GroupID, member.Status,
                               TextsOf(member.StartTime, member.EndTime)};
  }
}

}  // namespace

STK_ERRCODE STK_UPG_RecvQueryUpgGroup(void* message, u32 length) {
  constexpr u32 kEveryMember = 0;
  const auto* query = pro::CheckedBody<upg::GroupQuery>(message, length, "RecvQueryUpgGroup");
  if (query == nullptr) return kProNullArgument;
  if (!pub::CheckContext(query->Context)) return kProBadLength;
  const u32 wanted = query->Wanted.MemberID;
  const auto is_wanted = [wanted](const STK_UPG_GROUP_NODE_S& node) {
    return wanted == kEveryMember || node.StackID == wanted;
  };
  u32 matches = 0;
  for (const auto& node : upg::GroupNodes()) matches += is_wanted(node);
  return Answer<be32>(upg::kNoticeGroupAnswer, query->Context, matches * sizeof(upg::GroupEntry), [&](be32& count) {
    auto* entries = EntriesAfter<upg::GroupEntry>(count);
    for (const auto& node : upg::GroupNodes()) {
      if (is_wanted(node)) entries[count++] = {node.GroupID, node.StackID, node.CfgRestore};
    }
  });
}

STK_ERRCODE STK_UPG_RecvQueryUpgStatus(void* message, u32 length) {
  const auto* query = pro::CheckedBody<upg::StatusQuery>(message, length, "RecvQueryUpgStatus");
  if (query == nullptr) return kProNullArgument;
  if (!pub::CheckContext(query->Context)) return kProBadLength;
  return Answer<upg::StatusAnswer>(upg::kNoticeStatusAnswer, query->Context, 0, DescribeStatus);
}

STK_ERRCODE STK_UPG_RecvQueryUpgMemReport(void* message, u32 length) {
  const auto* context = pro::CheckedBody<pub::RequestContext>(message, length, "RecvQueryUpgMemReport");
  if (context == nullptr) return kProNullArgument;
  if (!pub::CheckContext(*context)) return kProBadLength;
  STK_UPG_ReadAllBoardInfo();
  const u32 entries_size = upg::CountNodes(upg::ReportNodes()) * sizeof(upg::ReportEntry);
  return Answer<upg::ReportsAnswer>(upg::kNoticeReportsAnswer, *context, entries_size, DescribeReports);
}

STK_ERRCODE STK_UPG_RecvQueryUpgRollbackTimer(void* message, u32 length) {
  const auto* context = pro::CheckedBody<pub::RequestContext>(message, length, "RecvQueryUpgRollbackTimer");
  if (context == nullptr) return kProNullArgument;
  if (!pub::CheckContext(*context)) return kProBadLength;
  return Answer<be32>(upg::kNoticeRollbackTimeAnswer, *context, 0,
                      [](be32& minutes) { minutes = ConfiguredMinutes(); });
}

}  // namespace swarm
