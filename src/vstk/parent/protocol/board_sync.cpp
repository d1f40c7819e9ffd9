/*
 * Copies the active main board's leaf records to the standby board and repeats each one until it
 * is acknowledged. The standby asks for a copy; the active board answers, clears PeerSynAcked on
 * its records, and leaves the sending to its periodic check. Each record that arrives goes into
 * the standby's own leaf list and is answered with an ack, which sets PeerSynAcked and ends the
 * repeats. Both directions share one packet layout, told apart by packet type and Operation, and
 * the entry points check the board's role before they act.
 */
#include "vstk/parent/protocol/board_sync.h"

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/role.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/send.h"

namespace swarm {

namespace {

using Packet = VSTK_PRPRO_BOARD_SYNC_PKT_S;

// Only fills the slot argument: VSTK_PRPRO_SendChassisSynLCInfo writes a slot into the packet for
// a record ack and for nothing else.
constexpr u32 kUnusedRequestSlot = 2;

// Makes a packet that is addressed to the other main board.
STK_ERRCODE Prepare(Owned<Packet>& packet, u32 type, u32 operation) {
  packet = parent::NewFilledPacket<Packet>(type);
  if (!packet) return kProNoMemory;
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::Debug("[INFO][PRO]  : get peer MB board slot fail.\r\n\r\n");
    return kFailed;
  }
  // Send takes its destination from this field, so it must be set before a packet goes out.
  packet->Ctrl.DestSlot = peer_slot;
  packet->Ctrl.SerialNumber = pro::QueryOrZero(VSTK_PRPRO_GetLocalLCInfoSyncSeriNum);
  packet->Operation = operation;
  return kOk;
}

bool Send(Packet& packet) { return parent::SendToSlot(packet, packet.Ctrl.DestSlot) == kOk; }

// A record that is repeated because its ack was late finds its slot known and updates that node,
// so repeats do not add a second one.
STK_ERRCODE TakeRecord(const VSTK_PRPRO_LC_INFO_S& record) {
  if (VSTK_PRPRO_AddLCInfobyLCNode(&record) != kOk) {
    log::Debug("[ERR][PRO]   : Add LC Info fail, LC RemoteMemberID is %d.\r\n", record.Slot);
  }
  const STK_ERRCODE rc = VSTK_PRPRO_SendSynSingleLCInfoAcktoPeer(record.Slot);
  if (rc != kOk) log::Debug("[ERR][PRO]   : send LC Info ack fail, LC RemoteMemberID is %d.\r\n", record.Slot);
  return rc;
}

STK_ERRCODE DropRecord(u32 slot) {
  const STK_ERRCODE rc = VSTK_PRPRO_DelLCInfo(slot);
  if (rc != kOk) log::Debug("[ERR][PRO]   : Del LC Info fail, LC RemoteMemberID is %d.\r\n", slot);
  return rc;
}

void StartCopy() {
  // Tests for the list itself, not for leaves. A list without leaves still gets the answer below,
  // after a loop that does nothing.
  if (VSTK_PRPRO_GetRemoteInfoHead() == nullptr) return;
  for (auto& leaf : parent::Leaves()) {
    // Clearing the flag is what starts the copy: the next pass of
    // VSTK_PRPRO_CheckLCInfoSyntoPeerAvailable sends every record whose flag is not 1.
    leaf.PeerSynAcked = 0;
    log::Debug("[INFO][PRO]  : set LCINFO SYN NOT ACKED. RemoteMemberID:%d\r\n", leaf.Slot);
  }
  VSTK_PRPRO_SendNoneLCInfoToStandby();
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_SendSynLCInfoRequesttoPeer() {
  if (parent::IsParentMode()) return kFailed;
  return VSTK_PRPRO_SendChassisSynLCInfo(parent::kBoardSyncRequest, kUnusedRequestSlot);
}

STK_ERRCODE VSTK_PRPRO_SendChassisSynLCInfo(u32 operation, u32 slot) {
  if (parent::IsBoardMaster()) return kFailed;
  Owned<Packet> packet;
  if (const STK_ERRCODE rc = Prepare(packet, kProPktLcInfoSyncToPeerBoardAck, operation); rc != kOk) return rc;
  log::Debug("[INFO][PRO]  : Standby send LC-INFO request packet.Packet Type:%lu \r\n", operation);
  if (operation == parent::kBoardSyncRecordAck) packet->Record.Slot = slot;
  // A failed send is only logged. If it was a record ack, the active board still has PeerSynAcked
  // at 0 and sends the record again, which brings another ack.
  if (!Send(*packet)) log::Debug("[INFO][PRO]  : Standby send  LC-INFO packet fail. Packet Type:%lu\r\n", operation);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendSynSingleLCInfoAcktoPeer(u32 slot) {
  VSTK_PRPRO_SendChassisSynLCInfo(parent::kBoardSyncRecordAck, slot);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_RecvSynLCInfoFromChassisPeer(void* packet, u32 length) {
  if (parent::IsParentMode() || parent::IsBoardMaster()) return kFailed;
  const auto* sync = log::CheckedView<Packet>(packet, length, "RecvSynLCInfoFromChassisPeer");
  if (sync == nullptr) return kProNullArgument;
  const u32 serial = sync->Ctrl.SerialNumber;
  u32 local = 0;
  const STK_ERRCODE read = VSTK_PRPRO_GetLocalLCInfoSyncSeriNum(&local);
  // Drops packets older than what this board has taken: with a local serial of 7, a 6 is dropped
  // while 7 and 8 go on. Equal must pass, because several records can go out under one serial.
  // When the local serial cannot be read, nothing is dropped here.
  if (read == kOk && serial < local) return kOk;
  // Returns before the serial is stored, so the answer to a request does not move the local
  // serial.
  if (sync->Operation == parent::kBoardSyncRequestTaken) {
    VSTK_PRPRO_SetStandbyReqLcInfo();
    return kOk;
  }
  if (serial != local) {
    log::Debug(
        "[INFO][PRO]  : Chassis Slave receive LC-INFO sync packet. PktSeriNum: %u, LocalSeriNum: %u, RetCode: 0x%x.\r\n",
        serial, local, read);
  }
  if (VSTK_PRPRO_GetRemoteInfoHead() == nullptr) return kOk;

  STK_ERRCODE rc = kOk;
  if (sync->Operation == parent::kBoardSyncAdd) rc = TakeRecord(sync->Record);
  if (sync->Operation == parent::kBoardSyncDelete) rc = DropRecord(sync->Record.Slot);
  // From here on the check above measures against this serial: once 8 is stored, a late 7 is
  // dropped.
  VSTK_PRPRO_SetLCInfoSyncSeriNum(STK_PRO_GetLocalStackID(), serial);
  return rc;
}

STK_ERRCODE VSTK_PRPRO_CheckLCInfoSyntoPeerAvailable() {
  if (!vstk::IsChassisLeaf() || !parent::IsBoardMaster()) return kFailed;
  u32 present = 0;
  if (STK_GetPeerBoardPresent(&present) != kOk || present != 1) return kFailed;
  for (const auto& leaf : parent::Leaves()) {
    // An acknowledged record short-circuits past the send. A sent one stays unacknowledged until
    // its ack arrives, so it goes out again on each pass until then.
    if (leaf.PeerSynAcked == 1 || VSTK_PRPRO_SendAddSynSingleLCInfoToChassisPeerBoard(&leaf) == kOk) continue;
    log::Debug("[INFO][PRO]  : VSTK PRPRO send LC-info to peer fail.\r\n");
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendAddSynSingleLCInfoToChassisPeerBoard(const VSTK_PRPRO_LC_INFO_S* record) {
  if (record == nullptr || !parent::IsBoardMaster()) return kFailed;
  Owned<Packet> packet;
  if (const STK_ERRCODE rc = Prepare(packet, kProPktLcInfoSyncToPeerBoard, parent::kBoardSyncAdd); rc != kOk) return rc;
  // Copies the plain record, without the list link that a node carries, so no pointer of this
  // board travels.
  packet->Record = *record;
  if (!Send(*packet)) {
    log::Debug("[INFO][PRO]  : send add LC-INFO Chassis sync packet to peer fail. (RemoteMemberID = %u)\r\n\r\n",
               record->Slot);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SendNoneLCInfoToStandby() {
  Owned<Packet> packet;
  const STK_ERRCODE rc = Prepare(packet, kProPktLcInfoSyncToPeerBoard, parent::kBoardSyncRequestTaken);
  if (rc != kOk) return rc;
  if (!Send(*packet)) log::Debug("[INFO][PRO]  : Master send none LC-INFO to standby fail. \r\n");
  return parent::Finish(packet);
}

STK_ERRCODE VSTK_PRPRO_RecvSynLCInfoACKFromChassisPeer(void* packet, u32 length) {
  if (parent::IsParentMode() || !parent::IsBoardMaster()) return kFailed;
  const auto* ack = log::CheckedView<Packet>(packet, length, "RecvSynLCInfoACKFromChassisPeer");
  if (ack == nullptr) return kProNullArgument;
  // Requests and record acks arrive under the same packet type. Whatever is not a request is
  // handled below as the ack for Record.Slot.
  if (ack->Operation == parent::kBoardSyncRequest) {
    StartCopy();
    return kOk;
  }
  const u32 slot = ack->Record.Slot;
  VSTK_PRPRO_LC_INFO_S* leaf = VSTK_PRPRO_GetLCInfoPoint(slot);
  if (leaf == nullptr) {
    log::Debug("[INFO][PRO]  : The Remote Info Point not find. RemoteMemberID:%d\r\n", slot);
    return kFailed;
  }
  // Written through the pointer into the list itself, so the periodic check skips this leaf until
  // StartCopy clears the flag.
  leaf->PeerSynAcked = 1;
  log::Debug("[INFO][PRO]  : Revc the Remote Info syn ack. RemoteMemberID:%d\r\n", slot);
  return kOk;
}

}  // namespace swarm
