#pragma once

#include "base/codes.h"
#include "base/ranges.h"
#include "upg/groups/groups.h"
#include "upg/state.h"

namespace swarm {

STK_API STK_ERRCODE STK_UPG_ClearLocalReportInfo();
STK_API STK_UPG_MEMBER_REPORT_S* STK_UPG_GetReportByStackID(u32 stack_id);
// A member that already has a report keeps it.
STK_API STK_ERRCODE STK_UPG_AddReportNode(const STK_UPG_MEMBER_REPORT_S* report);

STK_API STK_ERRCODE STK_UPG_StartUpgReport();
// Rebuilds the report after a reboot in the middle of an upgrade.
STK_API STK_ERRCODE STK_UPG_ReportInfoInit();
// Starts the reports of the group's leaves.
STK_API STK_ERRCODE STK_UPG_StartReportByGroup(u32 group_id);
STK_API STK_ERRCODE STK_UPG_StartReportByID(u32 stack_id);
STK_API STK_ERRCODE STK_UPG_EndReportByID(u32 stack_id);
STK_API STK_ERRCODE STK_UPG_EndUpgReport();
// Tells the operator why the upgrade failed, if it did.
STK_API STK_ERRCODE STK_UPG_FailReasonReport();

namespace upg {

inline auto ReportNodes() { return Linked(g_stUpgradeInfo.ReportList, &STK_UPG_REPORT_NODE_S::Next, kMaxListNodes); }

void AddMemberReport(u32 stack_id, u32 group_id, MemberStatus status);

// Takes over the block of a file or a packet, whose texts need not be terminated.
void AdoptReport(const STK_UPG_REPORT_S& report);

// Two reports of one upgrade name the same old master and the same package. Their start times are each member's own.
bool IsOfSameUpgrade(const STK_UPG_REPORT_S& one, const STK_UPG_REPORT_S& other);
// Copies the first member reports, as many as fit, and gives their number.
u32 CopyMemberReports(STK_UPG_MEMBER_REPORT_S (&members)[kMaxStoredReports]);

}  // namespace upg

}  // namespace swarm
