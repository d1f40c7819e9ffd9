#include "vstk/parent/protocol/lc_sync.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "cfg/conflict.h"
#include "pro/election/lost_merge.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/stack_role.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/modid/sync_packet.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/send.h"

namespace swarm {

namespace {

using SyncPacket = VSTK_PRPRO_LC_INFO_SYNC_PKT_S;
using AckPacket = VSTK_PRPRO_LC_INFO_SYNC_ACK_PKT_S;

// Each parent raises its own single-homed alarms, so a sync must not take them away.
struct KeptAlarms {
  struct Alarm {
    u32 IsLeafSingleLink;
    u32 Spine;
  };
  Alarm BySlot[vstk::kLeafSlotCount];
};

constexpr u64 SizeFor(u32 count) { return sizeof(SyncPacket) + u64{count} * sizeof(VSTK_PRPRO_LC_INFO_S); }

VSTK_PRPRO_LC_INFO_S* RecordsOf(SyncPacket& sync) {
  return static_cast<VSTK_PRPRO_LC_INFO_S*>(static_cast<void*>(&sync + 1));
}

template <typename Packet>
Owned<Packet> NewSyncPacket(u32 type, u32 size = sizeof(Packet)) {
  auto packet = parent::NewProtocolPacket<Packet>(type, size);
  if (!packet) return packet;
  STK_PRO_FillPacketHead(&packet->Ctrl);
  packet->Ctrl.Flag = parent::kParentPacketFlag;
  packet->Ctrl.SerialNumber = pro::QueryOrZero(VSTK_PRPRO_GetLocalLCInfoSyncSeriNum);
  packet->PayloadType = type;
  return packet;
}

template <typename Packet>
STK_ERRCODE SendToOtherParents(Owned<Packet>& packet) {
  for (const u32 port : StackPortIds()) parent::SendOnStackPort(*packet, port);
  return parent::Finish(packet);
}

void KeepAlarms(KeptAlarms& kept) {
  for (const auto& leaf : parent::Leaves()) {
    if (vstk::IsLeafSlot(leaf.Slot))
      kept.BySlot[leaf.Slot - vstk::kFirstLeafSlot] = {leaf.IsLeafSingleLink, leaf.Spine};
  }
}

void RestoreAlarm(VSTK_PRPRO_LC_INFO_S& record, const KeptAlarms& kept) {
  if (!vstk::IsLeafSlot(record.Slot)) return;
  const KeptAlarms::Alarm& alarm = kept.BySlot[record.Slot - vstk::kFirstLeafSlot];
  if (alarm.IsLeafSingleLink != 1) return;
  log::Debug("[INFO][PRO]  : The leaf slot ID (%u) update single-homed information when LC-INFO sync. \r\n\r\n",
             record.Slot);
  record.IsLeafSingleLink = alarm.IsLeafSingleLink;
  record.Spine = alarm.Spine;
}

STK_ERRCODE ReplaceList(SyncPacket& sync) {
  const auto kept = New<KeptAlarms>(kModuleVstkPro);
  if (!kept) {
    log::Debug("[ERR][PRO]   : Malloc SingleHomedInfo failed. \r\n\r\n");
    return kFailed;
  }
  KeepAlarms(*kept);
  if (VSTK_PRPRO_ClearLCInfo() != kOk) log::Debug("[ERR][PRO]   : Clear LCInfo fail.\r\n");

  log::Debug("[INFO][PRO]  : Slave receive LC-INFO sync packet. LCNum: %u.\r\n", sync.Count);
  for (const u32 number : Numbers(1, sync.Count)) {
    VSTK_PRPRO_LC_INFO_S record = RecordsOf(sync)[number - 1];
    RestoreAlarm(record, *kept);
    if (VSTK_PRPRO_AddLCInfobyLCNode(&record) != kOk) {
      log::Debug("[ERR][PRO]   : %d, %d: Add LC Info fail, LC slot is %d.\r\n", number, sync.Count, record.Slot);
    }
  }
  return kOk;
}

// A parent that has handed the master's role over takes the new master's first list whatever its serial: its own
// serial went on from its own lists as master, and the new master numbers on from its own, which is behind when the
// other parent missed those lists; every list of no greater serial would be refused without an acknowledgement, and
// the new master would send the same one again every second until its list next changed.
//
// That holds only for a list newer than the last one this parent took: the other parent's serial has been at least that
// far since it sent that one, so a list of no greater serial is a copy held back since, as across two hand-overs. Until
// the other parent is deleted: it may come back with a new serial, which numbers from the start.
struct ListTaken {
  u32 hand_overs = 0;  // how often this parent had handed over when it took it
  u32 serial = 0;      // its serial; 0 for none since the other parent was last deleted
};
ListTaken g_last_list_taken;

bool IsFirstSinceHandOver(u32 serial) {
  return g_last_list_taken.hand_overs != STK_GetRoleChgCount() && serial > g_last_list_taken.serial;
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_SendSynLCInfo() {
  if (vstk::IsChassisLeaf()) return kFailed;
  if (!pro::IsMaster() || STK_GetCfgConflictFlag() == 1 || STK_GetCompeteFailFlag() == 1) return kOk;
  const u32 count = VSTK_PRPRO_GetLCInfoNum();
  if (count == 0) return kOk;

  log::Debug("[INFO][PRO]  : Master send LC-INFO sync packet. LCNum: %u.\r\n\r\n", count);
  auto sync = NewSyncPacket<SyncPacket>(kProPktLcInfoSync, static_cast<u32>(SizeFor(count)));
  if (!sync) return kProNoMemory;
  sync->Count = count;
  VSTK_PRPRO_LC_INFO_S* record = RecordsOf(*sync);
  for (const VSTK_PRPRO_LC_INFO_S& leaf : parent::Leaves(count)) *record++ = leaf;
  return SendToOtherParents(sync);
}

STK_ERRCODE VSTK_PRPRO_RecvSynLCInfo(void* packet, u32 length) {
  if (vstk::IsChassisLeaf() || pro::IsMaster()) return kFailed;
  if (STK_PRO_GetStkStatus(pro::kLocalRecord) <= STK_STATE_ELECTING) return kOk;
  auto* sync = ViewPacket<SyncPacket>(packet);
  if (sync == nullptr) return kProNullArgument;
  log::IsShort<AckPacket>(length, "RecvSynLCInfo");  // all that comes before the count

  const u32 serial = sync->Ctrl.SerialNumber;
  u32 local = 0;
  const STK_ERRCODE rc = VSTK_PRPRO_GetLocalLCInfoSyncSeriNum(&local);
  if (rc == kOk && serial <= local && !IsFirstSinceHandOver(serial)) return kOk;
  log::Debug("[INFO][PRO]  : Slave receive LC-INFO sync packet. PktSeriNum: %u, LocalSeriNum: %u, RetCode: %#x.\r\n",
             serial, local, rc);
  if (VSTK_PRPRO_GetRemoteInfoHead() == nullptr) return kProNullArgument;
  if (SizeFor(sync->Count) > u64{length} + sizeof(STK_TLV_HEAD_S)) return kFailed;
  if (ReplaceList(*sync) != kOk) return kFailed;

  VSTK_PRPRO_SetLCInfoSyncSeriNum(STK_PRO_GetLocalStackID(), serial);
  g_last_list_taken = {STK_GetRoleChgCount(), serial};
  VSTK_PRPRO_SendSynLCInfoACK();
  return kOk;
}

void parent::ForgetSerialOfListsTaken() { g_last_list_taken.serial = 0; }

STK_ERRCODE VSTK_PRPRO_SendSynLCInfoACK() {
  if (vstk::IsChassisLeaf()) return kFailed;
  auto ack = NewSyncPacket<AckPacket>(kProPktLcInfoSyncAck);
  if (!ack) return kProNoMemory;
  log::Debug("[INFO][PRO]  : Slave send LC-INFO sync ACK packet. SeriNum: %u.\r\n\r\n", ack->Ctrl.SerialNumber);
  return SendToOtherParents(ack);
}

STK_ERRCODE VSTK_PRPRO_RecvSynLCInfoACK(void* packet, u32 length) {
  if (vstk::IsChassisLeaf()) return kFailed;
  const auto* ack = log::CheckedView<AckPacket>(packet, length, "RecvSynLCInfoACK");
  if (ack == nullptr) return kProNullArgument;
  const u32 serial = ack->Ctrl.SerialNumber;
  u32 local = 0;
  const STK_ERRCODE rc = VSTK_PRPRO_GetLocalLCInfoSyncSeriNum(&local);
  log::Debug(
      "[INFO][PRO]  : Master receive LC-INFO sync ACK packet. PktSeriNum: %u, LocalSeriNum: %u, RetCode: 0x%x.\r\n\r\n",
      serial, local, rc);
  if (rc == kOk && serial < local) return kOk;
  VSTK_PRPRO_SetLCInfoSyncSeriNum(STK_PRO_GetStackIdByMac(&ack->Ctrl.SrcMac), serial);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendSynModArrageAck(u32 packet_index) {
  const pro::Records records;
  if (!records) return kFailed;
  // The master takes this one from the stack protocol's queue.
  auto ack = NewPacket<VSTK_PRO_MOD_ARRANGE_ACK_PKT_S>(kModulePro, STK_PKT_MODULE_PRO, kProPktModArrangeSyncAck);
  if (!ack) return kProNoMemory;
  VSTK_PRO_FillPacketHead(&ack->Ctrl);
  ack->Ctrl.Flag = parent::kParentPacketFlag;
  ack->Ctrl.DestSlot = records.global->ActiveMasterStackId;
  ack->Ctrl.MsgKey = packet_index;
  ack->PacketType = kProPktModArrangeSyncAck;
  ack->AckSlot = records.local->StackId;
  log::Debug("[INFO][PRO]  : Slave send synmod ACK message. uiPacketIndex = %u\r\n", packet_index);
  for (const u32 port : StackPortIds()) {
    if (parent::SendOnStackPort(*ack, port) == kOk) continue;
    log::Debug("[INFO][PRO]  : Slave failed to send synmod ACK message. ulPortId: %d\r\n", port);
  }
  return ack.Free() == kOk ? kOk : kProReleaseFailed;
}

}  // namespace swarm
