/*
 * Formats this member's upgrade state and its upgrade report as text tables, for a diagnose buffer
 * or for the debug log. The entry points at the end pick the destination by how they build the
 * Printer, then hand it down through PrintRecord or PrintReport to the section functions. These
 * read the shared g_stUpgradeInfo and the group, resend and report lists in place and change none
 * of them.
 */
#include "upg/dump.h"

#include "base/dump_printer.h"
#include "base/log.h"
#include "upg/groups/groups.h"
#include "upg/report/report.h"
#include "upg/report/report_time.h"

namespace swarm {
namespace {

constexpr u32 kFieldsWidth = 50;

using Printer = log::DumpPrinter;

// The label is padded to 19 characters and the value right-aligned in 10, so "FsmState:" with 3
// gives a line of 29 characters. A label over 19 would push its value out of the column.
void Field(const Printer& out, const char* label, u32 value) { out("%-19s%10d\r\n", label, value); }

// The rows of the lists do not go to the debug log.
template <typename... Args>
void Row(const Printer& out, log::Format<Args...> text, const Args&... args) {
  // The call names operator() because explicit template arguments cannot be given in the out(...)
  // form; they hold the call to the types that text was built for.
  if (!out.IsLog()) out.operator()<Args...>(text, args...);
}

// Empty for a time that is not set.
struct TimeText {
  // Text is zeroed before this body runs, so it stays an empty string if the call writes nothing.
  explicit TimeText(const STK_UPG_TIME_S& time) { STK_UPG_GetTimerStrByTime(Text, &time); }
  char Text[upg::kTimeTextSize] = {};
};

void PrintBase(const Printer& out, const STK_UPG_INFO_S& info) {
  out("A. Local base information:\r\n");
  out.Rule(kFieldsWidth);
  Field(out, "FsmState:", info.FsmState);
  Field(out, "UpgradeRole:", info.UpgradeRole);
  Field(out, "UpgradeRslt:", info.UpgradeRslt);
  Field(out, "RecvProPakct:", info.RecvProPakct);
  Field(out, "UpgradeState:", info.UpgradeState);
  Field(out, "MyGroupID:", info.MyGroupID);
  Field(out, "MstGrpDownPort:", info.MstGrpDownPort);
  Field(out, "StdGrpUpPort:", info.StdGrpUpPort);
  Field(out, "BatchGroupOver:", info.BatchGroupOver);
  Field(out, "CfgRestore:", info.CfgRestore);
  Field(out, "OnlineState:", info.OnlineState);
  Field(out, "PeerOnlineState:", info.PeerOnlineState);
  Field(out, "SetDADErrorDown:", info.SetDADErrorDown);
  Field(out, "DADIsErrordown:", info.DADIsErrordown);
  Field(out, "UpgradeReboot:", info.UpgradeReboot);
  Field(out, "BatchBackupOver:", info.BatchBackupOver);
  Field(out, "RealSeqNum:", info.RealSeqNum);
  Field(out, "RealBackupOver:", info.RealBackupOver);
  Field(out, "SeqNum:", info.SeqNum);
  // One Mac argument feeds all six %02x conversions. The label is padded by hand to the 19
  // characters that Field uses.
  out("OldMasterMac:      %02x:%02x:%02x:%02x:%02x:%02x\r\n", info.OldMasterMac);
  out("OldStandbyMac:     %02x:%02x:%02x:%02x:%02x:%02x\r\n", info.OldStandbyMac);
}

void PrintTimers(const Printer& out, const STK_UPG_TIMER_INFO_S& timers) {
  out.Header("B. Local timer information:", kFieldsWidth);
  Field(out, "ConfigTimerCnt:", timers.ConfigTimerCnt);
  Field(out, "StandbyTimerCnt:", timers.StandbyTimerCnt);
  Field(out, "StandbyTimerOut:", timers.StandbyTimerOut);
  Field(out, "StandbyTimer:", timers.StandbyTimer);
  Field(out, "LeafGrpTimerCnt:", timers.LeafGrpTimerCnt);
  Field(out, "LeafGrpTimerOut:", timers.LeafGrpTimerOut);
  Field(out, "LeafGrpTimer:", timers.LeafGrpTimer);
  Field(out, "MasterGrpTimeCnt:", timers.MasterGrpTimeCnt);
  Field(out, "MasterGrpTimerOut:", timers.MasterGrpTimerOut);
  Field(out, "MasterGrpTimer:", timers.MasterGrpTimer);
  out.Rule(kFieldsWidth);
}

void PrintGroups(const Printer& out) {
  constexpr u32 kWidth = 77;
  out("C. Local group information:\r\n");
  out.Header("StackID MacAddr           GroupID CfgRestore OnlineState DownPort OpenPort", kWidth);
  for (const auto& node : upg::GroupNodes()) {
    // The columns and their spaces add up to 72 characters, which fits the rule of 77; a wider
    // column needs kWidth checked again.
    Row(out, "%5d %02x:%02x:%02x:%02x:%02x:%02x %7d %10d %11d %8d %8d\r\n", node.StackID, node.Mac, node.GroupID,
        node.CfgRestore, node.OnlineState, node.DownPort, node.OpenPort);
  }
  out.Rule(kWidth);
}

void PrintResendLists(const Printer& out) {
  constexpr u32 kGroupWidth = 33;
  constexpr u32 kLeafWidth = 15;
  out("D. Resend list information:\r\n");
  out.Header("StackID MacAddr           GroupID", kGroupWidth);
  for (const auto& node : upg::GroupResendNodes()) {
    Row(out, "%5d %02x:%02x:%02x:%02x:%02x:%02x %7d\r\n", node.StackID, node.Mac, node.GroupID);
  }
  out.Rule(kGroupWidth);
  out.Header("StackID GroupID", kLeafWidth);
  // The slot number goes under the StackID heading, and two columns of 7 with a space make the 15
  // of kLeafWidth.
  for (const auto& node : upg::LeafResendNodes()) Row(out, "%7d %7d\r\n", node.SlotID, node.Info.GroupID);
  out.Rule(kLeafWidth);
}

// The letters A to D are fixed text in the section functions, so the calls must keep this order.
void PrintRecord(const Printer& out) {
  out.Title("**************************** Upgrade Local Information *************************");
  PrintBase(out, g_stUpgradeInfo);
  PrintTimers(out, g_stUpgradeInfo);
  PrintGroups(out);
  PrintResendLists(out);
}

void PrintReport(const Printer& out) {
  constexpr u32 kMembersWidth = 63;
  const STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  out.Title("**************************** Upgrade Report Information ************************");
  out("A. Report base information:\r\n");
  out.Rule(kFieldsWidth);
  Field(out, "IsLTfUpgrade:", report.IsLTfUpgrade);
  Field(out, "Rolltime:", report.Rolltime);
  Field(out, "UpgradeRslt:", report.UpgradeRslt);
  Field(out, "OldMasterID:", report.OldMasterID);
  out("OldMasterMAC:      %02x:%02x:%02x:%02x:%02x:%02x\r\n", report.OldMasterMAC);
  Field(out, "OldStandByID:", report.OldStandByID);
  out("OldStandByMAC:     %02x:%02x:%02x:%02x:%02x:%02x\r\n", report.OldStandByMAC);
  out("BasePacket:        %s\r\n", report.BasePacket);
  out("UpgradePackeage:   %s\r\n", report.UpgradePackeage);
  // The temporary TimeText lives until the end of the statement, long enough for the call to read
  // Text. An unset time prints as 19 blanks, which keeps the column.
  out("StartTime:         %19s\r\n", TimeText(report.StartTime).Text);
  out("EndTime:           %19s\r\n", TimeText(report.EndTime).Text);
  out.Rule(kFieldsWidth);

  out("B. Report Member information:\r\n");
  out.Header("StackID GroupID Status StartTime           EndTime             ", kMembersWidth);
  for (const auto& [member, next] : upg::ReportNodes()) {
    // Both times are formatted even when the output is the log, since the arguments are evaluated
    // before Row decides to drop the line.
    Row(out, "%7d %7d %6d %19s %19s\r\n", member.StackID, member.GroupID, member.Status,
        TimeText(member.StartTime).Text, TimeText(member.EndTime).Text);
  }
  out.Rule(kMembersWidth);
}

}  // namespace

// A null buffer is no error: nothing is written and the result is still kOk, so kOk alone does not
// show that there is text.
STK_ERRCODE STK_UPG_LocalInformation(char* text) {
  if (text != nullptr) PrintRecord(Printer(text));
  return kOk;
}

STK_ERRCODE STK_UPG_ReportInformation(char* text) {
  if (text != nullptr) PrintReport(Printer(text));
  return kOk;
}

// A Printer built without a buffer is the log form that Row tests for, so a list heading with no
// rows under it here does not mean that the list is empty.
void STK_UPG_GetLocalInformation() { PrintRecord(Printer()); }

void STK_UPG_GetReportInformation() { PrintReport(Printer()); }

}  // namespace swarm
