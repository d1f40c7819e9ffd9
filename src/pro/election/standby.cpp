#include "pro/election/standby.h"

#include "adp/board/box_answers.h"
#include "adp/frame/send.h"
#include "pro/converters.h"
#include "pro/election/compare.h"
#include "pro/election/degrade.h"
#include "pro/election/master_change.h"
#include "pro/election/state_machine.h"
#include "pro/link_notice.h"
#include "pro/member/chassis.h"
#include "pro/member/clone.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/board/stack_role.h"
#include "pub/debug_log.h"
#include "pub/os/environment.h"
#include "upg/side/side.h"
#include "upg/state.h"
#include "upg/stored/backup.h"
#include "vstk/common/front/protocol_front.h"

namespace swarm {
namespace {

using Designation = STK_PRO_STANDBY_DESIGNATE_PKT_S;

// All in protocol steps.
constexpr u32 kDesignationDelay = 129;
constexpr u32 kDesignationPeriod = 3;
constexpr u32 kIssuDelay = 119;
// The first step past the delay at which a pending designation goes out.
constexpr u32 kFirstDesignationStep = (kDesignationDelay / kDesignationPeriod + 1) * kDesignationPeriod;

// The delay lets the members of a stack that has just formed join before its first designation. A stack serves it once
// while it runs over more than one member: a master that has served it names the next standby as soon as it has lost
// its standby, since its members have long joined, and so does the standby that takes over from it, which was named
// only once the delay had been served. A stack that has grown from one member again serves it afresh, and so does a
// standby that takes over during an upgrade, whose side has rules of its own for its standby. The master of a side
// whose upgrade has just ended has served it: the old master, the last to join, has joined
// (pro::ServeDesignationDelay).
bool g_delay_served;

constexpr u32 kPacketsLoggedInFull = 2;

u32 g_received_count;

void NameMember(Designation& packet, pro::DesignateKind kind, u32 stack_id, u32 slot, const Mac& mac) {
  packet.IsAck = kind;
  packet.StackId = stack_id;
  packet.SlotId = slot;
  packet.Mac = mac;
}

void RecordDesignation(STK_PRO_GLOBAL_INFO_S& global, const Designation& packet) {
  pro::RecordStandby(global, packet.StackId, packet.SlotId, packet.Mac);
}

bool IsAcknowledgementMissing(const pro::Records& records) {
  for (u32 id : MemberIds()) {
    const STK_PRO_SWITCH_INFO_S& member = records.members[id];
    if (!pro::IsInUse(member) || member.StackId == records.global->ActiveMasterStackId) continue;
    if ((records.local->StandbyDesignateAckFlag & pro::MemberBit(id)) == 0) return true;
  }
  return false;
}

// Each member's acknowledgement reaches the master both ways round a ring, and may wait in its queue behind the news
// that members were lost. One that comes while no standby is recorded acknowledges a designation whose standby has
// been lost since: counted, it would finish the next designation before that is sent, and the stack would be left
// without a standby. One from an ID that no member holds comes from a member that has left, and would count that
// member as having acknowledged once it joins again. Neither is of use to a member or leaf, so the master drops them.
bool AcknowledgesCurrentDesignation(const Designation& ack, const pro::Records& records) {
  return pub::IsLegalStackId(records.global->StandbyMasterStackId) && pro::IsInUse(records.members[ack.StackId]);
}

void LogStaleAcknowledgement(const Designation& ack, const pro::Records& records) {
  log::Debug(
      "[INFO][PRO]  : I am master and drop the standby Designate-Ack packet, which acknowledges no current "
      "designation. Slot:%d, StandbyId:%u, StandbyDesignateAck Flag:0x%x, LogCnt :%d\r\n",
      ack.StackId, records.global->StandbyMasterStackId, records.local->StandbyDesignateAckFlag, STK_GetLogCnt());
}

// A recorded standby is named by the record of its ID only while that record holds it. The previous standby of an
// in-service upgrade is the old master, which reboots into its new package: counted lost meanwhile, its ID names an
// empty record, or another switch once the master has given that ID away, and a designation from it would name no
// member, or the wrong one, and leave the stack a standby that nobody is.
bool HoldsRecordedStandby(const pro::Records& records, u32 stack_id, const Mac& mac) {
  const STK_PRO_SWITCH_INFO_S& record = records.members[stack_id];
  return record.StackId == stack_id && record.Mac == mac;
}

// A standby stays while it lives; an in-service upgrade gets the previous one back. 0 when that is not known.
STK_ERRCODE ChooseStandby(const pro::Records& records, bool is_issu, u32& stack_id) {
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (is_issu) {
    log::NoticeRecord(log::kPro, "Delay to vote standby before switch over. STACKID: %lu, SLOTID: %lu.",
                      global.PreStandbyMasterStackId, global.PreStandbySlotId)
        .Debug(log::kInfoPro);
    stack_id = pub::IsLegalStackId(global.PreStandbyMasterStackId) ? global.PreStandbyMasterStackId : 0;
    if (stack_id == 0 || HoldsRecordedStandby(records, stack_id, global.PreStandbyMasterMac)) return kOk;
    log::Debug("[INFO][PRO]  : The previous standby (StackId = %u) is no member now: vote another.\r\n", stack_id);
    return STK_PRO_GetStanbyStackId(&stack_id);
  }
  stack_id = global.StandbyMasterStackId;
  if (pub::IsLegalStackId(stack_id) && HoldsRecordedStandby(records, stack_id, global.StandbyMasterMac)) return kOk;
  return STK_PRO_GetStanbyStackId(&stack_id);
}

void RecordDesignationSent(const Designation& packet) {
  log::NoticeRecord(log::kPro, "System master sends the system standby-designation packet. STACKID: %lu, SLOTID: %lu.",
                    packet.StackId, packet.SlotId);
}

STK_ERRCODE MayAcknowledge(const pro::Records& records) {
  if (!records) return kProNullArgument;
  return !pro::IsMaster() && pro::HasFinishedElection(*records.local) ? kOk : kFailed;
}

void FillAcknowledgement(Designation& ack, const STK_PRO_SWITCH_INFO_S& local) {
  NameMember(ack, pro::kDesignateAck, local.StackId, local.LocalSlot, local.Mac);
  log::Debug(
      "[INFO][PRO]  : Slave send Standby Designate Ack packet(Stack Id= %dStack Mac= %x:%x:%x:%x:%x:%xFlag= %d "
      "(%d:Designate, %d:DesignateAck)), LogCnt: %d.\r\n",
      ack.StackId, ack.Mac, ack.IsAck, pro::kDesignate, pro::kDesignateAck, STK_GetLogCnt());
  STK_PRO_StandbyDesignateHostToNet(&ack.Ctrl);
}

bool IsValid(const Designation& packet) {
  if (!pub::IsLegalStackId(packet.StackId)) {
    log::Debug("[ERR][PRO]   : Receive invalid standby ID, do not process it. (StackID=%d)\r\n\r\n", packet.StackId);
    return false;
  }
  if (packet.IsAck == pro::kDesignate && (packet.Mac.IsZero() || packet.Mac.IsBroadcast())) {
    log::Debug("[ERR][PRO]   : Receive invalid standby mac, do not process it. Stack Mac = %x:%x:%x:%x:%x:%x\r\n",
               packet.Mac);
    return false;
  }
  return true;
}

// A stack next to this one, that a stack link joins for a while, designates its own standby. Counting that one as this
// stack's would keep this member from following its own standby once the master is lost. What the other main board
// of this chassis passes on comes from this stack, under the board's own address. A member that has counted its master
// lost has none until the standby brings one: the lost master's designation, as its hellos may still reach it, would
// make it the standby of a master that it counts gone, and it would take over beside that master once their silence
// ran out.
bool IsFromOwnMaster(const Designation& packet, const STK_PRO_GLOBAL_INFO_S& global) {
  if (packet.Ctrl.Flag == pro::kInChassisFlag) return true;
  if (packet.Ctrl.SrcMac == global.ActiveMasterMac && pub::IsLegalStackId(global.ActiveMasterStackId) &&
      !pro::IsFromCloneByWay(packet.Ctrl.SrcMac, packet.Ctrl.RecvStackPort)) {
    return true;
  }
  log::Debug(
      "[INFO][PRO]  : Receive standby designation from other stack system, do not record it. "
      "PacketSrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, CurrentMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
      packet.Ctrl.SrcMac, global.ActiveMasterMac);
  return false;
}

void LogBecomingStandby(const STK_PRO_SWITCH_INFO_S& local) {
  log::NoticeRecord(
      log::kPro,
      "The local device receives Standby-Designation packet and becomes standby. STACKID: %u, SLOTID: %u, LogCnt : %d",
      local.StackId, local.LocalSlot, STK_GetLogCnt());
  log::Key(
      ": The local device receives Standby-Designation packet and becomes Standby. (device/slot=%u/%u), "
      "LogCnt : %d.\r\n\r\n",
      local.StackId, local.LocalSlot, STK_GetLogCnt())
      .Debug(log::kInfoPro);
}

void StepDownToSlave(const STK_PRO_SWITCH_INFO_S& local) {
  pro::LogRoleChange(STK_ROLE_STANDBY, STK_ROLE_SLAVE);
  pro::SetOwnRole(STK_ROLE_SLAVE);
  if (local.State == STK_STATE_RUNNING) STK_SetStackRoleByModule(kModulePro);
}

// The stack has one standby, the one that its master names. A member that counts itself standby when its own master
// names another became standby in a hand-over whose degrade packet the new master never had: that one took over when
// its master fell silent and chose its standby afresh. Left standby, it would take over beside the designated one.
void StepDownFor(const Designation& designation, const STK_PRO_SWITCH_INFO_S& local) {
  log::NoticeRecord(log::kPro,
                    "The master designates another standby and the local device becomes slave. STACKID: %u, SLOTID: "
                    "%u, STANDBY: %u.",
                    local.StackId, local.LocalSlot, designation.StackId);
  log::Key(
      ": The master designates another standby and the local device becomes slave. (device/slot=%u/%u, "
      "standby=%u)\r\n\r\n",
      local.StackId, local.LocalSlot, designation.StackId)
      .Debug(log::kInfoPro);
  StepDownToSlave(local);
}

}  // namespace

void STK_PRO_StandbyDesignatedCheck() {
  STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr || !pro::IsRunningMaster()) {
    if (!pro::IsStandby() || upg::IsUpgrading()) g_delay_served = false;
    return;
  }
  const bool has_second_board = STK_GetStkBoardSlaveRegFlag() == 1;
  const bool is_alone = global->StackSwitchNum <= 1 && !has_second_board;
  if (is_alone) g_delay_served = false;
  if (STK_PRO_ReSendStandbyDesignate() == 0 || global->StandbyIsDesignated == 1) return;
  if (is_alone) {
    global->StandbyCount = 0;
    return;
  }
  if (g_delay_served && global->StandbyCount <= kDesignationDelay) global->StandbyCount = kFirstDesignationStep - 1;
  if (++global->StandbyCount <= kDesignationDelay && !upg::SideNamesStandbyAtOnce()) return;
  g_delay_served = true;
  if (STK_PRO_IssuDelayVoteStandbyCheck() != 1) return;
  if (global->StandbyCount % kDesignationPeriod == 0 && global->StackSwitchNum > 1) {
    STK_PRO_StandbyDesignatedCheckFurther();
  }
  if (has_second_board && global->StackSwitchNum == 1) STK_PRO_SendBoardSlave2StandBy();
}

void pro::ServeDesignationDelay() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global != nullptr && pro::IsRunningMaster() && global->StackSwitchNum > 1) g_delay_served = true;
}

STK_ERRCODE STK_PRO_StandbyDesignatedCheckFurther() { return STK_PRO_SendStandbyDesignatePacket(); }

u32 STK_PRO_ReSendStandbyDesignate() {
  const pro::Records records;
  if (!records || !IsAcknowledgementMissing(records)) return 0;
  records.global->StandbyIsDesignated = 0;
  return 1;
}

STK_ERRCODE STK_PRO_GetStanbyStackId(u32* stack_id) {
  const pro::Records records;
  if (!records || stack_id == nullptr) return kProNullArgument;
  *stack_id = 0;
  if (!pro::IsMaster() || records.global->StackSwitchNum <= 1) return kFailed;
  u32 best = 0;
  for (u32 id : MemberIds()) {
    if (id == records.global->ActiveMasterStackId || !pro::IsInUse(records.members[id])) continue;
    if (best == 0 || STK_PRO_PriorityCompare(id, best) == pro::kFirstWins) best = id;
  }
  if (!pub::IsLegalStackId(best)) return kFailed;
  *stack_id = best;
  return kOk;
}

STK_ERRCODE STK_PRO_SendStandbyDesignatePacket() {
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (!pro::IsRunningMaster()) return kFailed;
  auto packet = pro::NewProPacket<Designation>(kProPktStandbyDesignate);
  if (!packet) return kProNoMemory;

  const bool is_issu = STK_PRO_IsISSU() == 1;
  u32 stack_id = 0;
  if (ChooseStandby(records, is_issu, stack_id) != kOk) return kProSendFailed;
  if (stack_id == 0) return kOk;
  const STK_PRO_SWITCH_INFO_S& standby = records.members[stack_id];
  pro::AddressTo(packet->Ctrl, records.global->ActiveMasterStackId, standby.Mac);
  NameMember(*packet, pro::kDesignate, stack_id, standby.LocalSlot, standby.Mac);
  if (is_issu) {
    packet->IsDelayVote = 1;
    packet->Ctrl.MasterState = STK_STATE_RUNNING;
  }
  log::Debug(
      "[INFO][PRO]  : Master send Standby Designate packet(StackId= %dSlotId= %dIsDelayVote =%d"
      "StackMac= %x:%x:%x:%x:%x:%xIsAck= %d (%d=Designate, %d=DesignateAck)).\r\n",
      packet->StackId, packet->SlotId, packet->IsDelayVote, packet->Mac, packet->IsAck, pro::kDesignate,
      pro::kDesignateAck);
  log::Key(": System Master sends the SystemStandby-designation packet. (device/slot=%u/%u)\r\n\r\n", packet->StackId,
           packet->SlotId);
  RecordDesignationSent(*packet);

  STK_PRO_StandbyDesignateHostToNet(&packet->Ctrl);
  if (STK_PRO_SendMsg(packet.get()) != kOk) return kProSendFailed;
  RecordDesignation(*records.global, *packet);
  records.global->StandbyIsDesignated = 0;
  STK_PRO_SetBoardStkRole(stack_id, STK_ROLE_STANDBY);
  return VSTK_PRO_ForwardPacket2AllRemote(packet.get()) == kOk ? kOk : kProSendFailed;
}

bool pro::DesignateStandby(u32 stack_id) {
  const pro::Records records;
  if (!records || !pro::IsRunningMaster() || STK_PRO_IsISSU() == 1 || !pub::IsLegalStackId(stack_id) ||
      stack_id == records.global->ActiveMasterStackId) {
    return false;
  }
  const STK_PRO_SWITCH_INFO_S& member = records.members[stack_id];
  if (member.StackId != stack_id || member.State != STK_STATE_RUNNING) return false;
  const u32 before = records.global->StandbyMasterStackId;
  if (pub::IsLegalStackId(before) && before != stack_id) STK_PRO_SetBoardStkRole(before, STK_ROLE_SLAVE);
  pro::RecordStandby(*records.global, stack_id, member.LocalSlot, member.Mac);
  records.global->StandbyIsDesignated = 0;
  records.local->StandbyDesignateAckFlag = 0;
  // The backup that the standby before took stands for nothing on the new one.
  upg::ForgetGroupBatchToStandby();
  return STK_PRO_SendStandbyDesignatePacket() == kOk && records.global->StandbyMasterStackId == stack_id;
}

STK_ERRCODE STK_PRO_SendBoardSlave2StandBy() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNullArgument;
  if (!pro::IsRunningMaster()) return kFailed;
  u32 own_slot = 0;
  u32 peer_slot = 0;
  if (STK_GetBoardSlotID(&own_slot) != kOk || STK_GetPeerBoardSlotID(&peer_slot) != kOk) return kFailed;
  auto packet = pro::NewProPacket<Designation>(kProPktStandbyDesignate);
  if (!packet) return kProNoMemory;
  if (!pro::IsInUse(*local)) return kFailed;

  // Unlike its acknowledgement, this packet keeps the usual send mode.
  packet->Ctrl.Flag = pro::kInChassisFlag;
  packet->Ctrl.DestSlot = peer_slot;
  packet->Ctrl.DestMac = local->Mac;
  NameMember(*packet, pro::kDesignate, local->StackId, local->PeerSlot, local->Mac);
  log::Debug(
      "[INFO][PRO]  : Send Standby Designate info(StackId= %d, SlotId= %d, StackMac= %x:%x:%x:%x:%x:%x, IsAck= %d).\r\n",
      packet->StackId, packet->SlotId, packet->Mac, packet->IsAck);
  STK_PRO_StandbyDesignateHostToNet(&packet->Ctrl);
  if (STK_SendPacket(packet.get(), packet.size()) != kOk) return kProSendFailed;

  STK_PRO_SetStandByInfo(local->StackId, local->PeerSlot, &local->Mac);
  log::Debug(
      "[KEY]        : System Master sends the SystemStandby-designation packet to local chassis slave. "
      "(device/slot=%u/%u), LogParam:%u.\r\n\r\n",
      packet->StackId, packet->SlotId, STK_GetLogCnt())
      .Key();
  RecordDesignationSent(*packet);
  return kOk;
}

STK_ERRCODE STK_PRO_RecvSelfMsgStandbyDesignateProc(STK_CTRL_WORD_S* ctrl) {
  const auto* ack = ViewPacket<Designation>(ctrl);
  const pro::Records records;
  if (ack == nullptr || !records) return kProNullArgument;
  if (!pro::IsMaster() || STK_IsBoardMaster() != 1) return kOk;
  if (!pro::IsForMe(*ctrl) || ack->IsAck != pro::kDesignateAck || !pub::IsLegalStackId(ack->StackId)) return kFailed;

  if (!AcknowledgesCurrentDesignation(*ack, records)) {
    LogStaleAcknowledgement(*ack, records);
    return kFailed;
  }
  records.local->StandbyDesignateAckFlag |= pro::MemberBit(ack->StackId);
  log::Debug(
      "[INFO][PRO]  : I am master and I receive standby Designate-Ack packet. Slot:%d, StandbyDesignateAck Flag:0x%x, "
      "LogCnt :%d\r\n",
      ack->StackId, records.local->StandbyDesignateAckFlag, STK_GetLogCnt());
  if (IsAcknowledgementMissing(records)) return kOk;

  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (pub::IsLegalStackId(global.StandbyMasterStackId)) {
    log::NoticeRecord(log::kPro, "System standby designation is finished. STACKID: %u, SLOTID: %u, LogPara: %d.",
                      global.StandbyMasterStackId, global.StandbySlotId, STK_GetLogCnt());
    log::Key(": System Standby designation is acknowledged and finished. (device/slot=%u/%u, LogPara:%d)\r\n\r\n",
             global.StandbyMasterStackId, global.StandbySlotId, STK_GetLogCnt());
    global.StandbyIsDesignated = 1;
  }
  return kFailed;
}

STK_ERRCODE STK_PRO_RecvStandbyDesignateProc(void* packet, u32 length) {
  auto* notice = ViewPacket<Designation>(packet);
  const pro::Records records;
  if (notice == nullptr || !records) return kProNullArgument;
  if (pro::IsShortPacket<Designation>(length, "StandbyDesignate")) return kOk;
  STK_PRO_StandbyDesignateNetToHost(&notice->Ctrl);
  if (!IsValid(*notice)) return kFailed;
  if (g_received_count < kPacketsLoggedInFull) {
    log::Debug(
        "[INFO][PRO]  : Receive Standby Designate packet(StackId= %d, SlotId= %d, StackMac= %x:%x:%x:%x:%x:%x, "
        "IsAck= %d, IsDelayVote= %d).\r\n",
        notice->StackId, notice->SlotId, notice->Mac, notice->IsAck, notice->IsDelayVote);
    ++g_received_count;
  }
  if (STK_PRO_RecvSelfMsgStandbyDesignateProc(&notice->Ctrl) != kOk) return kOk;

  // Another stack's designation goes on to the next member only: neither its delay flag nor the leaf switches of this
  // one take it. One that comes by the way of another switch with the master's MAC goes no further: the members beyond
  // could not tell it from their master's, and the standby among them would step down for the member that it names.
  const bool is_designation = notice->IsAck == pro::kDesignate;
  if (is_designation && notice->Ctrl.Flag != pro::kInChassisFlag) pro::NoteOldMasterRunsAgain(notice->Ctrl.SrcMac, 0);
  if (is_designation && !IsFromOwnMaster(*notice, *records.global)) {
    if (STK_IsBoardMaster() == 1 && !pro::IsFromCloneByWay(notice->Ctrl.SrcMac, notice->Ctrl.RecvStackPort)) {
      pro::Relay(*notice, kProPktStandbyDesignate);
    }
    return kOk;
  }
  if (is_designation) pro::NoteNamedMasterRuns(notice->Ctrl.SrcMac);
  pro::AskLinkManagerToRefreshIssuState(notice->IsDelayVote);
  if (VSTK_PRO_ForwardRecvPacket2Remote(packet, kProPktStandbyDesignate, pro::kBodyLength<Designation>) != kOk) {
    return kFailed;
  }
  if (notice->Mac == records.local->Mac) {
    if (!is_designation) return kOk;
    LogBecomingStandby(*records.local);
    STK_PRO_SlaveRcevStandbyDesignateProc(&notice->Ctrl);
    return kOk;
  }
  if (STK_IsBoardMaster() == 1) pro::Relay(*notice, kProPktStandbyDesignate);
  if (!is_designation) return kOk;
  RecordDesignation(*records.global, *notice);
  STK_PRO_SetBoardStkRole(notice->StackId, STK_ROLE_STANDBY);
  if (records.local->LocalRole == STK_ROLE_STANDBY && STK_IsBoardMaster() == 1) StepDownFor(*notice, *records.local);
  STK_PRO_SendStandbyDesignateAck();
  return kOk;
}

STK_ERRCODE STK_PRO_SlaveRcevStandbyDesignateProc(STK_CTRL_WORD_S* ctrl) {
  const auto* designation = ViewPacket<Designation>(ctrl);
  const pro::Records records;
  if (designation == nullptr || !records) return kProNullArgument;
  if (STK_IsBoardMaster() == 1) pro::Relay(*designation, kProPktStandbyDesignate);
  if (designation->SlotId != STK_PRO_GetLocalSlotID()) {
    log::Debug("[INFO][PRO]  : STK_PRO_ForwardPacketInChassis begin.\r\n");
    STK_PRO_ForwardPacketInChassis(ctrl, kProPktStandbyDesignate, pro::kBodyLength<Designation>);
  }
  RecordDesignation(*records.global, *designation);

  if (records.local->LocalRole != STK_ROLE_STANDBY) {
    pro::LogRoleChange(records.local->LocalRole, STK_ROLE_STANDBY);
    STK_PRO_SetBoardStkRole(pro::kLocalRecord, STK_ROLE_STANDBY);
    upg::TakeGroupsFromMaster(records.global->StackSwitchNum);
  }
  pro::SetOwnRole(STK_ROLE_STANDBY);
  g_delay_served = !upg::IsUpgrading();
  if (records.local->State == STK_STATE_RUNNING) STK_SetStackRoleByModule(kModulePro);
  STK_PRO_NotifyMngToLightLed(pro::kNoticeStandbyLed);

  if (designation->StackId == records.global->ActiveMasterStackId) {
    STK_PRO_SendStandbyDesignateAck2Master();
  } else {
    STK_PRO_SendStandbyDesignateAck();
  }
  return kOk;
}

STK_ERRCODE STK_PRO_SendStandbyDesignateAck() {
  const pro::Records records;
  if (const STK_ERRCODE rc = MayAcknowledge(records); rc != kOk) return rc;
  auto ack = pro::NewProPacket<Designation>(kProPktStandbyDesignate);
  if (!ack) return kProNoMemory;
  pro::AddressToMaster(ack->Ctrl);
  FillAcknowledgement(*ack, *records.local);
  return pro::Send(ack);
}

STK_ERRCODE STK_PRO_SendStandbyDesignateAck2Master() {
  const pro::Records records;
  if (const STK_ERRCODE rc = MayAcknowledge(records); rc != kOk) return rc;
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get peer board ID.");
    return kFailed;
  }
  auto ack = pro::NewProPacket<Designation>(kProPktStandbyDesignate);
  if (!ack) return kProNoMemory;
  pro::AddressToPeerBoard(ack->Ctrl, peer_slot);
  ack->Ctrl.DestMac = records.global->ActiveMasterMac;
  FillAcknowledgement(*ack, *records.local);
  if (STK_SendPacket(ack.get(), ack.size()) == kOk) return kOk;
  log::FailureRecord(log::kPro, kProCallFailed, "Failed to send packet.");
  return kProSendFailed;
}

STK_ERRCODE pro::StepDownAsLost() {
  const Records records;
  if (!records) return kProNullArgument;
  if (!IsStandby() || STK_IsBoardSlave() == 1) return kFailed;
  log::NoticeRecord(log::kPro,
                    "The master has lost the local standby, which becomes slave to report itself again. STACKID: %u, "
                    "SLOTID: %u.",
                    records.local->StackId, records.local->LocalSlot);
  log::Key(
      ": The master has lost the local standby, which becomes slave to report itself again. (device/slot=%u/%u)"
      "\r\n\r\n",
      records.local->StackId, records.local->LocalSlot)
      .Debug(log::kInfoPro);
  StepDownToSlave(*records.local);
  // The master has forgotten its standby as it counted this one lost, and names one again once it has taken it back.
  if (records.global->StandbyMasterStackId == records.local->StackId) STK_PRO_ClearStandByInfo();
  return kOk;
}

u32 STK_PRO_IsISSU() { return pub::ReadEnv(pub::Env::kMemory, pro::kIssuKey).Text[0] == '1'; }

u32 STK_PRO_IssuDelayVoteStandbyCheck() {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (STK_PRO_IsISSU() == 0) return 1;
  return info != nullptr && ++info->DelayVoteStandbyCount > kIssuDelay;
}

STK_ERRCODE STK_PRO_ClearDelayVoteStandbyFlag() {
  if (const u32 rc = pub::WriteEnv(pub::Env::kMemory, pro::kIssuKey, "0"); rc != kOk) {
    log::NoticeRecord(log::kPro, "Bsp set ISSU environment failed.");
    return rc;
  }
  if (const u32 rc = pub::SaveEnv(pub::Env::kMemory); rc != kOk) {
    log::NoticeRecord(log::kPro, "Bsp save ISSU environment failed.");
    return rc;
  }
  log::NoticeRecord(log::kPro, "Clear Delay Vote Standby Flag Succeed.");
  return kOk;
}

}  // namespace swarm
