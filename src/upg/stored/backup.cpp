#include "upg/stored/backup.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/text.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/limits.h"
#include "pub/debug_log.h"
#include "pub/fabric/enable_mode.h"
#include "upg/checks.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/groups.h"
#include "upg/held_start.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_file.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/state.h"
#include "upg/stored/boot_files.h"
#include "upg/stored/persistence.h"
#include "upg/timer.h"

namespace swarm {
namespace {

using Batch = STK_UPG_GROUP_REQUEST_PKT_S;
using Change = STK_UPG_INFO_REAL_BACKUP_PKT_S;
using Entry = STK_UPG_GROUP_ENTRY_S;
using Image = STK_UPG_BACKUP_REPORT_S;

constexpr u32 kImageLength = kFullLength<Image>;

// What follows a record in its packet.
template <typename Next, typename Record>
Next* After(Record* record) {
  return static_cast<Next*>(static_cast<void*>(record + 1));
}

template <typename Next>
Next* AfterEntries(Batch* batch, u32 count) {
  return static_cast<Next*>(static_cast<void*>(After<Entry>(batch) + count));
}

void AddressToStandby(STK_CTRL_WORD_S& ctrl) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global != nullptr) pro::AddressTo(ctrl, global->StandbyMasterStackId, global->StandbyMasterMac);
}

// A packet for somebody else travels on round the stack, and ends at the master.
bool KeepOrRelay(const STK_CTRL_WORD_S& ctrl, u32 type, u32 length) {
  if (pro::IsForMe(ctrl)) return true;
  if (!pro::IsMaster()) STK_PRO_ForwardPacket(&ctrl, type, length - sizeof(STK_TLV_HEAD_S));
  return false;
}

void PassToSlaveBoard() {
  if (upg::IsChassisDevice()) STK_UPG_SendBackupInfo(upg::kBoardBackupRealTime);
}

void ClearReserved(STK_UPG_MEMBER_REPORT_S& member) { std::memset(member.Reserved, 0, sizeof(member.Reserved)); }

// An old master or old standby that has ended its part of an upgrade keeps the report that says how, over a master's
// report of that upgrade that still runs: the master's is of a moment before that end, as while the end's
// acknowledgement has yet to reach the master, and nothing sends it again once the master ends. Taken, it would have
// this member say for good that it upgrades. An old master that joined its side cleared its own report, which then
// names no upgrade.
bool EndedItsPartBefore(const STK_UPG_REPORT_S& master) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const bool ended = own.UpgradeRslt != upg::kResultNone && own.UpgradeRslt != upg::kResultRunning;
  return master.UpgradeRslt == upg::kResultRunning && !upg::IsUpgrading() && ended &&
         (!upg::IsSet(own.OldMasterMAC) || upg::IsOfSameUpgrade(own, master));
}

// A master whose part of this member's upgrade ended with the master group's failure, while this member ended its own
// part otherwise, sends its report to say so: this member's own result says how its part ended, and it keeps it.
bool KeepsOwnEndOverFailedMasterGroup(const STK_UPG_REPORT_S& master) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const bool ended = own.UpgradeRslt != upg::kResultNone && own.UpgradeRslt != upg::kResultRunning;
  return master.UpgradeRslt == upg::kResultMasterTimeout && !upg::IsUpgrading() && ended &&
         upg::IsOfSameUpgrade(own, master);
}

// This member takes the report of an image as its own, with the members' reports that it carries.
void AdoptReportOfImage(const Image& image) {
  STK_UPG_ClearLocalReportInfo();
  upg::AdoptReport(image.Report);
  for (STK_UPG_MEMBER_REPORT_S member : FirstOf(image.Members, std::min<u32>(image.Count, upg::kMaxStoredReports))) {
    ClearReserved(member);
    STK_UPG_AddReportNode(&member);
  }
}

// To the standby, unless another member asked for it. Only a batch that the standby has taken lets changes follow.
STK_ERRCODE SendBatch(const Mac* asker = nullptr) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  const bool to_standby = asker == nullptr || (global != nullptr && *asker == global->StandbyMasterMac);
  const u32 count = upg::CountNodes(upg::GroupNodes());
  const u32 size = sizeof(Batch) + count * sizeof(Entry) + sizeof(Image);
  const auto reply = pro::NewProPacket<Batch>(kProPktUpgBatchBackup, size);
  if (!reply) return kProNoMemory;
  if (to_standby) {
    AddressToStandby(reply->Ctrl);
  } else {
    pro::AddressTo(reply->Ctrl, STK_PRO_GetStackIdByMac(asker), *asker);
  }
  reply->RequestOrReply = upg::kBatchReply;
  reply->Count = count;
  reply->RollTime = g_stUpgradeInfo.ConfigTimerCnt;
  reply->UpgradeMode = g_stUpgradeInfo.UpgradeMode;
  Entry* entry = After<Entry>(reply.get());
  for (const auto& node : upg::GroupNodes()) *entry++ = {node.StackID, node.Mac, {}, node.GroupID, {}};
  STK_UPG_SendBackupReport(AfterEntries<Image>(reply.get(), count));

  log::Debug(
      "[UPG]        : Send upgrade group ack pkt to slave. StackID: %lu, backupNum is %d, msgLen is %d, LogCnt:%u.\r\n",
      STK_PRO_GetLocalStackID(), count, size, STK_GetLogCnt());
  STK_UPG_GroupRequestHostToNet(&reply->Ctrl);
  if (STK_PRO_SendMsg(reply.get()) != kOk) return kProSendFailed;
  if (to_standby) g_stUpgradeInfo.BatchGroupOver = 1;
  return kOk;
}

// An old standby parent that lacks the groups takes its old master's batch, whichever member the batch names: one of
// the release before names its standby, which may be none. Its own report and mode stand: its half runs on them
// already. Its roll-back time becomes the old master's, which the operator set there and which bounds the old master's
// half: a parent that was never the standby has only its own, as a rule the default, by which its half would run on
// long after the old master has given the upgrade up. The group keys and the time are saved, as the start saves them,
// so that a restart resumes with them.
STK_ERRCODE StoreGroupsOfOldMaster(Batch& reply, u32 length) {
  const u32 count = reply.Count;
  if (count > (length - kFullLength<Batch>) / sizeof(Entry)) return kOk;
  for (const Entry& entry : Entries<Entry>{After<Entry>(&reply), count}) {
    if (!upg::SaveGroupEntry(entry.StackID, entry.GroupID, entry.Mac)) return kFailed;
  }
  // The management process may have reported this member restored and online before its node came: the node takes it.
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (const auto* local = pro::LocalRecord(); local != nullptr) {
    if (info.CfgRestore == 1) STK_UPG_SetUpgCfgState(local->StackId, 1);
    if (info.OnlineState == 1) STK_UPG_SetUpgOnlineState(local->StackId, 1, info.MyGroupID);
  }
  info.BatchGroupOver = 1;
  log::Debug("[UPG]        : Take the upgrade groups from the old master. (Count = %u, GroupID = %u)\r\n", count,
             info.MyGroupID)
      .KeyEvent();
  upg::TakeRollbackTime(reply.RollTime);
  if (pub::WriteEnvNumber(pub::Env::kMemory, upg::kKeyRollTime, info.ConfigTimerCnt) != kOk) {
    log::Debug("[UPG]        : Failed to set fast upgrade rolltime to env.\r\n");
  }
  if (STK_UPG_SetGroupIDEnv() != kOk) log::Debug("[UPG]        : Failed to set group info to env.\r\n");
  pub::SaveEnv(pub::Env::kMemory);
  return kOk;
}

STK_ERRCODE StoreBatch(Batch& reply, u32 length) {
  const u32 arrived = length - kFullLength<Batch>;
  const u32 count = reply.Count;
  if (count > arrived / sizeof(Entry)) return kOk;
  g_stUpgradeInfo.ConfigTimerCnt = reply.RollTime;
  g_stUpgradeInfo.UpgradeMode = reply.UpgradeMode;
  for (const Entry& entry : Entries<Entry>{After<Entry>(&reply), count}) {
    if (!upg::SaveGroupEntry(entry.StackID, entry.GroupID, entry.Mac)) return kFailed;
  }

  const u32 entries_size = count * sizeof(Entry);
  if (reply.Ctrl.BodyLength > pro::kBodyLength<Batch> + entries_size && arrived - entries_size >= sizeof(Image)) {
    STK_UPG_RecvBackupReport(AfterEntries<Image>(&reply, count));
    STK_UPG_WriteReportToLog();
  }
  g_stUpgradeInfo.BatchGroupOver = 1;
  PassToSlaveBoard();
  return kOk;
}

Owned<Change> NewChange(upg::RealBackupDirection direction, u32 data_type, u32 data_length) {
  Owned<Change> change = pro::NewProPacket<Change>(kProPktUpgRealBackup, sizeof(Change) + data_length);
  if (!change) return change;
  change->BackupOrAck = direction;
  change->DataType = data_type;
  change->DataLength = data_length;
  return change;
}

u32 NextSeqNum() { return g_stUpgradeInfo.SeqNum + 1; }

template <typename Data>
STK_ERRCODE SendChange(upg::RealBackupData data_type, const Data& data) {
  const auto change = NewChange(upg::kRealBackup, data_type, sizeof(data));
  if (!change) return kProNoMemory;
  AddressToStandby(change->Ctrl);
  change->SeqNum = NextSeqNum();
  *After<Data>(change.get()) = data;
  STK_UPG_InfoRealBackupHostToNet(&change->Ctrl);
  if (STK_PRO_SendMsg(change.get()) != kOk) return kProSendFailed;
  g_stUpgradeInfo.SeqNum = change->SeqNum;
  return kOk;
}

// The bytes of the data that have a meaning.
u32 UsedLength(u32 data_type) {
  if (data_type == upg::kDataGroupEntry) return offsetof(STK_UPG_GROUP_BACKUP_S, Reserved);
  return data_type == upg::kDataLocalInfo ? offsetof(STK_UPG_LOCAL_BACKUP_S, Reserved) : 0;
}

STK_ERRCODE StoreChange(Change& change) {
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (change.SeqNum <= info.SeqNum) return kOk;
  info.SeqNum = change.SeqNum;
  auto ack = NewChange(upg::kRealBackupAck, change.DataType, change.DataLength);
  if (!ack) return kProNoMemory;
  pro::AddressToMaster(ack->Ctrl);
  std::memcpy(After<u8>(ack.get()), After<u8>(&change), UsedLength(change.DataType));

  if (change.DataType == upg::kDataGroupEntry) {
    const auto& entry = *After<STK_UPG_GROUP_BACKUP_S>(&change);
    if (!upg::SaveGroupEntry(entry.MemberID, entry.GroupID, entry.Mac)) return kFailed;
    log::Debug("[UPG]        : Send upgrade real backup group ack pkt to Master. StackID: %lu, GroupID: %lu.\r\n\r\n",
               entry.MemberID, entry.GroupID);
  } else if (change.DataType == upg::kDataLocalInfo) {
    const auto& settings = *After<STK_UPG_LOCAL_BACKUP_S>(&change);
    info.ConfigTimerCnt = settings.RollTime;
    info.UpgradeMode = settings.UpgradeMode;
    log::Debug(
        "[UPG]        : Send upgrade real backup info ack pkt to Master. RollTime: %lu, UpgradeMode: %lu.\r\n\r\n",
        settings.RollTime, settings.UpgradeMode);
    PassToSlaveBoard();
  }
  STK_UPG_InfoRealBackupHostToNet(&ack->Ctrl);
  return pro::Send(ack);
}

void SettleChange(Change& ack) {
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (ack.DataType == upg::kDataGroupEntry) {
    const auto& entry = *After<STK_UPG_GROUP_BACKUP_S>(&ack);
    STK_UPG_DelGroupRsdNode(entry.MemberID, entry.GroupID, &entry.Mac);
  } else if (ack.DataType == upg::kDataLocalInfo) {
    const auto& settings = *After<STK_UPG_LOCAL_BACKUP_S>(&ack);
    if (settings.RollTime == info.ConfigTimerCnt && settings.UpgradeMode == info.UpgradeMode) info.LocalInfoBackup = 0;
  }
}

// A batch of no groups: the report alone, for one member; without it, a report that names no upgrade. The master's
// standby takes any reply of its master for the batch that it asks for, and asks no more: the master's report goes
// to it in the whole batch, lest a reply of no groups stand for the master's groups until it is next designated.
STK_ERRCODE SendReportTo(u32 stack_id, const Mac& mac, bool with_report = true,
                         upg::BatchDirection direction = upg::kBatchReply) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (with_report && direction == upg::kBatchReply && pro::IsMaster() && global != nullptr &&
      mac == global->StandbyMasterMac) {
    return SendBatch(&mac);
  }
  const auto reply = pro::NewProPacket<Batch>(kProPktUpgBatchBackup, sizeof(Batch) + sizeof(Image));
  if (!reply) return kProNoMemory;
  pro::AddressTo(reply->Ctrl, stack_id, mac);
  reply->RequestOrReply = direction;
  reply->Count = 0;
  reply->RollTime = g_stUpgradeInfo.ConfigTimerCnt;
  reply->UpgradeMode = g_stUpgradeInfo.UpgradeMode;
  Image* image = AfterEntries<Image>(reply.get(), 0);
  STK_UPG_SendBackupReport(image);
  if (!with_report) {
    image->Report = STK_UPG_REPORT_S{};
    image->Count = 0;
    for (auto& member : image->Members) member = STK_UPG_MEMBER_REPORT_S{};
  }
  STK_UPG_GroupRequestHostToNet(&reply->Ctrl);
  return STK_PRO_SendMsg(reply.get()) == kOk ? kOk : kProSendFailed;
}

// The report of a batch of no groups, when it arrived whole.
const Image* ReportAloneOf(Batch& reply, u32 length) {
  const u32 arrived = length - kFullLength<Batch>;
  const u32 entries_size = reply.Count * sizeof(Entry);
  if (reply.Count > arrived / sizeof(Entry) || arrived - entries_size < sizeof(Image)) return nullptr;
  const Image* image = AfterEntries<Image>(&reply, reply.Count);
  return image->Kind == upg::kEntryReportImage && image->Length == kImageLength ? image : nullptr;
}

// The batch of a master whose upgrade runs: it holds every group, as the master takes no change of them from its start.
bool IsBatchOfStartedMaster(Batch& reply, u32 length) {
  const Image* image = ReportAloneOf(reply, length);
  return image != nullptr && image->Report.UpgradeRslt == upg::kResultRunning &&
         image->Report.OldMasterMAC == reply.Ctrl.SrcMac;
}

// A start held for the master's groups takes them whole, in place of those that the backups have brought so far, and
// goes on. Its report is the start's own.
STK_ERRCODE StartWithBatch(Batch& reply) {
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  STK_UPG_ClearLocalGroupInfo();
  for (const Entry& entry : Entries<Entry>{After<Entry>(&reply), reply.Count}) {
    // The next ask brings the batch again.
    if (!upg::SaveGroupEntry(entry.StackID, entry.GroupID, entry.Mac)) return kFailed;
  }
  info.ConfigTimerCnt = reply.RollTime;
  info.UpgradeMode = reply.UpgradeMode;
  info.BatchGroupOver = 1;
  log::Debug("[UPG]        : Take the upgrade groups of the master, whose upgrade runs. (Count = %u, GroupID = %u)\r\n",
             reply.Count, info.MyGroupID)
      .KeyEvent();
  PassToSlaveBoard();
  upg::ReleaseHeldStart();
  return kOk;
}

// A member that booted its side's package without taking part joins the side from the report of the side's master.
bool TakePartFrom(const Image& image) {
  if (!upg::JoinSideAsOldStandby(image.Report)) return false;
  for (STK_UPG_MEMBER_REPORT_S member : FirstOf(image.Members, std::min<u32>(image.Count, upg::kMaxStoredReports))) {
    ClearReserved(member);
    STK_UPG_AddReportNode(&member);
  }
  // A restart resumes its part only where its report bears the saved keys out.
  STK_UPG_WriteReportToLog();
  return true;
}

// The report that an old standby waits for from its master stands for itself: the master's settings are not this
// member's upgrade's.
STK_ERRCODE TakeMasterReply(Batch& reply, u32 length) {
  if (const Image* image = ReportAloneOf(reply, length)) upg::TakeMasterReport(image->Report);
  return kOk;
}

// A batch of no groups whose report is of an upgrade that runs, sent to a master: an old standby's ask. The master
// takes part from it when it took none, and answers with its own report.
bool IsAskOfOldStandby(Batch& reply, u32 length) {
  const Image* image = reply.Count == 0 ? ReportAloneOf(reply, length) : nullptr;
  return pro::IsMaster() && image != nullptr && image->Report.UpgradeRslt == upg::kResultRunning;
}

// A batch of no groups whose report names no upgrade, sent to a master: the ask of a member that booted the package of
// an upgrade without taking part.
bool IsAskForEndedReport(Batch& reply, u32 length) {
  const Image* image = reply.Count == 0 ? ReportAloneOf(reply, length) : nullptr;
  return pro::IsMaster() && image != nullptr && image->Report.UpgradeRslt == upg::kResultNone &&
         !upg::IsSet(image->Report.OldMasterMAC);
}

STK_ERRCODE AnswerAskForEndedReport(const Batch& ask) {
  const u32 result = g_stUpgradeInfo.Report.UpgradeRslt;
  const u32 sender = STK_PRO_GetStackIdByMac(&ask.Ctrl.SrcMac);
  if (upg::IsUpgrading() || result == upg::kResultNone || result == upg::kResultRunning ||
      !pub::IsLegalStackId(sender)) {
    return kOk;
  }
  log::Debug("[UPG]        : Send the master's report to member %u, which booted its package without taking part.\r\n",
             sender);
  return SendReportTo(sender, ask.Ctrl.SrcMac);
}

// A batch of no groups whose report ended an upgrade well, sent to a master: a member's word of the upgrade that set
// its package, which it sends a master that runs another.
bool IsWordOfEndedUpgrade(Batch& word, u32 length) {
  const Image* image = word.Count == 0 ? ReportAloneOf(word, length) : nullptr;
  return pro::IsMaster() && image != nullptr && image->Report.UpgradeRslt == upg::kResultSuccess;
}

// The package that the member of that MAC runs, as the master's records hold it; empty for one that they do not hold.
std::string_view VersionOfMember(const Mac& mac) {
  const pro::Records records;
  const u32 member = STK_PRO_GetStackIdByMac(&mac);
  if (!records || !pub::IsLegalStackId(member) || records.members[member].Mac != mac) return {};
  return TextOf(records.members[member].Version);
}

STK_ERRCODE TakeWordOfEndedUpgrade(Batch& word, u32 length) {
  const Image& image = *ReportAloneOf(word, length);
  if (upg::AnswersMemberOfEarlierUpgrade(image.Report, word.Ctrl.SrcMac)) return AnswerAskForEndedReport(word);
  const bool ends_failed_well = upg::EndsFailedUpgradeWell(image.Report, VersionOfMember(word.Ctrl.SrcMac));
  if (!ends_failed_well && !upg::FollowsMembersPackage(image.Report, word.Ctrl.SrcMac) &&
      !upg::TakesMembersReportOfBootedPackage(image.Report, word.Ctrl.SrcMac)) {
    return kOk;
  }
  // Its own report said how it came to run the package that it leaves, as by a roll-back: the member's stands for it
  // from now on, also in the backup that its standby takes before it takes the stack over.
  STK_UPG_ClearLocalReportInfo();
  upg::AdoptReport(image.Report);
  for (STK_UPG_MEMBER_REPORT_S member : FirstOf(image.Members, std::min<u32>(image.Count, upg::kMaxStoredReports))) {
    ClearReserved(member);
    STK_UPG_AddReportNode(&member);
  }
  STK_UPG_WriteReportToLog();
  if (ends_failed_well) upg::TellMembersOfEnd();
  return kOk;
}

STK_ERRCODE AnswerOldStandby(Batch& ask, u32 length) {
  const Image& image = *ReportAloneOf(ask, length);
  upg::EndWholeOnAskOfSide(image.Report);
  if (!upg::IsUpgrading()) {
    // Taken up before it takes part, so that its half runs for the side's roll-back time and saves that one.
    STK_UPG_INFO_S& info = g_stUpgradeInfo;
    const u32 own_time = info.ConfigTimerCnt;
    const u32 own_mode = info.UpgradeMode;
    info.ConfigTimerCnt = ask.RollTime;
    info.UpgradeMode = ask.UpgradeMode;
    if (!TakePartFrom(image)) {
      info.ConfigTimerCnt = own_time;
      info.UpgradeMode = own_mode;
    }
  }
  upg::NoteAskedBy(ask.Ctrl.SrcMac);
  const u32 sender = STK_PRO_GetStackIdByMac(&ask.Ctrl.SrcMac);
  if (pub::IsLegalStackId(sender)) upg::SendOwnReportTo(sender, ask.Ctrl.SrcMac);
  return kOk;
}

}  // namespace

STK_ERRCODE STK_UPG_RequestBatchBackup() {
  const pro::Records records;
  if (!records) return upg::kNoMemberRecords;
  if (!pro::IsStandby() || records.global->StackSwitchNum == 1 || upg::IsUpgrading()) return kOk;
  auto request = pro::NewProPacket<Batch>(kProPktUpgBatchBackup);
  if (!request) return kProNoMemory;
  pro::AddressToMaster(request->Ctrl);
  request->RequestOrReply = upg::kBatchRequest;
  log::Debug("[UPG]        : Send upgrade group request pkt to master. StackID: %lu.\r\n\r\n", records.local->StackId);
  STK_UPG_GroupRequestHostToNet(&request->Ctrl);
  return pro::Send(request);
}

bool upg::AwaitsGroupsOfOldMaster() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  return IsUpgrading() && IsOldStandby() && vstk::IsFabricEnabled() && info.GroupList == nullptr &&
         info.BatchGroupOver != 1 && IsSet(info.OldMasterMac);
}

STK_ERRCODE upg::AskOldMasterForGroups() {
  if (!upg::OnMasterBoard() || !AwaitsGroupsOfOldMaster()) return kOk;
  const pro::Records records;
  if (!records) return upg::kNoMemberRecords;
  auto request = pro::NewProPacket<Batch>(kProPktUpgBatchBackup);
  if (!request) return kProNoMemory;
  pro::AddressTo(request->Ctrl, g_stUpgradeInfo.PeerMemberID, g_stUpgradeInfo.OldMasterMac);
  request->RequestOrReply = upg::kBatchRequest;
  log::Debug(
      "[UPG]        : Send upgrade group request pkt to old master, this parent holds no groups. StackID: %lu.\r\n",
      records.local->StackId);
  STK_UPG_GroupRequestHostToNet(&request->Ctrl);
  return pro::Send(request);
}

STK_ERRCODE upg::SendSideReportTo(u32 stack_id, const Mac& mac) {
  log::Debug("[UPG]        : Send the side's report to member %u, which takes part as an old standby.\r\n", stack_id);
  return SendReportTo(stack_id, mac);
}

STK_ERRCODE upg::SendOwnReportTo(u32 stack_id, const Mac& mac) {
  log::Debug("[UPG]        : Send the master's report to member %u.\r\n", stack_id);
  return SendReportTo(stack_id, mac);
}

STK_ERRCODE upg::AskMasterForEndedReport() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return upg::kNoMemberRecords;
  return SendReportTo(global->ActiveMasterStackId, global->ActiveMasterMac, false, upg::kBatchWordToMaster);
}

STK_ERRCODE upg::SendEndedReportToMaster() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return upg::kNoMemberRecords;
  return SendReportTo(global->ActiveMasterStackId, global->ActiveMasterMac, true, upg::kBatchWordToMaster);
}

void upg::TakeGroupsFromMaster(u32 stack_members) {
  if (upg::IsUpgrading() || stack_members == 1) return;
  g_stUpgradeInfo.BatchGroupOver = 0;
  STK_UPG_ClearLocalGroupInfo();
  STK_UPG_RequestBatchBackup();
}

// The old master holds the groups that it had as master, but not those given to the new master from now on, which the
// new master sends as changes only once a batch has gone out. The reply is the packet that every standby takes; one of
// this release asks as well, and stores the same batch twice.
void upg::GiveGroupsToStandby(u32 stack_members) {
  if (upg::IsUpgrading() || stack_members == 1 || !pro::IsMaster()) return;
  log::Debug("[UPG]        : Send the upgrade groups to the old master, standby after the hand-over.\r\n");
  if (const STK_ERRCODE rc = SendBatch(); rc != kOk) {
    log::Debug("[UPG]        : Failed to send the upgrade groups to the standby. RetCode: 0x%x.\r\n", rc);
  }
}

STK_ERRCODE STK_UPG_RcvBatchBackupUpgInfo(void* packet, u32 length) {
  Batch* batch = ViewPacket<Batch>(packet);
  if (batch == nullptr) return kProNullArgument;
  if (!upg::OnMasterBoard() || pro::IsShortPacket<Batch>(length, "BatchBackupUpgInfo")) return kOk;
  if (batch->RequestOrReply == upg::kBatchReply && upg::AwaitsGroupsOfOldMaster() &&
      upg::IsOldMasterMac(batch->Ctrl.SrcMac)) {
    STK_UPG_GroupRequestNetToHost(&batch->Ctrl);
    return StoreGroupsOfOldMaster(*batch, length);
  }
  if (!KeepOrRelay(batch->Ctrl, kProPktUpgBatchBackup, length)) return kOk;
  STK_UPG_GroupRequestNetToHost(&batch->Ctrl);
  if (batch->RequestOrReply == upg::kBatchRequest) return SendBatch(&batch->Ctrl.SrcMac);
  if (batch->RequestOrReply == upg::kBatchWordToMaster) {
    if (IsAskForEndedReport(*batch, length)) return AnswerAskForEndedReport(*batch);
    if (IsWordOfEndedUpgrade(*batch, length)) return TakeWordOfEndedUpgrade(*batch, length);
    return kOk;
  }
  if (batch->RequestOrReply != upg::kBatchReply) return kOk;
  if (upg::AwaitsMasterReport()) return TakeMasterReply(*batch, length);
  if (IsAskOfOldStandby(*batch, length)) return AnswerOldStandby(*batch, length);
  // Only this member's master backs the upgrade up to it. An old standby's ask that reaches a member which is not
  // master, sent to the master that the old standby has lost, is no backup: taken as one, it would stand for this
  // member's own report of an upgrade that it may have ended.
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr || batch->Ctrl.SrcMac != global->ActiveMasterMac) return kOk;
  if (upg::IsStartHeldForGroups() && IsBatchOfStartedMaster(*batch, length)) return StartWithBatch(*batch);
  return StoreBatch(*batch, length);
}

STK_ERRCODE STK_UPG_RealBackupGrpInfo(const STK_UPG_GROUP_PAIR_S* pair, const Mac* mac) {
  if (pair == nullptr || mac == nullptr) return kProFailed;
  if (!pro::IsMaster() || g_stUpgradeInfo.BatchGroupOver != 1) return kOk;
  log::Debug(
      "[UPG]        : Send upgrade group real backup pkt to Standby. StackID: %lu, groupID: %lu, Seqnum: %lu.\r\n\r\n",
      pair->MemberID, pair->GroupID, NextSeqNum());
  return SendChange(upg::kDataGroupEntry, STK_UPG_GROUP_BACKUP_S{pair->MemberID, pair->GroupID, *mac, {}});
}

STK_ERRCODE STK_UPG_RealBackupLocalInfo() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (!pro::IsMaster() || info.BatchGroupOver != 1 || info.LocalInfoBackup != 1) return kOk;
  log::Debug(
      "[UPG]        : Send upgrade group local info backup pkt to Standby. RollTime: %lu, UpgMode: %lu, Seqnum: %lu.\r\n\r\n",
      info.ConfigTimerCnt, info.UpgradeMode, NextSeqNum());
  return SendChange(upg::kDataLocalInfo, STK_UPG_LOCAL_BACKUP_S{info.ConfigTimerCnt, info.UpgradeMode, {}});
}

STK_ERRCODE STK_UPG_RcvRealBackupUpgInfo(void* packet, u32 length) {
  Change* change = ViewPacket<Change>(packet);
  if (change == nullptr) return kProNullArgument;
  if (!upg::OnMasterBoard() || pro::IsShortPacket<Change>(length, "RealBackupUpgInfo")) return kOk;
  if (STK_PRO_GetStkSwitchGlobalInfo() == nullptr) return upg::kNoMemberRecords;
  if (!KeepOrRelay(change->Ctrl, kProPktUpgRealBackup, length)) return kOk;
  STK_UPG_InfoRealBackupNetToHost(&change->Ctrl);
  if (change->DataLength > length - kFullLength<Change> || change->DataLength < UsedLength(change->DataType))
    return kOk;
  if (change->BackupOrAck == upg::kRealBackup) return StoreChange(*change);
  if (change->BackupOrAck == upg::kRealBackupAck) SettleChange(*change);
  return kOk;
}

STK_ERRCODE STK_UPG_ResendUpgGroup() {
  if (!pro::IsMaster()) upg::ClearGroupResendList();
  for (const auto& node : upg::GroupResendNodes()) {
    const STK_UPG_GROUP_PAIR_S pair{node.GroupID, node.StackID};
    STK_UPG_RealBackupGrpInfo(&pair, &node.Mac);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_SendBackupReport(STK_UPG_BACKUP_REPORT_S* image) {
  if (image == nullptr) return kFailed;
  image->Kind = upg::kEntryReportImage;
  image->Length = kImageLength;
  image->Report = g_stUpgradeInfo.Report;
  image->Count = upg::CopyMemberReports(image->Members);
  for (auto& member : image->Members) ClearReserved(member);
  return kOk;
}

STK_ERRCODE STK_UPG_RecvBackupReport(const STK_UPG_BACKUP_REPORT_S* image) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (image == nullptr || local == nullptr) return kProNullArgument;
  if (image->Kind != upg::kEntryReportImage || image->Length != kImageLength) {
    log::Debug("[UPG]        : The report msg is invalid, type is %d, length is %d.\r\n", image->Kind, image->Length);
    return kFailed;
  }
  upg::TakeMastersReport();
  if (TakePartFrom(*image)) {
    upg::AskMasterInTurn();
    return kOk;
  }
  if (const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
      global != nullptr && upg::EndsFailedUpgradeWell(image->Report, TextOf(global->Version))) {
    AdoptReportOfImage(*image);
    STK_UPG_WriteReportToLog();
    return kOk;
  }
  if (upg::TellsMasterOfGoodEnd(image->Report)) return kFailed;
  if (upg::FollowsMastersEnd(image->Report)) {
    // The master's report stands for this member from now on, but where this member's own part of that upgrade ended
    // otherwise and the master's did not end well: its own result says how its part ended.
    if (image->Report.UpgradeRslt == upg::kResultSuccess ||
        !upg::IsOfSameUpgrade(g_stUpgradeInfo.Report, image->Report)) {
      AdoptReportOfImage(*image);
      STK_UPG_WriteReportToLog();
    }
    upg::BootMastersEnd(image->Report);
    return kOk;
  }
  if (upg::TakesReportOfBootedPackage(image->Report)) {
    AdoptReportOfImage(*image);
    upg::NoteEndOfMastersUpgrade();
    return kOk;
  }
  if (KeepsOwnEndOverFailedMasterGroup(image->Report)) return kFailed;
  // The master's report is of the old master and the old standby. Any other member that becomes standby keeps its
  // own where that is of the same upgrade, as it says how its own part ended: in a stack of more than two, the
  // members of the old standby side. One of an earlier upgrade, or of none, would stand for this upgrade once this
  // member takes over: it is cleared, as a member that took no part has no result of its own. A master's report that
  // names no upgrade, as that of an old master that joined its old standbys' side, stands for none: the member keeps
  // its own.
  if (local->Mac != image->Report.OldMasterMAC && local->Mac != image->Report.OldStandByMAC) {
    if (upg::IsSet(image->Report.OldMasterMAC) && !upg::IsOfSameUpgrade(g_stUpgradeInfo.Report, image->Report)) {
      STK_UPG_ClearLocalReportInfo();
    }
    return kFailed;
  }
  if (EndedItsPartBefore(image->Report)) {
    log::Debug("[UPG]        : This member ended its part of the upgrade, it keeps its report over the master's.\r\n");
    return kFailed;
  }
  STK_UPG_ClearLocalReportInfo();
  if (image->Count > upg::kMaxStoredReports) return kOk;
  upg::AdoptReport(image->Report);
  for (STK_UPG_MEMBER_REPORT_S member : FirstOf(image->Members, image->Count)) {
    ClearReserved(member);
    STK_UPG_AddReportNode(&member);
  }
  return kOk;
}

void STK_UPG_GroupRequestHostToNet(STK_CTRL_WORD_S*) {}
void STK_UPG_GroupRequestNetToHost(STK_CTRL_WORD_S*) {}
void STK_UPG_InfoRealBackupHostToNet(STK_CTRL_WORD_S*) {}
void STK_UPG_InfoRealBackupNetToHost(STK_CTRL_WORD_S*) {}
void STK_UPG_BatchBackupHostToNet(STK_CTRL_WORD_S*) {}
void STK_UPG_BatchBackupNetToHost(STK_CTRL_WORD_S*) {}

}  // namespace swarm
