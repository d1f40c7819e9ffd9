#include "upg/dump.h"

#include "base/log.h"
#include "upg/groups.h"
#include "upg/report.h"
#include "upg/report_time.h"

namespace swarm {
namespace {

constexpr u32 kFieldsWidth = 50;

// Writes into a diagnose answer or, without one, to the debug log, where the lists' rows are left out.
class Printer {
 public:
  explicit Printer(char* answer = nullptr) : answer_(answer) {}

  template <typename... Args>
  void Line(log::Format<Args...> text, const Args&... args) const {
    if (answer_ != nullptr) return log::Append<Args...>(answer_, text, args...);
    log::Untimed<Args...>(log::kDebugStream, text, args...);
  }

  template <typename... Args>
  void Row(log::Format<Args...> text, const Args&... args) const {
    if (answer_ != nullptr) log::Append<Args...>(answer_, text, args...);
  }

  void Field(const char* label, u32 value) const { Line("%-19s%10d\r\n", label, value); }

  void Rule(u32 width) const {
    constexpr std::string_view kDashes =
        "--------------------------------------------------------------------------------";
    Line("%s\r\n", kDashes.substr(0, width));
  }

  void Header(u32 width, const char* header) const {
    Rule(width);
    Line("%s\r\n", header);
    Rule(width);
  }

  void Title(const char* title) const {
    constexpr char kStars[] = "********************************************************************************";
    Line("%s\r\n", kStars);
    Line("%s\r\n", title);
    Line("%s\r\n", kStars);
  }

 private:
  char* answer_;
};

// Empty for a time that is not set.
struct TimeText {
  explicit TimeText(const STK_UPG_TIME_S& time) { STK_UPG_GetTimerStrByTime(Text, &time); }
  char Text[upg::kTimeTextSize] = {};
};

void PrintBase(const Printer& out, const STK_UPG_INFO_S& info) {
  out.Line("A. Local base information:\r\n");
  out.Rule(kFieldsWidth);
  out.Field("FsmState:", info.FsmState);
  out.Field("UpgradeRole:", info.UpgradeRole);
  out.Field("UpgradeRslt:", info.UpgradeRslt);
  out.Field("RecvProPakct:", info.RecvProPakct);
  out.Field("UpgradeState:", info.UpgradeState);
  out.Field("MyGroupID:", info.MyGroupID);
  out.Field("MstGrpDownPort:", info.MstGrpDownPort);
  out.Field("StdGrpUpPort:", info.StdGrpUpPort);
  out.Field("BatchGroupOver:", info.BatchGroupOver);
  out.Field("CfgRestore:", info.CfgRestore);
  out.Field("OnlineState:", info.OnlineState);
  out.Field("PeerOnlineState:", info.PeerOnlineState);
  out.Field("SetDADErrorDown:", info.SetDADErrorDown);
  out.Field("DADIsErrordown:", info.DADIsErrordown);
  out.Field("UpgradeReboot:", info.UpgradeReboot);
  out.Field("BatchBackupOver:", info.BatchBackupOver);
  out.Field("RealSeqNum:", info.RealSeqNum);
  out.Field("RealBackupOver:", info.RealBackupOver);
  out.Field("SeqNum:", info.SeqNum);
  out.Line("OldMasterMac:      %02x:%02x:%02x:%02x:%02x:%02x\r\n", info.OldMasterMac);
  out.Line("OldStandbyMac:     %02x:%02x:%02x:%02x:%02x:%02x\r\n", info.OldStandbyMac);
}

void PrintTimers(const Printer& out, const STK_UPG_TIMER_INFO_S& timers) {
  out.Header(kFieldsWidth, "B. Local timer information:");
  out.Field("ConfigTimerCnt:", timers.ConfigTimerCnt);
  out.Field("StandbyTimerCnt:", timers.StandbyTimerCnt);
  out.Field("StandbyTimerOut:", timers.StandbyTimerOut);
  out.Field("StandbyTimer:", timers.StandbyTimer);
  out.Field("LeafGrpTimerCnt:", timers.LeafGrpTimerCnt);
  out.Field("LeafGrpTimerOut:", timers.LeafGrpTimerOut);
  out.Field("LeafGrpTimer:", timers.LeafGrpTimer);
  out.Field("MasterGrpTimeCnt:", timers.MasterGrpTimeCnt);
  out.Field("MasterGrpTimerOut:", timers.MasterGrpTimerOut);
  out.Field("MasterGrpTimer:", timers.MasterGrpTimer);
  out.Rule(kFieldsWidth);
}

void PrintGroups(const Printer& out) {
  constexpr u32 kWidth = 77;
  out.Line("C. Local group information:\r\n");
  out.Header(kWidth, "StackID MacAddr           GroupID CfgRestore OnlineState DownPort OpenPort");
  for (const auto& node : upg::GroupNodes()) {
    out.Row("%5d %02x:%02x:%02x:%02x:%02x:%02x %7d %10d %11d %8d %8d\r\n", node.StackID, node.Mac, node.GroupID,
            node.CfgRestore, node.OnlineState, node.DownPort, node.OpenPort);
  }
  out.Rule(kWidth);
}

void PrintResendLists(const Printer& out) {
  constexpr u32 kGroupWidth = 33;
  constexpr u32 kLeafWidth = 15;
  out.Line("D. Resend list information:\r\n");
  out.Header(kGroupWidth, "StackID MacAddr           GroupID");
  for (const auto& node : upg::GroupResendNodes()) {
    out.Row("%5d %02x:%02x:%02x:%02x:%02x:%02x %7d\r\n", node.StackID, node.Mac, node.GroupID);
  }
  out.Rule(kGroupWidth);
  out.Header(kLeafWidth, "StackID GroupID");
  for (const auto& node : upg::LeafResendNodes()) out.Row("%7d %7d\r\n", node.SlotID, node.Info.GroupID);
  out.Rule(kLeafWidth);
}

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
  out.Line("A. Report base information:\r\n");
  out.Rule(kFieldsWidth);
  out.Field("IsLTfUpgrade:", report.IsLTfUpgrade);
  out.Field("Rolltime:", report.Rolltime);
  out.Field("UpgradeRslt:", report.UpgradeRslt);
  out.Field("OldMasterID:", report.OldMasterID);
  out.Line("OldMasterMAC:      %02x:%02x:%02x:%02x:%02x:%02x\r\n", report.OldMasterMAC);
  out.Field("OldStandByID:", report.OldStandByID);
  out.Line("OldStandByMAC:     %02x:%02x:%02x:%02x:%02x:%02x\r\n", report.OldStandByMAC);
  out.Line("BasePacket:        %s\r\n", report.BasePacket);
  out.Line("UpgradePackeage:   %s\r\n", report.UpgradePackeage);
  out.Line("StartTime:         %19s\r\n", TimeText(report.StartTime).Text);
  out.Line("EndTime:           %19s\r\n", TimeText(report.EndTime).Text);
  out.Rule(kFieldsWidth);

  out.Line("B. Report Member information:\r\n");
  out.Header(kMembersWidth, "StackID GroupID Status StartTime           EndTime             ");
  for (const auto& [member, next] : upg::ReportNodes()) {
    out.Row("%7d %7d %6d %19s %19s\r\n", member.StackID, member.GroupID, member.Status, TimeText(member.StartTime).Text,
            TimeText(member.EndTime).Text);
  }
  out.Rule(kMembersWidth);
}

}  // namespace

STK_ERRCODE STK_UPG_LocalInformation(char* text) {
  if (text != nullptr) PrintRecord(Printer(text));
  return kOk;
}

STK_ERRCODE STK_UPG_ReportInformation(char* text) {
  if (text != nullptr) PrintReport(Printer(text));
  return kOk;
}

void STK_UPG_GetLocalInformation() { PrintRecord(Printer()); }

void STK_UPG_GetReportInformation() { PrintReport(Printer()); }

}  // namespace swarm
