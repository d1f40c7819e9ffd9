/*
 * Turns the stack's member records, global state, task data and protocol counters into readable
 * text. Each Print function writes through a Printer, which appends to the text of a diagnose
 * answer or, if it holds no text, writes to the key log. The functions with a text argument come
 * in through AppendTo and are reached by number in g_pfStkProDialogRequest; those without an
 * argument go to the log. If the accessor for a part gives null, that part is left out and no
 * error is reported.
 */
#include "pro/dump.h"

#include "base/log.h"
#include "pro/election/dad.h"
#include "pro/records.h"
#include "upg/dump.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/modid/dump.h"

namespace swarm {
namespace {

// Both lines must keep their line break at the end, because Title and Section join them to other
// text without adding one.
constexpr char kStars[] = "********************************************************************************\r\n";
constexpr char kRule[] = "--------------------------------------------------------------------------------\r\n";

// Appends to the text of a diagnose answer or, without one, writes line by line to the key log.
class Printer {
 public:
  // A null text isn't an error here: it selects the key log. Callers that mean a diagnose answer
  // must test for null before they build a Printer.
  explicit Printer(char* text) : text_(text) {}

  bool IsLog() const { return text_ == nullptr; }

  // The piece is formatted in full before the destination matters, so both outputs get the same
  // characters.
  template <typename... Args>
  void operator()(log::Format<Args...> format, const Args&... args) const {
    Write(log::Text(format, args...));
  }

  // The title is passed as an argument and not as the format, and has to bring its own line break.
  void Title(const char* title) const { (*this)("%s%s%s%s", kStars, title, kStars, kRule); }
  // Closes the table before it with a rule and a blank line, then sets the new header between two
  // rules.
  void Section(const char* header) const { (*this)("%s\r\n%s%s%s", kRule, kRule, header, kRule); }

 private:
  void Write(const log::Text& piece) const {
    if (!IsLog()) {
      log::AppendText(text_, piece);
      return;
    }
    // Sends one log entry for each line, with its line break. For "a\r\nb" the first find gives 2,
    // so the length is 3 and "a\r\n" is logged; then nothing is found and the remaining "b" goes
    // out whole. Each pass removes at least one character, so the loop ends, and an empty piece
    // logs nothing.
    for (std::string_view rest = piece.view(); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      const std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
      log::Key("%s", std::string_view(rest.data(), length));
      rest.remove_prefix(length);
    }
  }

  char* text_;
};

// The column headers are printed once by PrintMembers, above all records. A field added, moved or
// widened here needs the same change in the header lines there, or the values stand under the
// wrong names. A MAC is one argument that fills six conversions.
void PrintFields(const Printer& print, const STK_PRO_SWITCH_INFO_S& record) {
  print("StackID: %u\r\n", record.StackId);
  print("%6u    %6u    %02x:%02x:%02x:%02x:%02x:%02x    %7u    %5u    %8u    %4u\r\n", record.DomainId, record.Enable,
        record.Mac, record.DevType, record.State, record.Priority, record.Role);
  print("%8u     %7u     %8u     %7u     %6u    %6u\r\n", record.Assigned, record.SysUpTime, record.RegisterFlag,
        record.ForceFlag, record.MPUType, record.DeviceType);
  print("%9u      %10u      %10u      %9u      %8u\r\n", record.LocalSlot, record.PeerSlot, record.PeerOnline,
        record.LocalRole, record.PeerRole);
  print("%11u %13u %11u %11u %14u %12u\r\n\r\n", record.ConfSynFlag, record.BatBackupFlag, record.BoardSlaReg,
        record.RecSPDUFlag, record.RecInfoRefFlag, record.BatBackupReq);
  // These three fields appear in the diagnose text alone. PrintMembers leaves out their header
  // under the same condition, so both tests must change together.
  if (print.IsLog()) return;
  print("%6u    %6u    %6u\r\n\r\n", record.DadEnhancedFlag, record.UplinkPortTypeFlag, record.ErrordownFlag);
}

void PrintPortStatus(const Printer& print, const STK_PRO_SWITCH_INFO_S& record) {
  print("StackID: %u\r\n%2u, %2u, \r\n", record.StackId, record.PortStatus[0], record.PortStatus[1]);
}

void PrintNeighbours(const Printer& print, const STK_PRO_SWITCH_INFO_S& record) {
  const STK_LCM_NBR_INFO_S& table = record.NbrInfo;
  // Prints one block for each stack port. The arrays of the table run in parallel, so i picks the
  // same neighbour in all of them, while the slot is common to both blocks.
  for (u32 i = 0; i < kStackPortCount; ++i) {
    print("Neighbor Information:(Slot Id is %u)\r\n", table.SlotId);
    print("%02x:%02x:%02x:%02x:%02x:%02x    %5u    %5u    %7u    %5u    %7u\r\n", table.NbrMac[i], table.ExistFlag[i],
          table.NbrState[i], table.NbrStackId[i], table.NetPort[i].NbrChip, table.NetPort[i].NbrStackport);
  }
  print("\r\n");
}

// Prints no stack ID, so a row can be matched to its member only by its place, which is the same
// as in the sections before it.
void PrintSyncState(const Printer& print, const STK_PRO_SWITCH_INFO_S& record) {
  print("%12u         (%2u  %2u  %2u  %2u)         %18u %15u\r\n", record.SysErrordown, record.ModId[0],
        record.ModId[1], record.ModId[2], record.ModId[3], record.StkInfoSyncAckFlag, record.InfoSyncSeriNum);
}

void PrintMembers(const Printer& print) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return;
  // Runs one section over all records: the local one first, if it is in use, then the members.
  // With the local record in use and two members, each section has three entries in the same
  // order. That order must stay the same between sections, since not all of them name the stack
  // ID.
  const auto for_each_record = [&](void (*print_one)(const Printer&, const STK_PRO_SWITCH_INFO_S&)) {
    if (pro::IsInUse(*local)) print_one(print, *local);
    for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) print_one(print, member);
  };

  print.Title("**************************** Stack Local Information ***************************\r\n");
  print("Domain    Enable    Mac                  DevType    State    Priority    Role\r\n");
  print("Assigned   SysUpTime   RegisterFlag   ForceFlag   MPUType   DeviceType\r\n");
  print("LocalSlot      PeerSlot        PeerOnline      LocalRole      PeerRole\r\n");
  print("ConfSynFlag BatBackupFlag BoardSlaReg RecSPDUFlag RecInfoRefFlag BatBackupReq\r\n");
  if (!print.IsLog()) print("DadEnhancedFlag UplinkPortTypeFlag ErrordownFlag\r\n");
  print("%s", kRule);
  for_each_record(PrintFields);
  print.Section("PortStatus:\r\n");
  for_each_record(PrintPortStatus);
  print.Section("Mac                  Exist    State    StackId    NetId    StkPort\r\n");
  for_each_record(PrintNeighbours);
  print.Section("SysErrordown          ModId(0, 1, 2, 3)          StkInfoSyncAckFlag InfoSyncSeriNum\r\n");
  for_each_record(PrintSyncState);
  print("\r\n%s", kRule);
}

void PrintGlobal(const Printer& print) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return;
  print.Title("*************************** Stack Global Information ***************************\r\n");
  // The 19 arguments fill 39 conversions: four MACs take six each, which makes 24, and 15 numbers
  // take one each. The arguments must follow the order of the labels, since nothing else ties a
  // value to its name.
  print(
      "Active Master Mac              : %02x:%02x:%02x:%02x:%02x:%02x\r\n"
      "Standby Master Mac             : %02x:%02x:%02x:%02x:%02x:%02x\r\n"
      "Pre Active Master Mac          : %02x:%02x:%02x:%02x:%02x:%02x\r\n"
      "Pre Standby Master Mac         : %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n"
      "Active Master Stack Id         : %d\r\n"
      "Active Slot Id                 : %d\r\n"
      "Standby Master Stack Id        : %d\r\n"
      "Standby Slot Id                : %d\r\n\r\n"
      "Pre Active Master Stack Id     : %d\r\n"
      "Pre Active Slot Id             : %d\r\n"
      "Pre Standby Master Stack Id    : %d\r\n"
      "Pre Standby Slot Id            : %d\r\n\r\n"
      "Standby is Designated          : %d\r\n"
      "Standby Count                  : %d\r\n"
      "Active Master State            : %d\r\n"
      "Active Master Priority         : %d\r\n\r\n"
      "Stack Switch Num               : %d\r\n"
      "Stack Slot Num                 : %d\r\n"
      "Active Master MMB Num          : %d\r\n",
      global->ActiveMasterMac, global->StandbyMasterMac, global->PreActiveMasterMac, global->PreStandbyMasterMac,
      global->ActiveMasterStackId, global->ActiveSlotId, global->StandbyMasterStackId, global->StandbySlotId,
      global->PreActiveMasterStackId, global->PreActiveSlotId, global->PreStandbyMasterStackId,
      global->PreStandbySlotId, global->StandbyIsDesignated, global->StandbyCount, global->ActiveMasterState,
      global->ActiveMasterPriority, global->StackSwitchNum, global->StackSlotNum, global->ActiveMasterMMBNum);
  // These two values aren't part of the global record, yet they are printed only if that record
  // exists, because of the return above.
  print("\r\nBatch Backup Flag              : %u\r\n", g_uiBatchBackupFlag);
  print("Real Time Backup Over Flag     : %d\r\n%s", STK_PRO_GetRealTimeBackupOverFlag(), kRule);
}

void PrintTask(const Printer& print) {
  const STK_PRO_TASK_INFO_S* task = STK_PRO_GetProThreadInfo();
  if (task == nullptr) return;
  print.Title("************************* Stack Local Task Information *************************\r\n");
  // The closing rule is the last argument and fills the %s at the end, so a new field has to go in
  // before it, in both the text and the arguments.
  print(
      "Receive Queue Id               :%d\r\n"
      "Msg Queue Id                   :%d\r\n"
      "Timer Queue Id                 :%d\r\n"
      "Timer ID                       :%d\r\n"
      "Heartbeat Msg Queue Id         :%d\r\n"
      "Inner Heartbeat Msg Queue Id   :%d\r\n"
      "Tick Timer Count               :%d\r\n"
      "Thread Id                      :%d\r\n%s",
      task->RecvQueId, task->MsgQueId, task->TimerQueId, task->TimerId, task->HeartbeatQueId, task->InnerHeartbeatQueId,
      task->TickTimerCount, task->ThreadId, kRule);
}

// In two pieces: as one it would exceed what STK_WriteLogToBuf takes.
void PrintProtocol(const Printer& print) {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return;
  print.Title("*********************** Stack Local Protocol Information ***********************\r\n");
  // Holds the first 17 values; the other 8 follow in the second piece. A new field makes its piece
  // longer, so it must be weighed against the limit named above.
  print(
      "Lose Master Stack Id                 : %d\r\n"
      "Member Max                           : %d\r\n"
      "Spdu Lost Count                      : %d\r\n"
      "Assign Ack Lost Count                : %d\r\n"
      "Stand Alone Timer Flag               : %d\r\n"
      "Stand Alone Timer                    : %d\r\n"
      "Election Time                        : %d\r\n"
      "                             \r\n"
      "Collection Over Timer                : %d\r\n"
      "Standby Master Designate Timer       : %d\r\n"
      "Master Down Timer                    : %d\r\n"
      "No Packet Timer                      : %d\r\n"
      "SPDU Send Count                      : %d\r\n"
      "SPDU Receive Count                   : %d\r\n"
      "Heartbeat Count                       : %d\r\n"
      "Device Type                          : %d\r\n"
      "Local Slot                           : %d\r\n"
      "Board Role                           : %d\r\n",
      info->LoseMasterStackId, info->MemberMax, info->SpduLostCount, info->AssignAckLostCount,
      info->StandAloneTimerFlag, info->StandAloneTimer, info->ElectionTime, info->CollectionOverTimer,
      info->StandbyMasterDesignateTimer, info->MasterDownTimer, info->NoPacketTimer, info->SPDUSendCount,
      info->SPDUReceiveCount, info->HeartbeatCount, info->DeviceType, info->LocalSlot, info->BoardRole);
  // Starts with the spacer line that parts it from the first piece and carries the closing rule,
  // so the two pieces must stay in this order.
  print(
      "                              \r\n"
      "Real Time Ack                        : %d\r\n"
      "Real Time Msg Seq                    : %d\r\n"
      "SPDU No Proc Count                   : %d\r\n"
      "SPDU Bit Map Count                   : %d\r\n"
      "Cfg Request Ack                       : %d\r\n"
      "                              \r\n"
      "Delay Vote Standby Count             : %d\r\n"
      "Master Degrade Pkt Seq               : %d\r\n"
      "Master Degrade Ack Flag              : %d\r\n%s",
      info->RealTimeAck, info->RealTimeMsgSeq, info->SPDUNoProcCount, info->SPDUBitMapCount, info->CfgRequestAck,
      info->DelayVoteStandbyCount, info->MasterDegradePktSeq, info->MasterDegradeAckFlag, kRule);
}

// Without a text nothing is dumped. Passing the null on would make Printer choose the key log, and
// a diagnose request would fill the log instead of an answer. The result is kOk either way, so it
// doesn't tell whether anything was written.
STK_ERRCODE AppendTo(char* text, void (*dump)(const Printer&)) {
  if (text != nullptr) dump(Printer(text));
  return kOk;
}

}  // namespace

// The position is the request number: 1 gives STK_PRO_LocalSwitchInfo and 11 gives
// STK_UPG_ReportInformation. Inserting an entry in the middle would renumber those after it. Slot
// 0 and the last one listed are null, so a caller must test the entry before calling it.
const pro::DumpFunction g_pfStkProDialogRequest[pro::kDumpTableSize] = {
    nullptr,
    STK_PRO_LocalSwitchInfo,
    STK_PRO_GlobalSwitchInfo,
    STK_PRO_LocalSwitchTaskInfo,
    STK_PRO_LocalSwitchProInfo,
    VSTK_PRO_DiagLogDumpGlobleModInfo,
    VSTK_PRO_DiagLogDumpRemoteInfo,
    VSTK_PRO_DiagLogDumpThreadInfo,
    VSTK_PRO_DiagLogDumpSyncInfo,
    VSTK_PRO_DiagLogDumpLCPresentBitmap,
    STK_UPG_LocalInformation,
    STK_UPG_ReportInformation,
    nullptr,
};

STK_ERRCODE STK_PRO_LocalSwitchInfo(char* text) { return AppendTo(text, PrintMembers); }
STK_ERRCODE STK_PRO_GlobalSwitchInfo(char* text) { return AppendTo(text, PrintGlobal); }
STK_ERRCODE STK_PRO_LocalSwitchTaskInfo(char* text) { return AppendTo(text, PrintTask); }
STK_ERRCODE STK_PRO_LocalSwitchProInfo(char* text) { return AppendTo(text, PrintProtocol); }

// The null text is deliberate in these four: it bypasses the test in AppendTo and makes Printer
// write to the key log.
void STK_PRO_GetLocalSwitchInfo() { PrintMembers(Printer(nullptr)); }
void STK_PRO_GetGlobalSwitchInfo() { PrintGlobal(Printer(nullptr)); }
void STK_PRO_GetLocalSwitchTaskInfo() { PrintTask(Printer(nullptr)); }
void STK_PRO_GetLocalSwitchProInfo() { PrintProtocol(Printer(nullptr)); }

}  // namespace swarm
