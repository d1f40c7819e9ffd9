/*
 * Covers what a member with two main boards does when one of them goes away, and the master change
 * notice that travels round the ring. Losing the second board clears its data from the records;
 * losing the first makes the second take over, with a path chosen by the role the lost board had.
 * The batch backup flag in the local record decides whether that takeover may happen at all.
 * Module IDs and CPU ports of a destination member are looked up here as well.
 */
#include "pro/member/chassis.h"

#include "adp/board/identity.h"
#include "base/device_set.h"
#include "base/model.h"
#include "pro/election/master_change.h"
#include "pro/member/info_change.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pro/thread_message.h"
#include "pub/board/attributes.h"
#include "pub/board/reboot.h"
#include "upg/state.h"

namespace swarm {
namespace {

using MasterChange = STK_PRO_MASTER_CHANGE_PKT_S;

constexpr DeviceSet kTwoChipModels{kDeviceKM2463, kDeviceKM2481};
// Spacing of the module IDs: member 1 starts at 0, member 2 at 8, member 3 at 16.
constexpr u32 kModuleIdsPerMember = 8;

bool IsLegalDestination(u32 stack_id) {
  if (pub::IsLegalStackId(stack_id)) return true;
  log::Debug("[ERR][PRO]   : Invalid dest slot, DestSlot: %u\r\n", stack_id);
  return false;
}

void LogWrongModule(u32 stack_id, u32 chip, u32 chip_count, u32 stored) {
  if (chip_count == 1) {
    log::Debug("[ERR]        : Invalid mod, DestSlot: %u, ModI: %u!!!!!\r\n", stack_id, stored);
  } else {
    log::Debug("[ERR]        : Invalid mod to chip %u, DestSlot: %u, ModI: %u!!!!!\r\n", chip, stack_id, stored);
  }
}

// Called when the lost peer board was the system master. Without a legal standby ID nobody can
// succeed it, so the whole member resets. Otherwise the old master's data is cleared first, and
// this board takes the role only if it is the standby itself; on any other member it just drops
// the master and its peer.
void SucceedSystemMaster(const pro::Records& records) {
  if (!pub::IsLegalStackId(records.global->StandbyMasterStackId)) {
    log::NoticeRecord(log::kPro, "Master and standby lost, member reset.");
    STK_MemberReset(kRebootLostMasterAndStandby);
    return;
  }
  STK_PRO_ClearActiveMasterInfo();
  if (records.local->LocalRole == STK_ROLE_STANDBY) {
    log::NoticeRecord(log::kPro, "The system master lost, and I am standby, change to system master.");
    STK_PRO_ChangeToActiveMaster();
  }
  STK_PRO_ClearPeerInfo();
}

}  // namespace

STK_ERRCODE STK_PRO_NotifyMasterChange() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kNullArgument;
  if (!pro::IsMaster()) return kFailed;
  auto notice = pro::NewProPacket<MasterChange>(kProPktMasterChange);
  if (!notice) return kProNoMemory;
  pro::AddressToAll(notice->Ctrl);
  notice->StackId = local->StackId;
  notice->Mac = local->Mac;
  return pro::Send(notice);
}

STK_ERRCODE STK_PRO_RecvMasterChangeProc(void* packet, u32 length) {
  const auto* notice = ViewPacket<MasterChange>(packet);
  if (notice == nullptr) return kProNullArgument;
  // A board that is not the board master, or a short packet, ends here with kOk and nothing is
  // relayed.
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket<MasterChange>(length, "MasterChange")) return kOk;
  if (pro::IsFromMe(notice->Ctrl)) return kOk;  // it has come round the ring
  // Nothing in the notice is stored; the member's part is to pass it on.
  return pro::Relay(*notice, kProPktMasterChange) == kOk ? kOk : kProSendFailed;
}

// Computes the module IDs from the stack ID instead of reading them from the table. For stack_id 3
// the first is (3 - 1) * 8 + 0 = 16, and a two-chip model adds 17 with *count = 2. The chip count
// follows the model of the device that runs this, not the destination's record.
STK_ERRCODE STK_PRO_GetAllDestSlotTBTP(u32 stack_id, u32* count, u32* mod_ids) {
  if (count == nullptr || mod_ids == nullptr) return kProNullArgument;
  if (!IsLegalDestination(stack_id)) return kFailed;
  const pro::Records records;
  if (!records) return kFailed;
  const u32 chip_count = kTwoChipModels.Contains(pro::QueryOrZero(STK_GetSelfDeviceType)) ? 2 : 1;
  for (u32 chip = 0; chip < chip_count; ++chip) {
    // The rule holds; what the record says is only checked against it.
    mod_ids[chip] = (stack_id - 1) * kModuleIdsPerMember + chip;
    const u32 stored = records.members[stack_id].ModId[chip];
    // A difference is only logged, and only for an ID marked as assigned; the caller gets the
    // computed value either way.
    if (records.kept_ids[stack_id].AssignFlag == 1 && stored != mod_ids[chip]) {
      LogWrongModule(stack_id, chip, chip_count, stored);
    }
  }
  *count = chip_count;
  return kOk;
}

STK_ERRCODE STK_PRO_GetDestCpuPortTBTP(u32 stack_id, u16* module_and_port) {
  if (module_and_port == nullptr) return kProNullArgument;
  if (!IsLegalDestination(stack_id)) return kFailed;
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr) return kProNullArgument;
  module_and_port[0] = members[stack_id].CpuPortMod;
  module_and_port[1] = members[stack_id].CpuPortPort;
  return kOk;
}

// Runs on the remaining board master after its second board has reset. A message about a slot
// other than the recorded peer is ignored with kOk.
STK_ERRCODE STK_PRO_BoardSlaveInfoClearProc(void* message, u32 length) {
  if (message == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1) return kOk;
  const u32 slot = *pro::CheckedBody<be32>(message, length, "BoardSlaveInfoClearProc");
  const pro::Records records;
  if (!records) return kProNullArgument;
  log::Debug(
      "[INFO][PRO]  : The board master recieved board slave reset message, need to clean board slave info. "
      "Slot: %d.\r\n",
      slot);
  if (slot != records.local->PeerSlot) {
    log::Debug("[ERR][PRO]   : The board slave slot id is not illegal. Slot: %d, BoardSlaveId: %d.\r\n", slot,
               records.local->PeerSlot);
    return kOk;
  }
  // The board already counts as board master while its record still says slave, so a takeover is
  // under way. The peer data is left alone, because STK_PRO_BoardSlaveChangeToMaster chooses its
  // path by PeerRole and clears the peer itself.
  if (records.info->BoardRole == pro::kBoardSlave) {
    log::Debug(
        "[INFO][PRO]  : Board slave changed to board master stage, do not need clean board slave info. Slot: %d.\r\n",
        slot);
    return kOk;
  }

  upg::ForgetBatchBackupToBoard();
  // The standby is forgotten only if it was the board that reset: both the member and the slot
  // must match. If this board is the standby, its slot differs and the entry stays.
  if (records.global->StandbyMasterStackId == records.local->StackId && records.global->StandbySlotId == slot) {
    STK_PRO_ClearStandByInfo();
  }
  STK_PRO_ClearPeerInfo();
  // The count is unsigned, so decrementing it at 0 would wrap to a huge number.
  if (records.global->StackSlotNum != 0) --records.global->StackSlotNum;
  STK_PRO_SendStkInfoChange();
  return kOk;
}

// Takes over from the lost first board. If that board was the system master, the succession is
// handled separately; if it was the standby, the standby entry goes too; in other roles only the
// peer data is cleared.
void STK_PRO_BoardSlaveChangeToMaster() {
  const pro::Records records;
  if (!records) return;
  log::Key(": The board master change to offline, the board slave change to board master... \r\n\r\n");
  log::NoticeRecord(log::kPro, "The board master change to offline, the board slave change to board master.");
  // Without a batch backup flag of 1 this board cannot take over, so it resets itself alone and
  // leaves the roles untouched.
  if (STK_GetStkBatchBackupFlag() != 1) {
    log::NoticeRecord(log::kPro, "The slave board is not in run state, reboot.");
    STK_SelfBoardReset(kRebootInitIncomplete);
    return;
  }
  STK_PRO_NotifyMngChange2Master(pro::kNoticeChangedToBoardMaster);
  // PeerRole has to be read before STK_PRO_ClearPeerInfo, which therefore comes last on each path.
  if (records.local->PeerRole == STK_ROLE_MASTER) {
    SucceedSystemMaster(records);
    return;
  }
  if (records.local->PeerRole == STK_ROLE_STANDBY) STK_PRO_ClearStandByInfo();
  STK_PRO_ClearPeerInfo();
}

STK_ERRCODE STK_PRO_BoardSlaveRegNotifyMsg(const void* message) {
  if (message == nullptr) return kProNullArgument;
  // No link manager takes this notice, so it is built and not sent.
  auto notice = New<STK_TLV_HEAD_S>(kModulePro);
  if (!notice) return kProNoMemory;
  log::Debug("[INFO][PRO]  : PRO notify channel management that board slave has joined in.\r\n\r\n");
  return notice.Free() == kOk ? kOk : kFailed;
}

// Without a local record this gives 0, which the takeover treats as not ready.
u32 STK_GetStkBatchBackupFlag() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr ? local->BatBackupFlag.Get() : 0;
}

void STK_SetStkBatchBackupFlag(u32 flag) {
  if (STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord()) local->BatBackupFlag = flag;
}

u32 STK_GetBatchBackupRequestedFlag() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && local->BatBackupReq == 1;
}

// Only 1 sets the request; any other value, such as 2, clears it. STK_SetStkBatchBackupFlag, by
// contrast, hands its argument on as it is.
void STK_SetBatchBackupRequestedFlag(u32 flag) {
  if (STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord()) local->BatBackupReq = flag == 1;
}

u32 STK_GetStkBoardSlaveRegFlag() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr ? local->BoardSlaReg.Get() : 0;
}

void STK_SetStkBoardSlaveRegFlag(u32 flag) {
  if (STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord()) local->BoardSlaReg = flag;
}

}  // namespace swarm
