#include "pro/member/info_change.h"

#include "pro/converters.h"
#include "pro/election/master_change.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/debug_log.h"

namespace swarm {
namespace {

using Change = STK_PRO_INFO_CHANGE_PKT_S;

constexpr u32 kLeastLength = offsetof(Change, Padding) - sizeof(STK_TLV_HEAD_S);
constexpr u8 kAwaited = 0xA5;

// Leaves `change` empty, with kOk, on a board that does not speak for its member.
STK_ERRCODE NewChange(u32 type, const Mac& addressee, Owned<Change>& change) {
  if (STK_IsBoardMaster() != 1) return kOk;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNullArgument;
  if (!pro::HasFinishedElection(*local)) return kFailed;
  change = pro::NewProPacket<Change>(type);
  if (!change) return kProNoMemory;
  pro::AddressTo(change->Ctrl, pro::kAllMembers, addressee);
  return STK_PRO_FillStkInfoChgPacket(&change->Ctrl);
}

void CountLostBoard(STK_PRO_GLOBAL_INFO_S& global) {
  if (global.StackSlotNum != 0) --global.StackSlotNum;
}

}  // namespace

STK_ERRCODE STK_PRO_SendStkInfoChange() {
  Owned<Change> change;
  if (const STK_ERRCODE rc = NewChange(kProPktInfoChange, Mac::Broadcast(), change); !change) return rc;
  if (!pub::IsLegalStackId(change->StackId)) return kFailed;
  pro::PublishLocalRecord();
  STK_PRO_DumpInfoChgPacket(&change->Ctrl);
  STK_PRO_InfoChanegHostToNet(&change->Ctrl);
  if (const STK_ERRCODE rc = pro::Send(change); rc != kOk) return rc;
  STK_PRO_SetAllInfoChgSyncFlag();
  return kOk;
}

STK_ERRCODE STK_PRO_SendStkInfoChangeAck(const STK_CTRL_WORD_S* change) {
  if (change == nullptr) return kProNullArgument;
  Owned<Change> ack;
  if (const STK_ERRCODE rc = NewChange(kProPktInfoChangeAck, ViewPacket<Change>(change)->Mac, ack); !ack) return rc;
  STK_PRO_InfoChanegHostToNet(&ack->Ctrl);
  return pro::Send(ack);
}

STK_ERRCODE STK_PRO_FillStkInfoChgPacket(STK_CTRL_WORD_S* ctrl) {
  auto* change = ViewPacket<Change>(ctrl);
  if (change == nullptr) return kProNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNoMemory;
  pro::CopyIdentity(*change, *local);
  pro::CopyBoards(*change, *local);
  change->State = local->State;
  change->Role = change->LocalRole = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  change->DeviceType = static_cast<u8>(local->DeviceType);
  return kOk;
}

void STK_PRO_DumpInfoChgPacket(const STK_CTRL_WORD_S* ctrl) {
  const auto* change = ViewPacket<Change>(ctrl);
  if (change == nullptr) return;
  log::Debug(
      "[INFO][PRO]  : The stk-info Packet(Domain=%d, StackId=%d, MAC=%#x-%#x-%#x-%#x-%#x-%#x, State=%d Ena=%d, "
      "Role= %d, LocalSlot=%d, LocalRole=%d, PeerSlot=%d, PeerRole=%d, bCfgSyncFlag=%d, BatchBackupFlag=%d, "
      "BoardSlaveReg=%d).\r\n",
      change->DomainId, change->StackId, change->Mac, change->State, change->Enable, change->Role, change->LocalSlot,
      change->LocalRole, change->PeerSlot, change->PeerRole, change->ConfSynFlag, change->BatBackupFlag,
      change->BoardSlaReg);
}

void STK_PRO_SetAllInfoChgSyncFlag() {
  const pro::Records records;
  if (!records) return;
  for (u32 id = 0; id < pro::kRecordCount; ++id) {
    if (records.members[id].StackId == id) records.info->InfoChgSync[id] = kAwaited;
  }
}

u32 STK_PRO_IsNeedSyncInfoChg() {
  const pro::Records records;
  if (!records) return 0;
  for (u32 id : MemberIds()) {
    if (id != records.local->StackId && records.members[id].StackId == id &&
        records.info->InfoChgSync[id] == kAwaited) {
      return 1;
    }
  }
  return 0;
}

void STK_PRO_ClearInfoChgSyncAck(u32 stack_id) {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info != nullptr && pub::IsLegalStackId(stack_id)) info->InfoChgSync[stack_id] = 0;
}

STK_ERRCODE STK_PRO_RecvStkInfoChangeAckProc(void* packet, u32 length) {
  auto* ack = ViewPacket<Change>(packet);
  if (ack == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket(length, kLeastLength, "StkInfoChangeAck")) return kOk;
  if (pro::LocalRecord() == nullptr) return kProNullArgument;
  STK_PRO_InfoChanegNetToHost(&ack->Ctrl);
  if (!pro::IsForMe(ack->Ctrl)) {
    log::Debug("[INFO][PRO]  : PRO Receive Info Change Ack Proc: the packet (Mac= %x%x%x%x%x%x) is not for me.\r\n",
               ack->Ctrl.DestMac);
    return kOk;
  }
  log::Debug(
      "[INFO][PRO]  : PRO Receive Info Change Ack Proc: receive stack info change ack packet(stack=  %d), "
      "LogCnt :%d.\r\n",
      ack->StackId, STK_GetLogCnt());
  STK_PRO_ClearInfoChgSyncAck(ack->StackId);
  return kOk;
}

STK_ERRCODE STK_PRO_RecvStkInfoChangeProc(void* packet, u32 length) {
  auto* change = ViewPacket<Change>(packet);
  if (change == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket(length, kLeastLength, "StkInfoChange")) return kOk;
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr) return kProNullArgument;
  if (pro::IsFromMe(change->Ctrl)) return kOk;

  STK_PRO_InfoChanegNetToHost(&change->Ctrl);
  if (!pub::IsLegalStackId(change->StackId)) return kFailed;
  const STK_PRO_SWITCH_INFO_S& sender = members[change->StackId];
  if (sender.StackId == 0) return kFailed;
  if (sender.StackId != change->StackId) return kOk;
  if (sender.Mac != change->Mac) {
    log::NoticeRecord(log::kPro, "Receive stack info change packet, but the MAC address not match, not process it.");
    return kFailed;
  }
  STK_PRO_DumpInfoChgPacket(&change->Ctrl);
  STK_PRO_SetGlobalInfoFromInfoChgPacket(&change->Ctrl);
  STK_PRO_SetSwitchInfoFromInfoChgPacket(&change->Ctrl);
  return STK_PRO_SendStkInfoChangeAck(&change->Ctrl);
}

STK_ERRCODE STK_PRO_SetGlobalInfoFromInfoChgPacket(const STK_CTRL_WORD_S* ctrl) {
  const pro::Records records;
  if (!records) return kProNoMemory;
  const auto* change = ViewPacket<Change>(ctrl);
  if (change == nullptr) return kProNullArgument;
  if (change->StackId > kMaxMembers) return kFailed;
  STK_PRO_GLOBAL_INFO_S& global = *records.global;
  const STK_PRO_SWITCH_INFO_S& sender = records.members[change->StackId];
  log::Debug("[INFO][PRO]  : Info change(stackid= %d, local BoardSlaveReg= %d, BoardSlaveReg= %d).\r\n",
             change->StackId, sender.BoardSlaReg, change->BoardSlaReg);
  log::Debug("[INFO][PRO]  : Info change(ActiveMasterStackId=%d, StackId=%d, ulActiveSlotId=%d, PeerSlot= %d).\r\n",
             global.ActiveMasterStackId, change->StackId, global.ActiveSlotId, change->PeerSlot);
  if (sender.BoardSlaReg == 0 && change->BoardSlaReg != 0) {
    ++global.StackSlotNum;
    return kOk;
  }

  // Any other change means that the sender has lost the board in its peer slot.
  if (pro::IsStandby() && change->StackId == global.ActiveMasterStackId && change->PeerSlot == global.ActiveSlotId) {
    log::NoticeRecord(log::kPro, "The system master lost and standby change to master.");
    STK_PRO_ChangeToActiveMaster();
    CountLostBoard(global);
  }
  if (change->StackId == global.StandbyMasterStackId && change->PeerSlot == global.StandbySlotId) {
    log::NoticeRecord(log::kPro, "The system standby lost and designates a new standby.");
    STK_PRO_ClearStandByInfo();
    CountLostBoard(global);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_SetSwitchInfoFromInfoChgPacket(const STK_CTRL_WORD_S* ctrl) {
  STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr) return kProNoMemory;
  const auto* change = ViewPacket<Change>(ctrl);
  if (change == nullptr) return kProNullArgument;
  if (!pub::IsLegalStackId(change->StackId)) return kBadParameter;
  STK_PRO_SWITCH_INFO_S& sender = members[change->StackId];
  pro::CopyBoards(sender, *change);
  sender.State = change->State;
  sender.Enable = change->Enable;
  sender.DeviceType = change->DeviceType;
  STK_PRO_SetBoardStkRole(change->StackId, change->LocalRole);
  return kOk;
}

}  // namespace swarm
