#include "pro/member/info_sync.h"

#include <algorithm>
#include <atomic>

#include "adp/board/member_boards.h"
#include "cfg/image.h"
#include "lcm/topology/routes.h"
#include "lcm/topology/unit_list.h"
#include "pro/converters.h"
#include "pro/election/degrade.h"
#include "pro/election/master_change.h"
#include "pro/election/spdu.h"
#include "pro/link_notice.h"
#include "pro/member/clone.h"
#include "pro/member/counted_lost.h"
#include "pro/member/info_report.h"
#include "pro/member/present_bitmap.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/debug_log.h"
#include "pub/os/clock.h"

namespace swarm {
namespace {

using Sync = STK_PRO_INFO_SYN_PKT_S;
using SyncAck = STK_PRO_INFO_SYN_ACK_PKT_S;

u32 g_acks_taken;
std::atomic<bool> g_members_asked_again;

// Whose lists the serial number counts: the sender of the last list taken, or this member once it sends its own.
Mac g_numbered_by;

// An equal number is a repeat after a lost acknowledgement. Each master numbers its lists from its own count, so only
// those of the master that the number counts can be old. A master that hands the stack over keeps the number of its
// own lists, and the new master's count is lower when it missed the last of them: refused, its lists would leave the
// old master blind to every member that joins or leaves from then on.
bool IsOlder(const Sync& sync, const pro::Records& records) {
  if (sync.Ctrl.SerialNumber == 0) return true;
  return sync.Ctrl.SrcMac == g_numbered_by && sync.Ctrl.SerialNumber < records.local->InfoSyncSeriNum;
}

// A slave that missed the standby's designation knows no standby, or still counts one whose loss passed it by, and
// when it misses the degrade packet of the hand-over that follows as well, the new master's list seems another
// stack's. It takes the list of a sender that the list marks master and that marks this member's master standby, as a
// slave that knew the standby takes the standby's (HeldRoles::FromStandby); MayTakeOver then asks that the list hold
// this member.
// The list's records of its sender, marked master, and of this member's master, marked standby; null where the list
// does not so mark them.
struct HandOverMarks {
  const STK_PRO_SWITCH_INFO_S* NewMaster;
  const STK_PRO_SWITCH_INFO_S* OldMaster;
};

HandOverMarks ReadHandOverMarks(const Sync& sync, const STK_PRO_GLOBAL_INFO_S& global) {
  HandOverMarks marks{nullptr, nullptr};
  if (sync.Ctrl.SrcMac == global.ActiveMasterMac) return marks;
  for (const STK_PRO_SWITCH_INFO_S& member : sync.Members) {
    if (!pro::IsInUse(member)) continue;
    if (member.Mac == sync.Ctrl.SrcMac && member.LocalRole == STK_ROLE_MASTER) marks.NewMaster = &member;
    if (member.Mac == global.ActiveMasterMac && member.LocalRole == STK_ROLE_STANDBY) marks.OldMaster = &member;
  }
  return marks;
}

bool IsListOfMissedHandOver(const Sync& sync, const STK_PRO_GLOBAL_INFO_S& global) {
  if (sync.Ctrl.SrcMac == global.StandbyMasterMac) return false;
  const HandOverMarks marks = ReadHandOverMarks(sync, global);
  return marks.NewMaster != nullptr && marks.OldMaster != nullptr;
}

// A slave that the master counted lost, and that then missed the degrade packet of a hand-over, refuses the new
// master's lists, which leave it out; and the new master's hellos, which leave it out as well, are not its own
// master's, so it would never report itself again, and would follow the new master only once it had missed its old
// master's hellos for 50 steps. A list of a hand-over that it missed makes the sender its master, as the degrade would
// have, and the new master's hellos then have it report itself as any member counted lost does.
void FollowHandOverThatLeftThisMemberOut(const Sync& sync, const pro::Records& records) {
  if (!pro::IsSlave() || records.local->State != STK_STATE_RUNNING) return;
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  const HandOverMarks marks = ReadHandOverMarks(sync, global);
  if (marks.NewMaster == nullptr || marks.OldMaster == nullptr) return;
  const STK_PRO_SWITCH_INFO_S old_master = *marks.OldMaster;
  pro::FollowMasterOfMissedHandOver(marks.NewMaster->Mac, marks.NewMaster->StackId, marks.NewMaster->LocalSlot);
  pro::RecordStandby(global, old_master.StackId, old_master.LocalSlot, old_master.Mac);
}

// The list of a switch whose hellos this member refuses, as it has the master's MAC: its record of itself names it, or
// the way by which it comes.
bool IsListOfClone(const Sync& sync) {
  if (pro::IsFromCloneByWay(sync.Ctrl.SrcMac, sync.Ctrl.RecvStackPort)) return true;
  for (const STK_PRO_SWITCH_INFO_S& member : sync.Members) {
    if (pro::IsInUse(member) && member.Mac == sync.Ctrl.SrcMac) {
      return pro::IsCloneOfMaster(member.Mac, member.StackId);
    }
  }
  return false;
}

bool MayTakeOver(const Sync& sync, const pro::Records& records) {
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (sync.Ctrl.SrcMac != global.ActiveMasterMac && sync.Ctrl.SrcMac != global.StandbyMasterMac &&
      !IsListOfMissedHandOver(sync, global)) {
    log::Debug(
        "[INFO][PRO]  : Receive info-sync packet from other stack system. "
        "PacketSrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, CurrentMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, "
        "CurrentStandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        sync.Ctrl.SrcMac, global.ActiveMasterMac, global.StandbyMasterMac);
    return false;
  }
  if (IsListOfClone(sync)) {
    log::Debug(
        "[INFO][PRO]  : Slave drops info-sync packet of a switch with the MAC of the master. PacketSeriNum: "
        "%u.\r\n\r\n",
        sync.Ctrl.SerialNumber);
    return false;
  }
  if (pro::IsLateListOfHandedOverMaster(sync.Ctrl.SrcMac)) {
    log::Debug(
        "[INFO][PRO]  : Slave drops info-sync packet of the master that handed the stack over. PacketSeriNum: "
        "%u.\r\n\r\n",
        sync.Ctrl.SerialNumber);
    return false;
  }
  if (const u32 own_id = STK_GetAdpStackID(); pub::IsLegalStackId(own_id)) {
    const STK_PRO_SWITCH_INFO_S& own = sync.Members[own_id - 1];
    if (own.StackId != own_id || own.Mac != records.local->Mac) {
      log::NoticeRecord(log::kPro,
                        "The synchronization of stack members' information from master does not include local "
                        "device.LogCnt: %d",
                        STK_GetLogCnt());
      log::Key(
          ": The synchronization of stack members' information packet from master does not include local "
          "device.LogCnt: %d.\r\n\r\n",
          STK_GetLogCnt());
      // The master has given this member's ID to another switch, as when it counted this member lost and the other
      // joined with that ID meanwhile. Its hellos list the ID for the other one, and this member, which would count
      // itself listed, would neither report itself again nor start again, and stay out of the stack for good.
      if (own.StackId == own_id && sync.Ctrl.SrcMac == global.ActiveMasterMac && !IsOlder(sync, records)) {
        pro::NoteOwnIdGivenToAnother(global.ActiveMasterStackId, own_id);
      }
      FollowHandOverThatLeftThisMemberOut(sync, records);
      return false;
    }
  }
  if (IsOlder(sync, records)) {
    log::Debug(
        "[INFO][PRO]  : Slave receive old info-sync packet and do not process it. PacketSeriNum: %u, "
        "LocalSeriNum: %u.\r\n\r\n",
        sync.Ctrl.SerialNumber, records.local->InfoSyncSeriNum);
    return false;
  }
  return true;
}

// What this member held before it took a list over. A record can keep the standby mark of an earlier standby, as
// that of a member that was standby under another master and started again: the master takes its report again
// without its role. The list then marks two members standby, and the one of the higher ID would replace the standby
// that the master designated; once the master goes and the designated one takes over, its hellos would seem another
// stack's and this member would reset as the loser of a merge.
struct HeldRoles {
  Mac Master;
  Mac Standby;
  bool FromStandby;         // the standby's list while this member still counts another master: it has taken over
  bool StandbyStillMarked;  // the list still holds the standby that this member counts, marked standby
};

HeldRoles ReadHeldRoles(const Sync& sync, const STK_PRO_GLOBAL_INFO_S& global) {
  const bool from_standby = sync.Ctrl.SrcMac == global.StandbyMasterMac && sync.Ctrl.SrcMac != global.ActiveMasterMac;
  return {global.ActiveMasterMac, global.StandbyMasterMac, from_standby || IsListOfMissedHandOver(sync, global), false};
}

// The standby that this member counts stays while the list marks it. The list of a standby that has taken over marks
// only the old master, when it was handed the stack; one that took over on losing its master has no standby yet.
bool TakesStandbyMark(const STK_PRO_SWITCH_INFO_S& member, const HeldRoles& held) {
  if (held.StandbyStillMarked) return member.Mac == held.Standby;
  if (held.FromStandby) return member.Mac == held.Master;
  return true;
}

// Only a designation makes this member the standby. A list that marks it standby while it runs as a slave follows a
// designation that never reached it, and the master goes on designating it until it acknowledges. Were it counted
// as its own standby meanwhile, it would neither take over nor reset once the master is lost: the stack, or the part
// cut off with it, would go without a master until it had missed the master's hellos for a minute.
bool MarksOwnRecordWithoutRole(const STK_PRO_SWITCH_INFO_S& member, const pro::Records& records) {
  return member.StackId == records.local->StackId && records.local->LocalRole != STK_ROLE_STANDBY;
}

void LearnMember(const pro::Records& records, u32 id, const HeldRoles& held) {
  const STK_PRO_SWITCH_INFO_S& member = records.members[id];
  if (STK_PRO_GetBoardStkRole(id) == STK_ROLE_STANDBY && TakesStandbyMark(member, held) &&
      !MarksOwnRecordWithoutRole(member, records)) {
    pro::RecordStandby(*records.global, member.StackId, member.LocalSlot, member.Mac);
  }
  STK_SetTorCardType(member.StackId, member.CardBmp);
  STK_SetTorBoardType(member.StackId, member.BoardType);
  if (records.kept_ids[id].AssignFlag != 1) STK_LCM_Refrash2480ForTbl(id);
  records.kept_ids[id] = {member.Mac, 1};
}

constexpr u32 kTopologyReadTries = 10;
constexpr i32 kTopologyReadPause = pub::kMillisecond;

// The neighbour table that each member's record takes, by stack ID: the topology's for a member that it holds, else the
// list's. The own record is left as it is.
struct MemberTables {
  bool Taken[kMaxMembers + 1];
  STK_LCM_NBR_INFO_S Table[kMaxMembers + 1];
};

// A list whose tables could not be taken from the topology while the link thread was at work: the protocol's steps
// try again, from the records that the list wrote, until a try holds or the next list takes its place.
bool g_tables_owed;

// By member ID - 1, the members that a list names.
void ChooseTables(const STK_PRO_SWITCH_INFO_S* listed, const pro::Records& records, lcm::TopoNode* units,
                  MemberTables& tables) {
  for (u32 id : MemberIds()) {
    const STK_PRO_SWITCH_INFO_S& member = listed[id - 1];
    tables.Taken[id] = pro::IsInUse(member) && member.StackId != records.local->StackId;
    if (!tables.Taken[id]) continue;
    const lcm::TopoNode* unit = STK_TopoGetUnit(&member.Mac, units);
    tables.Table[id] = unit != nullptr && unit->StackId == member.StackId ? unit->NbrInfo : member.NbrInfo;
  }
}

// The units are the link manager's, which rewrites them, and writes these records' tables, from its own thread
// meanwhile. The tables count only when the units stayed at one version from before they were read until the records
// hold them, so that neither a table half rewritten nor one that the link manager wrote while the records were being
// replaced is kept. False when they changed.
bool TakeTopologyTables(const STK_PRO_SWITCH_INFO_S* listed, const pro::Records& records, lcm::TopoNode* units) {
  MemberTables tables;
  const u32 version = lcm::UnitsVersion();
  ChooseTables(listed, records, units, tables);
  if (!lcm::UnitsUnchangedSince(version)) return false;
  for (u32 id : MemberIds()) {
    if (tables.Taken[id]) records.members[id].NbrInfo = tables.Table[id];
  }
  return lcm::UnitsUnchangedSince(version);
}

// The sync carries the master's records, whose neighbour tables come from the members' reports. A report that took the
// long way round can set a record back to before a link that the master's topology has since taken, and a copy of the
// sync that took the long way round can arrive after the topology. A standby that takes over builds its topology from
// its records, so a member that the topology holds keeps the table that the topology gave it.
void KeepTopologyTables(const Sync& sync, const pro::Records& records) {
  g_tables_owed = false;
  lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (units == nullptr) return;
  for (u32 tries = 0; tries < kTopologyReadTries; ++tries) {
    if (tries > 0) STK_NanoSleep(kTopologyReadPause);
    if (TakeTopologyTables(sync.Members, records, units)) return;
  }
  g_tables_owed = true;
  log::Debug("[INFO][PRO]  : The topology units kept changing while their neighbor tables were taken.\r\n");
}

void TakeOver(const Sync& sync, const pro::Records& records) {
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  log::Debug("[INFO][PRO]  : Slave receive info-sync packet. PacketSeriNum: %u.\r\n", sync.Ctrl.SerialNumber);
  pro::NoteHeldByMaster();
  HeldRoles held = ReadHeldRoles(sync, global);
  std::copy_n(sync.Members, kMaxMembers, &records.members[1]);
  KeepTopologyTables(sync, records);
  if (pub::IsLegalStackId(global.StandbyMasterStackId) && records.members[global.StandbyMasterStackId].StackId == 0) {
    log::Debug("[INFO][PRO]  : Need to clear standby message. StandbyId = %u\r\n", global.StandbyMasterStackId);
    STK_PRO_ClearStandByInfo();
  }
  records.local->InfoSyncSeriNum = sync.Ctrl.SerialNumber;
  g_numbered_by = sync.Ctrl.SrcMac;
  const u32 standby_id = global.StandbyMasterStackId;
  held.StandbyStillMarked = pub::IsLegalStackId(standby_id) && records.members[standby_id].Mac == held.Standby &&
                            STK_PRO_GetBoardStkRole(standby_id) == STK_ROLE_STANDBY;

  // Counted aside, since other threads read the total.
  u32 count = 0;
  for (u32 id : MemberIds()) {
    if (!pro::IsInUse(records.members[id])) continue;
    LearnMember(records, id, held);
    ++count;
  }
  global.StackSwitchNum = count;
  STK_PRO_RefreshPresentDevBitmap(sync.Members);
  log::Debug(
      "[KEY]        : I'm not master, re-calculate the total device number according to the info-syn packet from "
      "master, which is %d, SeriNum is %d. LogPara: %d.\r\n\r\n",
      count, sync.Ctrl.SerialNumber, STK_GetLogCnt())
      .Key();
}

// A running member's record in the list can hold its neighbours from before it started again: a master that stayed up
// keeps its records, and takes the member back by the assign that it repeats for it, when the member's own reports
// were dropped on their way by neighbours that were not yet assigned. The master would hand that table to its link
// manager on this member's acknowledgement, and its topology would lose a link that the member holds, and open a
// ring's blocks while the ring is closed.
bool MisstatesOwnNeighbours(const Sync& sync, const STK_PRO_SWITCH_INFO_S& local) {
  if (local.State != STK_STATE_RUNNING || !pub::IsLegalStackId(local.StackId)) return false;
  const STK_PRO_SWITCH_INFO_S& listed = sync.Members[local.StackId - 1];
  if (listed.StackId != local.StackId || listed.Mac != local.Mac) return false;
  STK_LCM_NBR_INFO_S own{};
  if (STK_PRO_GetMngNbrInfo(&own) != kOk) return false;
  return pro::NamesOtherNeighbours(listed.NbrInfo, own);
}

bool IsCurrent(const SyncAck& ack, const STK_PRO_SWITCH_INFO_S& local) {
  if (ack.Ctrl.DestMac != local.Mac) {
    log::Debug(
        "[INFO][PRO]  : Receive STK-INFO-SYNC-ACK packet, packet mac address is not match with local. "
        "PACKET-DMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, LOCAL-MAC: x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        ack.Ctrl.DestMac, local.Mac)
        .NoticeRecord(log::kPro);
    return false;
  }
  if (!pub::IsLegalStackId(ack.StackId)) {
    log::Debug("[INFO][PRO]  : The stack ID in info-sync ACK packet is invalid. ACK-STACKID: %u.\r\n\r\n", ack.StackId)
        .NoticeRecord(log::kPro);
    return false;
  }
  if (ack.Ctrl.SerialNumber < local.InfoSyncSeriNum) {
    log::Debug(
        "[INFO][PRO]  : Master receive old info-sync ACK packet and do not set ACK flag. SrcSTKID: %u, "
        "PacketSeriNum: %u, LocalSeriNum: %u.\r\n\r\n",
        ack.StackId, ack.Ctrl.SerialNumber, local.InfoSyncSeriNum);
    return false;
  }
  return true;
}

}  // namespace

STK_ERRCODE STK_PRO_SendStkInfoSynReport() {
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (!pro::IsRunningMaster()) return kFailed;
  auto sync = pro::NewProPacket<Sync>(kProPktInfoSyn);
  if (!sync) return kProNoMemory;
  pro::AddressToAll(sync->Ctrl);

  STK_PRO_SWITCH_INFO_S& local = *records.local;
  STK_PRO_SetSelfAllMod(CountOf(local.ModId), local.ModId);
  pro::ReadCpuPort(local.CpuPortMod, local.CpuPortPort);
  // Neighbours found during the election are not in the record yet, and the next master builds its topology from it.
  STK_PRO_GetMngNbrInfo(&local.NbrInfo);
  if (!pro::IsInUse(local)) return kFailed;
  pro::PublishLocalRecord();
  const u32 standby_id = records.global->StandbyMasterStackId;
  for (u32 id : MemberIds()) {
    const STK_PRO_SWITCH_INFO_S& member = records.members[id];
    if (pro::IsInUse(member) && member.StackId == standby_id) {
      // In a chassis whose other main board is standby, that is the master's own record.
      STK_PRO_SetBoardStkRole(id, STK_ROLE_STANDBY);
    } else if (pro::IsInUse(member) && member.StackId != local.StackId &&
               STK_PRO_GetBoardStkRole(id) == STK_ROLE_STANDBY) {
      // A member that was standby under an earlier master and reported again keeps the role it had in its record;
      // the stack has one standby, the one designated.
      STK_PRO_SetBoardStkRole(id, STK_ROLE_SLAVE);
    }
    sync->Members[id - 1] = member;
  }
  // Every member refuses a list numbered 0. A master's number stays 0 until a member joins or leaves under it, as in a
  // standby that took over before it had taken a list; its first list, such as one that carries a card change, is 1.
  if (local.InfoSyncSeriNum == 0) {
    local.InfoSyncSeriNum = 1;
    log::Debug("[INFO][PRO]  : Master plus info-sync packet serial number. SeriNumber: %u.\r\n", local.InfoSyncSeriNum);
  }
  sync->Ctrl.SerialNumber = local.InfoSyncSeriNum;
  g_numbered_by = local.Mac;
  log::Debug("[INFO][PRO]  : Master send info-sync packet. PacketSeriNum: %u.\r\n", local.InfoSyncSeriNum)
      .Startup(log::kTwoEnds);
  STK_PRO_InfoSynHostToNet(&sync->Ctrl);
  return pro::Send(sync);
}

void pro::RetryTopologyTables() {
  if (!g_tables_owed) return;
  const pro::Records records;
  lcm::TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (!records || units == nullptr || pro::IsMaster()) {
    g_tables_owed = false;
    return;
  }
  if (!TakeTopologyTables(&records.members[1], records, units)) return;
  g_tables_owed = false;
  log::Debug("[INFO][PRO]  : The neighbor tables of the topology units were taken at a later step.\r\n");
}

void pro::SendMembersAgain() { g_members_asked_again.store(true, std::memory_order_release); }

STK_ERRCODE STK_PRO_StkInfoSyncAckCheck() {
  const bool asked_again = g_members_asked_again.exchange(false, std::memory_order_acq_rel);
  if (!pro::IsRunningMaster()) return kFailed;
  if (asked_again) SKT_PRO_ClearStkInfoSynFlag();
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId != STK_PRO_GetLocalStackID() && member.StkInfoSyncAckFlag != 1) {
      return STK_PRO_SendStkInfoSynReport();
    }
  }
  return kOk;
}

STK_ERRCODE SKT_PRO_ClearStkInfoSynFlag() {
  STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr || !pro::IsRunningMaster()) return kFailed;
  for (u32 id : MemberIds()) members[id].StkInfoSyncAckFlag = 0;
  return kOk;
}

STK_ERRCODE STK_PRO_RecvStkInfoSynProc(void* packet, u32 length) {
  auto* sync = ViewPacket<Sync>(packet);
  if (sync == nullptr) return kProNullArgument;
  if (pro::IsMaster()) return kFailed;
  if (pro::IsShortPacket<Sync>(length, "StkInfoSyn") || STK_IsBoardMaster() != 1) return kOk;
  const pro::Records records;
  if (!records) return kFailed;
  // Come round the ring. Once this member has handed the stack over and counts itself standby, its own last list
  // would pass for the standby's.
  if (pro::IsFromMe(sync->Ctrl)) return kOk;
  STK_PRO_InfoSynNetToHost(&sync->Ctrl);
  if (!MayTakeOver(*sync, records)) return kOk;
  const bool misstates_neighbours = MisstatesOwnNeighbours(*sync, *records.local);
  TakeOver(*sync, records);
  if (pro::Relay(*sync, kProPktInfoSyn) != kOk) return kProSendFailed;
  // The master hands its record of this member to the link manager as current once the member acknowledges. The list
  // goes out again each step until the refreshed record is in it.
  if (misstates_neighbours) return pro::ReportNeighboursAgain();
  STK_PRO_SendStkInfoSynAck();
  return kOk;
}

STK_ERRCODE STK_PRO_SendStkInfoSynAck() {
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (STK_IsBoardSlave() == 1 || pro::IsMaster() || records.local->State != STK_STATE_RUNNING) return kFailed;
  auto ack = pro::NewProPacket<SyncAck>(kProPktInfoSynAck);
  if (!ack) return kProNoMemory;
  pro::AddressToMaster(ack->Ctrl);
  ack->Ctrl.SerialNumber = records.local->InfoSyncSeriNum;
  ack->StackId = records.local->StackId;
  log::Debug("[INFO][PRO]  : Slave send info-sync ACK packet. PacketSeriNum: %u.\r\n\r\n", ack->Ctrl.SerialNumber);
  return pro::Send(ack);
}

STK_ERRCODE STK_PRO_RecvStkInfoSynAck(void* packet, u32 length) {
  const auto* ack = ViewPacket<SyncAck>(packet);
  if (ack == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1) {
    log::Debug("[INFO][PRO]  : Board is not master, no need process STK-INFO-SYNC-ACK packet. LogPara: %d.\r\n",
               STK_GetLogCnt());
    return kOk;
  }
  if (length < kFullLength<SyncAck>) {
    log::Debug("[ERR][FCM]   : The StkInfoSynAck packet's length is wrong. LogPara: %d.\r\n", STK_GetLogCnt());
    return kOk;
  }
  if (!pro::IsMaster()) {
    pro::Relay(*ack, kProPktInfoSynAck);
    return kOk;
  }
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (!IsCurrent(*ack, *records.local)) return kOk;
  STK_PRO_SWITCH_INFO_S& member = records.members[ack->StackId];
  if (member.StkInfoSyncAckFlag != 0) return kOk;

  log::Key(
      ": PRO receive STK-INFO-SYNC-ACK packet and set ACK flag 1. AckStackID: %u, PacketSeriNum: %u, Logcnt: %d.\r\n\r\n",
      ack->StackId, ack->Ctrl.SerialNumber, g_acks_taken++);
  log::Debug(
      "[INFO][PRO]  : PRO receive STK-INFO-SYNC-ACK packet and set ACK flag 1. AckStackID: %u, "
      "PacketSeriNum: %u.\r\n\r\n",
      ack->StackId, ack->Ctrl.SerialNumber)
      .NoticeRecord(log::kPro);
  member.StkInfoSyncAckFlag = 1;
  pro::NotifyLinkManagerOf(ack->StackId);
  return kOk;
}

}  // namespace swarm
