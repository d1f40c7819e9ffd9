/*
 * Takes lost units out of the protocol's records and brings the fabric's roles, members' list and
 * slot states into line. STK_PRO_NbrLostDelAlone drives it: it filters the list of lost units, has
 * STK_PRO_DelAloneFromSwitchInfo clear their records, replaces a lost master, sends a new list if
 * this member is master, and marks the slots absent. The IDs and MACs of the lost units are first
 * saved in two global tables, because the records that held them are wiped. STK_PRO_MemberLeave
 * later logs from those tables.
 */
#include "pro/member/lost.h"

#include <algorithm>

#include "base/fabric_limits.h"
#include "pro/election/master_change.h"
#include "pro/election/timeouts.h"
#include "pro/member/info_sync.h"
#include "pro/member/present_bitmap.h"
#include "pro/records.h"
#include "pro/thread_message.h"
#include "pub/board/attributes.h"
#include "pub/board/stack_role.h"
#include "pub/mng/reports.h"
#include "pub/mng/user_log.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/lc_sync.h"
#include "vstk/parent/protocol/lost_leaf.h"

namespace swarm {
namespace {

// Marks a member ID as a chassis for the host's TIPC service.
constexpr u32 kTipcChassisMark = 0x100;

// Covers the first AloneNum entries only; the rest of the array is not part of the loss.
auto UnitsOf(const lcm::AloneList& lost) { return FirstOf(lost.StackId, lost.AloneNum); }

void LogMemberLeft(u32 stack_id, const Mac& mac) {
  pub::UserLogVs(pub::kUserLog, 0, pub::kLogMemberLeft, "[%u][%u][%02x:%02x:%02x:%02x:%02x:%02x]", stack_id, stack_id,
                 mac);
}

// Must run before the member's record is cleared, since it reads the slots and the MAC from it.
// TIPC gets the marked ID, so member 3 is reported as 0x103, while the other reports use the plain
// ID. The callback is optional.
void AnnounceLoss(u32 stack_id, const STK_PRO_SWITCH_INFO_S& member) {
  if (const STK_TIPC_LOST_CHASSIS_FUNC notify_tipc = STK_GetTipcLostChassisReg()) {
    log::Debug("[INFO][PRO]  : Notified TIPC chassis lost message. ulChassisSlotId = 0x%x\r\n",
               stack_id | kTipcChassisMark);
    notify_tipc(stack_id | kTipcChassisMark);
  } else {
    log::Debug("[INFO][PRO]  : TIPC have not registered call back function\r\n");
  }
  STK_NotifyMngNbrLost(stack_id, member.LocalSlot, member.PeerSlot);
  log::NoticeRecord(log::kPro, "Notify MNG for fast split. STACKID: %lu, SLOT1: %lu, SLOT2: %lu.", stack_id,
                    member.LocalSlot, member.PeerSlot);
  if (pro::IsMaster()) LogMemberLeft(stack_id, member.Mac);
}

// The previous master is remembered first, while the global record still names it. The zeroed
// ActiveMasterStackId is what ReplaceLostMaster later takes as the sign that a successor is
// needed.
void ForgetMaster(const pro::Records& records) {
  log::NoticeRecord(log::kPro, "Master lost.");
  log::Key(": Pro find lose Master.\r\n\r\n");
  pro::RememberPreviousMaster(*records.global);
  records.info->SPDUSendCount = 0;
  records.info->SPDUReceiveCount = 0;
  records.global->ActiveMasterStackId = 0;
  pro::NoteMasterCountedLost();
  // Only a slave drops its serial number. A standby keeps its own, so that if it takes over, its
  // first list continues the count instead of starting again.
  if (!pro::IsSlave()) return;
  log::Debug("[INFO][PRO]  : Slave clear info-sync packet serial number after losing the master.\r\n\r\n");
  records.local->InfoSyncSeriNum = 0;
}

// Clears the acknowledgements of all members at once, where RemoveMember takes out only the bit of
// the lost one, because they concerned a standby that is gone.
void ForgetStandby(const pro::Records& records) {
  log::NoticeRecord(log::kPro, "Standby lost.");
  log::Key(": Pro find lose Standby.\r\n\r\n");
  records.local->StandbyDesignateAckFlag = 0;
  STK_PRO_ClearStandByInfo();
}

// The early return for a record not in use keeps StackSwitchNum from being lowered for a unit that
// was not counted.
void RemoveMember(const pro::Records& records, u32 stack_id) {
  STK_PRO_SWITCH_INFO_S& member = records.members[stack_id];
  if (!pro::IsInUse(member)) {
    log::NoticeRecord(log::kPro, "Delete alone unit which does not exist. INDEX: %u, STACKID: %u.", stack_id,
                      member.StackId);
    return;
  }
  records.local->StandbyDesignateAckFlag &= ~pro::MemberBit(stack_id);
  log::Debug("[INFO][PRO]  : The Standby Designate ack flag is 0x%x, Stackid = %u\r\n",
             records.local->StandbyDesignateAckFlag, stack_id);
  --records.global->StackSwitchNum;
  if (pro::IsMaster() || pro::IsStandby()) AnnounceLoss(stack_id, member);

  log::NoticeRecord(log::kPro, "Neighbor lost. STACKID: %d.", stack_id);
  log::Key(": Pro find lose stackid : %d.\r\n\r\n", stack_id);
  // Wiped only after AnnounceLoss has read it. The steps below need just the ID, and the master
  // and standby checks compare it with the global record, which still holds both roles.
  member = {};
  VSTK_PRO_ClrSingleSynModAck(stack_id);
  VSTK_PRO_FreeModIdbySlot(stack_id);
  parent::ForgetSerialOfListsTaken();
  STK_PRO_SetPresentDevBitmap(stack_id, 0);
  if (stack_id == records.global->ActiveMasterStackId) ForgetMaster(records);
  if (stack_id == records.global->StandbyMasterStackId) ForgetStandby(records);
}

// `standby` is the standby that this member counted before the loss.
void ReplaceLostMaster(const STK_PRO_GLOBAL_INFO_S& global, const pro::LostStandby& standby) {
  // A legal ID here means that the loss did not include the master, so no role changes.
  if (pub::IsLegalStackId(global.ActiveMasterStackId)) return;
  if (!pro::IsStandby()) {
    // True when the standby went in the same loss. If master 1 and standby 2 are both lost, member
    // 3 passes on standby 2; if only master 1 is lost, it passes an empty LostStandby.
    const bool standby_lost = pub::IsLegalStackId(standby.StackId) && !pub::IsLegalStackId(global.StandbyMasterStackId);
    pro::ActOnMasterLost(standby_lost ? standby : pro::LostStandby{});
    return;
  }
  STK_PRO_ChangeToActiveMaster();
  pro::NoteTakeOverFromLostMaster();
}

// Covers members and leaf slots alike. The own slot is left present even if the list names it, and
// a slot that fails is logged without stopping the others.
void MarkSlotsAbsent(const lcm::AloneList& lost, u32 own_id) {
  u32 index = 0;
  for (const u32 unit : UnitsOf(lost)) {
    if (unit == own_id && pub::IsLegalStackId(own_id)) {
      log::Debug(
          "[INFO][PRO]  : Do not set local device absent. LocalSTKID: %u, AloneUnitIndex: %u, AloneUnitNum: %u.\r\n\r\n",
          own_id, index, lost.AloneNum);
    } else {
      log::Debug("[INFO][PRO]  : STK PRO Nbr Lost Del Alone:set board not present, stack ID = [%u]\r\n", unit);
      if (STK_SetSlotPresentState(static_cast<u8>(unit), 0) != kOk) {
        log::Debug("[ERR][PRO]   : STK PRO Nbr Lost Del Alone(%d): STK Set Slot Present State fail.\r\n", unit);
      }
    }
    ++index;
  }
}

}  // namespace

// The units of the last loss with the MACs they had: members in the first table, leaves in the
// second.
STK_PRO_ALONE_UNIT_S g_stStkProAloneUnit;
STK_PRO_ALONE_UNIT_S g_stVstkProRemoteAloneUnit;

// Runs on the protocol's thread message or directly from DeleteAloneUnit. The two filters may
// change the list, so everything after them works on what they left.
STK_ERRCODE STK_PRO_NbrLostDelAlone(void* message, u32 length) {
  const pro::Records records;
  if (message == nullptr || !records) return kProNullArgument;
  auto* lost = pro::CheckedBody<lcm::AloneList>(message, length, "NbrLostDelAlone");
  if (pro::MessageType(message) != pro::kThreadDeleteAlone) return kFailed;
  if (VSTK_PRO_DeleteUnitCheck(lost) == 0) return kOk;
  VSTK_PRO_RefreshAloneUnit(lost);
  pro::KeepMembersThatMayBeReached(*lost);
  if (lost->AloneNum == 0) return kOk;  // every one kept listed: nothing is lost, no new list is owed
  log::Debug("[INFO][PRO]  : PRO delete alone unit, AloneNum: %u.\r\n", lost->AloneNum);

  STK_PRO_NotifyFCMDelAlone(lost);
  // Copied by value before the records are cleared, because ForgetStandby may wipe the standby
  // from the global record that ReplaceLostMaster then looks at.
  const pro::LostStandby standby{records.global->StandbyMasterStackId, records.global->StandbyMasterMac};
  STK_PRO_DelAloneFromSwitchInfo(lost);
  ReplaceLostMaster(*records.global, standby);
  // Tested after ReplaceLostMaster, so that a standby which has just become master sends the list
  // too.
  if (pro::IsMaster()) {
    // The new serial number comes first, then the acknowledgements are cleared, then the list goes
    // out. An acknowledgement of the former list thus does not count for this one.
    ++records.local->InfoSyncSeriNum;
    log::Debug("[INFO][PRO]  : Master plus info-sync packet serial number. SeriNumber: %u.\r\n",
               records.local->InfoSyncSeriNum);
    SKT_PRO_ClearStkInfoSynFlag();
    STK_PRO_SendStkInfoSynReport();
  }
  MarkSlotsAbsent(*lost, records.local->StackId);
  return kOk;
}

// Wraps a single ID in the message that the handler expects and calls it at once, without the
// queue. The records are therefore already updated on return, and the result is the handler's own.
STK_ERRCODE pro::DeleteAloneUnit(u32 stack_id) {
  auto message = STK_PRO_THREAD_MSG_S<lcm::AloneList>::For(kProSourceLinkManager, kThreadDeleteAlone);
  message.Data = {1, {stack_id}};
  return STK_PRO_NbrLostDelAlone(message.FromType(), sizeof(message));
}

void STK_PRO_DelAloneFromSwitchInfo(const lcm::AloneList* lost) {
  const pro::Records records;
  if (lost == nullptr || !records) return;
  // Has to come before the loop, which clears the MACs that this saves.
  STK_PRO_SetAloneUnit(lost);
  for (const u32 unit : UnitsOf(*lost)) {
    if (vstk::IsLeafSlot(unit)) {
      if (VSTK_PRPRO_NbrLostDelAloneLC(unit) != kOk) {
        log::Debug("[ERR][PRO]   : VSTK PRPRO NbrLostDelAloneLC fail(slotid: %d).\r\n\r\n", unit);
      }
    } else if (pub::IsLegalStackId(unit) && unit != records.local->StackId) {
      // The own record is never removed, and IDs that are neither a leaf slot nor a legal member
      // ID are passed over.
      RemoveMember(records, unit);
    }
  }
}

STK_ERRCODE STK_PRO_SetAloneUnit(const lcm::AloneList* lost) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (lost == nullptr || members == nullptr) return kProNullArgument;
  // A table keeps its units until another of their kind is lost.
  if (std::ranges::any_of(lost->StackId, pub::IsLegalStackId)) g_stStkProAloneUnit = {};
  if (std::ranges::any_of(lost->StackId, vstk::IsLeafSlot)) g_stVstkProRemoteAloneUnit = {};
  for (const u32 unit : UnitsOf(*lost)) {
    // A leaf without a record is left out, as there is no MAC to save for it.
    if (pub::IsLegalStackId(unit)) {
      g_stStkProAloneUnit.Units[g_stStkProAloneUnit.Count++] = {unit, members[unit].Mac};
    } else if (const VSTK_PRPRO_LC_INFO_S* leaf = vstk::IsLeafSlot(unit) ? VSTK_PRPRO_GetLCInfoPoint(unit) : nullptr) {
      g_stVstkProRemoteAloneUnit.Units[g_stVstkProRemoteAloneUnit.Count++] = {unit, leaf->MAC};
    }
  }
  return kOk;
}

// Reads the saved tables rather than the member records, which no longer hold the lost units, and
// leaves the tables as they are.
STK_ERRCODE STK_PRO_MemberLeave() {
  if (!pro::IsMaster()) return kOk;
  for (const STK_PRO_ALONE_UNIT_S* table : {&g_stStkProAloneUnit, &g_stVstkProRemoteAloneUnit}) {
    for (const auto& unit : FirstOf(table->Units, table->Count)) LogMemberLeft(unit.StackId, unit.Mac);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_NotifyFCMDelAlone(const lcm::AloneList* /*lost*/) { return kOk; }

}  // namespace swarm
