#include "pro/member/registration.h"

#include <cstring>

#include "adp/board/member_boards.h"
#include "base/fabric_limits.h"
#include "base/model.h"
#include "base/text.h"
#include "pro/converters.h"
#include "pro/link_notice.h"
#include "pro/member/assign.h"
#include "pro/member/clone.h"
#include "pro/member/info_report.h"
#include "pro/member/info_sync.h"
#include "pro/member/lost.h"
#include "pro/member/present_bitmap.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/user_log.h"
#include "pub/stack/neighbour_table.h"
#include "upg/checks.h"

namespace swarm {
namespace {

using Report = STK_PRO_STK_INFO_PKT_S;

STK_ERRCODE AsSendResult(STK_ERRCODE rc) { return rc == kOk ? kOk : kProSendFailed; }

STK_ERRCODE AssignId(u32 stack_id, const Report& report) {
  return AsSendResult(STK_PRO_SendAssign(stack_id, &report.Mac));
}

void RegisterAs(u32 stack_id, Report& report) {
  report.StackId = stack_id;
  STK_PRO_RegisterSlaveInfo(&report.Ctrl);
}

// The master, not the member, decides the module IDs.
bool GiveModuleIds(STK_PRO_SWITCH_INFO_S& member, Report& report) {
  const pro::ModuleIds modules = pro::ArrangeModuleIds(report.StackId);
  if (modules.Result != kOk) {
    log::Debug("[ERR]        : Failed to mod when notify lcm. ulRet: 0x%x, ulStackId: %u.\r\n\r\n", modules.Result,
               report.StackId);
    return false;
  }
  modules.CopyTo(report.ModId);
  std::memcpy(member.ModId, report.ModId, sizeof(member.ModId));
  return true;
}

// Finds another ID for a switch that reports the ID of `holder`. 0 when none is free.
u32 ResolveConflict(const Report& report, const STK_PRO_SWITCH_INFO_S& holder) {
  log::NoticeRecord(log::kPro,
                    "Receive stack ID conflict info-packet. STACKID: %u, MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.",
                    report.StackId, report.Mac);
  log::Key(": Receive Stack ID conflict Info Packet (Stack ID:%u, MAC:0x%02x:%02x:%02x:%02x:%02x:%02x)\r\n\r\n",
           report.StackId, report.Mac);
  const u32 new_id = STK_PRO_GetNewStackId(&report.Mac);
  log::NoticeRecord(log::kPro, "Master re-allocates new stack ID. STACKID: %lu.", new_id);
  log::Key(": Master re-allocates new stackid: %u\r\n\r\n", new_id);
  pub::UserLog(pub::kUserLog, pub::kLogIdRepeated,
               "[%lu][%02x:%02x:%02x:%02x:%02x:%02x][%lu][%02x:%02x:%02x:%02x:%02x:%02x]", report.StackId, holder.Mac,
               new_id, report.Mac);
  return new_id;
}

// Registers a switch that reported the ID of `holder` under another, or refuses it when none is free.
STK_ERRCODE Reassign(Report& report, const STK_PRO_SWITCH_INFO_S& holder) {
  const u32 new_id = ResolveConflict(report, holder);
  if (!pub::IsLegalStackId(new_id)) return AssignId(new_id, report);
  RegisterAs(new_id, report);
  return kOk;
}

STK_ERRCODE ReplaceIllegalId(Report& report) {
  const u32 new_id = STK_PRO_GetNewStackId(&report.Mac);
  log::Key(": The stack id(%u) in info packet from slave is illegal. Master re-allocates new stack id: %u\r\n\r\n",
           report.StackId, new_id);
  log::NoticeRecord(log::kPro,
                    "The stack ID in information packet from slave is illegal, master re-allocates new stack ID. "
                    "STACKID: %lu, NEW: %lu.",
                    report.StackId, new_id);
  RegisterAs(new_id, report);
  return AssignId(new_id, report);
}

// A member whose report is answered from its record is one that this master counts, and its hellos list it as they
// list a member just registered. A master may hold records that it never registered: those of the list that it took
// as a slave, which it keeps as it goes on to lead. Left out of its hellos, such a member would count itself lost
// while the master answers each of its reports, and restart. The member takes the master's list again, which goes out
// until it acknowledges it.
void TakeBack(STK_PRO_SWITCH_INFO_S& member, const Report& report) {
  member.NbrInfo = report.NbrInfo;
  member.StkInfoSyncAckFlag = 0;
  STK_PRO_SetPresentDevBitmap(member.StackId, 1);
}

// A registered member that has not seen its assign yet, or one that has started again before its loss was noticed.
// The latter has forgotten the members that the last sync listed and the standby designation it acknowledged, even
// when it was the standby itself, so the sync and the designation go out again until it acknowledges them.
STK_ERRCODE RepeatAssign(STK_PRO_SWITCH_INFO_S& local, STK_PRO_SWITCH_INFO_S& member, Report& report) {
  TakeBack(member, report);
  local.StandbyDesignateAckFlag &= ~pro::MemberBit(report.StackId);
  if (!GiveModuleIds(member, report)) return kFailed;
  member.CpuPortMod = report.CpuPortMod;
  member.CpuPortPort = report.CpuPortPort;
  log::Debug("[INFO][PRO]  : refresh mod(%d, %d, %d) notify lcm, StackId: %d.\r\n\r\n", member.ModId[0],
             member.ModId[1], member.ModId[2], member.StackId);
  log::Debug("[INFO][PRO]  : refresh mod and port(%u, %u) of cpu port.\r\n", member.CpuPortMod, member.CpuPortPort);
  if (STK_PRO_StkInfoNotifyMsg(&report.Ctrl) != kOk) return kProSendFailed;
  return AssignId(report.StackId, report);
}

// The record that holds the ID a switch reports, or nullptr when the ID is free. The master holds its own ID from its
// start, though its record is published under it only as its election ends; a refresh, answered only after that, needs
// no such care.
const STK_PRO_SWITCH_INFO_S* HolderOf(const STK_PRO_SWITCH_INFO_S& local, const STK_PRO_SWITCH_INFO_S& member,
                                      const Report& report) {
  if (pro::IsInUse(member)) return &member;
  return report.StackId == local.StackId ? &local : nullptr;
}

STK_ERRCODE Admit(STK_PRO_SWITCH_INFO_S& local, STK_PRO_SWITCH_INFO_S& member, Report& report) {
  const STK_PRO_SWITCH_INFO_S* holder = HolderOf(local, member, report);
  if (holder == nullptr) {
    STK_PRO_RegisterSlaveInfo(&report.Ctrl);
    return kOk;
  }
  if (holder != &member) return Reassign(report, *holder);
  if (member.StackId != report.StackId) {
    log::FailureRecord(log::kPro, kProBadParameter,
                       "Master's local member device information error. INFO: [%u], STACKID: %u, "
                       "MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.",
                       report.StackId, member.StackId, member.Mac);
    log::Key(
        ": [ERROR]Master's local MemberDevInfo error:Switch info[%u]:\n"
        "StackID:%u, MAC:0x%02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n",
        report.StackId, member.StackId, member.Mac);
    return kOk;
  }
  if (member.Mac == report.Mac) return RepeatAssign(local, member, report);
  return Reassign(report, member);
}

STK_ERRCODE Refresh(STK_PRO_SWITCH_INFO_S& member, Report& report) {
  if (STK_PRO_SendInfoRefreshAck(report.StackId, &report.Mac) != kOk) return kProSendFailed;
  if (!pro::IsInUse(member)) {
    STK_PRO_RegisterSlaveInfo(&report.Ctrl);
  } else if (member.StackId != report.StackId) {
    log::Key(
        ": [ERROR]Master's local Member Device Info error: Switch Info[%u] (                          Stack ID=%u, "
        "MAC=0x%02x:%02x:%02x:%02x:%02x:%02x).\r\n",
        report.StackId, member.StackId, member.Mac);
  } else if (member.Mac != report.Mac) {
    RegisterAs(ResolveConflict(report, member), report);
  } else {
    // A member refreshes itself when it has just followed this master, when the list misstated its neighbours, or when
    // it lacks records of members that this master counts, as after taking a loss into a topology older than ours: it
    // takes the members' list again in each case.
    TakeBack(member, report);
    return AsSendResult(STK_PRO_StkInfoNotifyMsg(&report.Ctrl));
  }
  return kOk;
}

// MACs are unique among the members. A report under the MAC of a member that this master counts comes from that
// member while it has not acknowledged its ID, as its reports may still name the ID that it had, while the master
// knows no link of it, or while the report names a far end of one of its links, as a member restarted unnoticed does.
// Otherwise another switch has that MAC: registered, it would take the member's record and, as an assign is addressed
// by MAC, give the member its ID.
const STK_PRO_SWITCH_INFO_S* MemberWhoseMacIsTaken(const pro::Records& records, const Report& report) {
  if (report.Mac == records.local->Mac) return records.local;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.Mac != report.Mac || member.StackId == records.local->StackId) continue;
    if (member.Assigned == 1 && pro::HasNeighbour(member.NbrInfo) &&
        !lcm::ShareAFarEnd(member.NbrInfo, report.NbrInfo)) {
      return &member;
    }
  }
  return nullptr;
}

// The record of the member that sent a report under an ID that it cannot have: one that another member or the master
// holds, or an illegal one. A member reports until it takes its assign, and each report reaches the master both ways
// round a ring: the copy that took the long way may come after the member has taken another ID, and after it has
// acknowledged it. That copy, or the report of a member that started again before its loss was noticed, is answered
// from the member's record, as a member that reports its own ID again is: registered again, it would tell the operator
// of an ID conflict, an added member and the members' devices once more, and be assigned afresh. A free ID that it
// reports is its own choice, as after the operator renumbered it, and is registered.
STK_PRO_SWITCH_INFO_S* RecordOfReporter(const pro::Records& records, const Report& report) {
  if (STK_PRO_IsJionedStackIdIllegal(report.StackId) != 1) {
    const STK_PRO_SWITCH_INFO_S* holder = HolderOf(*records.local, records.members[report.StackId], report);
    if (holder == nullptr || holder->Mac == report.Mac) return nullptr;
  }
  for (STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.Mac == report.Mac && member.StackId != records.local->StackId) return &member;
  }
  return nullptr;
}

// The switch is given neither a record nor an assign, which would reach the member too: it goes on reporting itself
// until it is taken away, and the operator is told once.
STK_ERRCODE RefuseClone(const Report& report, const STK_PRO_SWITCH_INFO_S& holder) {
  log::Debug("[INFO][PRO]  : Refuse the info packet of a switch with the MAC of member %u. (StackId = %u)\r\n",
             holder.StackId, report.StackId);
  pro::TellOfRefusedClone(holder.StackId, holder.Mac, report.StackId, report.Mac);
  return kOk;
}

// A member reports to the master that it follows by its MAC and ID. A switch with that master's MAC, which runs as a
// master of its own under another ID, is reached by the same reports where a joiner is cabled between the two:
// registered there too, the joiner would be counted by a stack that it does not follow, which would name it its
// standby under that MAC, and the members that the joiner links to its own master could not tell that designation
// from their master's. A report that names no member ID is taken by its MAC alone.
bool IsForThisMaster(const STK_CTRL_WORD_S& ctrl, const STK_PRO_SWITCH_INFO_S& local) {
  if (!pro::IsForMe(ctrl)) return false;
  if (!pub::IsLegalStackId(ctrl.DestMember) || ctrl.DestMember == local.StackId) return true;
  log::Debug("[INFO][PRO]  : Drop the info packet for member %u, which has this master's MAC. (StackId = %u)\r\n",
             ctrl.DestMember.Get(), local.StackId.Get());
  return false;
}

// A switch registered under an ID while another record holds its MAC has left that ID behind: the operator renumbered
// it, or it restarted under another, before its loss reached this master. The link manager keeps one unit for each MAC
// and hands that unit to the new ID, so no loss would ever name the old one: it is counted lost now, as a loss would.
// A switch that has only the MAC of a member is refused before it gets here.
void ForgetIdLeftBehind(const pro::Records& records, u32 stack_id, const Mac& mac) {
  u32 left_behind[kMaxMembers] = {};
  u32 count = 0;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.Mac != mac || member.StackId == stack_id || member.StackId == records.local->StackId) continue;
    left_behind[count++] = member.StackId;
  }
  for (const u32 id : FirstOf(left_behind, count)) {
    log::Debug("[INFO][PRO]  : Member %u is back under stack ID %u, count it lost under the old one.\r\n", id,
               stack_id);
    pro::DeleteAloneUnit(id);
  }
}

void CountNewMember(const pro::Records& records) {
  ++records.global->StackSwitchNum;
  ++records.global->StackSlotNum;
  log::Debug("[INFO][PRO]  : Add new info unit, present device total number is %u.\r\n\r\n",
             records.global->StackSwitchNum);
  if (!pro::IsMaster()) return;
  ++records.local->InfoSyncSeriNum;
  log::Debug("[INFO][PRO]  : Master plus info-sync packet serial number. SeriNumber: %u.\r\n\r\n",
             records.local->InfoSyncSeriNum);
}

// One older release reports a model by the number before its own.
u32 TrueDeviceType(const Report& report, const STK_PRO_GLOBAL_INFO_S& global) {
  const bool runs_other_version = std::memcmp(report.Version, global.Version, TextOf(global.Version).size()) != 0;
  const bool is_misnumbered =
      runs_other_version && STK_IsVersionK53(&report.Ctrl) == 1 && report.DevType == kDeviceVB274HI;
  return is_misnumbered ? u32{kDeviceKM2456HI} : report.DevType.Get();
}

void Describe(STK_PRO_SWITCH_INFO_S& member, const Report& report, const STK_PRO_GLOBAL_INFO_S& global) {
  pro::CopyIdentity(member, report);
  pro::CopyBoards(member, report);
  STK_PRO_SetBoardStkRole(report.StackId, report.LocalRole);
  member.BoardType = report.BoardType;
  member.CardBmp = report.CardBmp;
  member.MpuPackFlag = report.MpuPackFlag;
  member.State = report.State + 1;  // it reports while collecting, and then runs without a further word
  member.Priority = report.Priority;
  member.DevType = TrueDeviceType(report, global);
  member.DeviceType = report.DeviceType;
  member.CpuPortMod = report.CpuPortMod;
  member.CpuPortPort = report.CpuPortPort;
  std::memcpy(member.ModId, report.ModId, sizeof(member.ModId));
}

}  // namespace

STK_ERRCODE STK_PRO_RecvStkInfoProc(void* packet, u32 length) {
  auto* report = ViewPacket<Report>(packet);
  if (report == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket<Report>(length, "stk info")) return kOk;
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (!pro::IsMaster()) {
    if (records.local->Assigned != 1) return kOk;
    log::Debug("[INFO][PRO]  : PRO Receive Info Proc: I am slave, just forward the info packet.\r\n");
    pro::Relay(*report, kProPktInfo);
    return kOk;
  }
  if (!IsForThisMaster(report->Ctrl, *records.local)) return kOk;

  STK_PRO_InfoNetToHost(&report->Ctrl);
  if (const STK_ERRCODE rc = STK_PRO_ExceedSpecCheck(&report->Ctrl); rc != pro::kNoObjection) return rc;
  if (const STK_ERRCODE rc = STK_PRO_DevTypeCheck(&report->Ctrl); rc != pro::kNoObjection) return rc;
  if (const STK_PRO_SWITCH_INFO_S* holder = MemberWhoseMacIsTaken(records, *report)) {
    return RefuseClone(*report, *holder);
  }
  if (STK_PRO_SWITCH_INFO_S* member = RecordOfReporter(records, *report)) {
    report->StackId = member->StackId;
    return RepeatAssign(*records.local, *member, *report);
  }
  if (STK_PRO_IsJionedStackIdIllegal(report->StackId) == 1) return ReplaceIllegalId(*report);
  return Admit(*records.local, records.members[report->StackId], *report);
}

STK_ERRCODE STK_PRO_RecvStkInfoRefreshProc(void* packet, u32 length) {
  auto* report = ViewPacket<Report>(packet);
  if (report == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket<Report>(length, "StkInfoRefresh")) return kOk;
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (!pro::IsMaster()) {
    if (records.local->Assigned == 1) pro::Relay(*report, kProPktInfoRefresh);
    return kOk;
  }
  // A refresh goes to the master that its member has just heard. Another master, where two stacks touch, would take
  // that stack's member for its own, open its port towards it and send it a topology that it follows.
  if (!IsForThisMaster(report->Ctrl, *records.local)) return kOk;

  STK_PRO_InfoNetToHost(&report->Ctrl);
  if (const STK_PRO_SWITCH_INFO_S* holder = MemberWhoseMacIsTaken(records, *report)) {
    return RefuseClone(*report, *holder);
  }
  if (pub::IsLegalStackId(report->StackId)) return Refresh(records.members[report->StackId], *report);
  const u32 new_id = STK_PRO_GetNewStackId(&report->Mac);
  log::NoticeRecord(log::kPro,
                    "The stack ID in information packet from slave is illegal, master re-allocates new stack ID. "
                    "STACKID : %lu, NEW: %lu.",
                    report->StackId, new_id);
  log::Key(": The stackid(%u) in info packet from slave is illegal. Master re-allocates new stackid: %u\r\n\r\n",
           report->StackId, new_id);
  return AssignId(new_id, *report);
}

STK_ERRCODE STK_PRO_RegisterSlaveInfo(STK_CTRL_WORD_S* report) {
  auto* joiner = ViewPacket<Report>(report);
  const pro::Records records;
  if (joiner == nullptr || !records) return kProNullArgument;
  const u32 stack_id = joiner->StackId;
  if (!pub::IsLegalStackId(stack_id) || !pro::HasNeighbour(joiner->NbrInfo)) return kFailed;

  STK_PRO_SWITCH_INFO_S& member = records.members[stack_id];
  if (!pro::IsInUse(member)) {
    ForgetIdLeftBehind(records, stack_id, joiner->Mac);
    CountNewMember(records);
  }
  Describe(member, *joiner, *records.global);
  // A record that a member held before it started again is taken back as a new one is: its ID and the standby
  // designation wait for the member's acknowledgement, and the assign goes out at each step until it comes.
  member.Assigned = 0;
  records.local->StandbyDesignateAckFlag &= ~pro::MemberBit(stack_id);
  records.kept_ids[stack_id] = {joiner->Mac, 1};
  STK_PRO_DumpInfoPacket(report);
  STK_PRO_DumpInfoNbrInfo(report);

  STK_PRO_SetPresentDevBitmap(stack_id, 1);
  STK_UPG_OldMasterCheck(&member.Mac, stack_id);
  STK_SetTorCardType(stack_id, member.CardBmp);
  STK_SetTorBoardType(stack_id, member.BoardType);
  if (member.PeerSlot != 0) ++records.global->StackSlotNum;
  if (!GiveModuleIds(member, *joiner)) return kFailed;
  log::Debug("[INFO][PRO]  : mod(%d, %d, %d) notify lcm, ulStackId: %d.\r\n\r\n", member.ModId[0], member.ModId[1],
             member.ModId[2], stack_id);

  records.local->Assigned = 1;
  if (AssignId(stack_id, *joiner) != kOk) return kProSendFailed;
  member.NbrInfo = joiner->NbrInfo;
  std::memcpy(member.Version, joiner->Version, sizeof(member.Version));
  if (STK_PRO_StkInfoNotifyMsg(report) != kOk) return kProSendFailed;
  SKT_PRO_ClearStkInfoSynFlag();
  pub::UserLog(pub::kUserLog, pub::kLogMemberAdded, "[%u][%u][%02x:%02x:%02x:%02x:%02x:%02x]", stack_id, stack_id,
               member.Mac);
  return kOk;
}

u32 STK_PRO_IsJionedStackIdIllegal(u32 stack_id) {
  return !pub::IsLegalStackId(stack_id) || (vstk::IsFabricEnabled() && !vstk::IsParentSlot(stack_id));
}

u32 STK_IsVersionK53(const STK_CTRL_WORD_S* report) {
  if (report == nullptr) return 0;
  // That release leaves its number behind the version text, spread over three bytes.
  constexpr u32 kTopByte = 27;     // its low half: the top four bits
  constexpr u32 kMiddleByte = 29;  // the middle eight
  constexpr u32 kLowByte = 31;     // its high half: the low four
  constexpr u32 kNibbleBits = 4;
  constexpr u32 kByteBits = 8;
  constexpr u32 kLowNibble = 0xF;
  const auto& version = ViewPacket<Report>(report)->Version;
  const auto byte = [&version](u32 index) -> u32 { return static_cast<u8>(version[index]); };
  const u32 release = (byte(kTopByte) & kLowNibble) << (kByteBits + kNibbleBits) | byte(kMiddleByte) << kNibbleBits |
                      byte(kLowByte) >> kNibbleBits;
  return release == pro::kReleaseK53;
}

}  // namespace swarm
