#include "lcm/topology/chassis_sync.h"

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "lcm/byte_order.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/topology/processing.h"
#include "lcm/topology/sync_packet.h"
#include "lcm/topology/unit_list.h"
#include "pro/member/chassis.h"
#include "pub/board/attributes.h"
#include "pub/board/stack_role.h"
#include "pub/debug_log.h"

namespace swarm {

using namespace lcm;

u32 g_ulInnerChassisTopoInfoSeriNum;

namespace {

bool FindPeerBoard(u32* peer_slot) {
  u32 own_slot = 0;
  if (STK_GetBoardSlotID(&own_slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get board slot id failed.\r\n\r\n");
    return false;
  }
  if (STK_GetPeerBoardSlotID(peer_slot) != kOk) {
    log::Debug("[ERR][LCM]   : Get peer slot id failed.\r\n\r\n");
    return false;
  }
  return true;
}

Owned<STK_LCM_TOPO_SYNC_PKT_S> NewBoardPacket(TopoSyncKind kind, u32 unit_count, u32 peer_slot,
                                              const STK_LCM_LOCAL_INFO_S& local, const TopoNode& own_unit) {
  auto packet = NewLinkPacket<STK_LCM_TOPO_SYNC_PKT_S>(kLcmPktInnerChassisTopo, SyncSize(unit_count));
  if (!packet) return packet;
  AddressToPeerBoard(packet->Ctrl, peer_slot, local.SysMac);
  DescribeSender(*packet, kind, own_unit, local.SysMac);
  packet->Body.SendId = local.TopoSyncSendId;
  return packet;
}

bool SendToPeerBoard(STK_LCM_TOPO_SYNC_PKT_S& packet) {
  STK_LCM_TopoHostToNet(&packet.Body);
  if (Send(packet.Head) == kOk) return true;
  log::Debug("[ERR][LCM]   : Stack port send topo sync packet failed.\r\n\r\n");
  return false;
}

STK_ERRCODE ApplyCopy(const TopoSyncBody& copy, TopoNode* units) {
  log::Debug("[INFO][LCM]  : Receive topo info from board master. (Seqnum: %d)\r\n\r\n", copy.SeqNum);
  if (const STK_ERRCODE rc = STK_CreateTopoString(&copy, units); rc != kOk) {
    log::Debug("[ERR][LCM]   : STK_LCM_RcvTopoSync:STK_CreateTopoString fail. (errcode = %d)\r\n\r\n", rc);
    return kFailed;
  }
  if (const STK_ERRCODE rc = STK_LCM_TopoAndTableProc(); rc != kOk) {
    log::Debug("[ERR][LCM]   : STK_LCM_RcvTopoSync:STK_LCM_RcvTopoSync fail. (errcode = %d)\r\n\r\n", rc);
    return kFailed;
  }
  if (STK_SetStackRoleByModule(kModuleLcm) != kOk) {
    log::Debug("[ERR][LCM]   : slave LCM SetBoardStackRole failed\n\r\n");
    return kFailed;
  }
  return kOk;
}

void SetAckState(u32 state) {
  if (STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo()) local->RecvTopoInfoAck = state;
}

}  // namespace

u32 STK_LCM_GetTopoInfoSeriNum() { return g_ulInnerChassisTopoInfoSeriNum; }

STK_ERRCODE STK_LCM_SetTopoInfoSeriNum(u32 number) {
  g_ulInnerChassisTopoInfoSeriNum = number;
  log::Debug("[INFO][LCM]  : Set inner chassis TOPO sync packet serial number. SeriNum: %u.\r\n\r\n", number);
  return kOk;
}

STK_ERRCODE STK_LCM_PlusTopoInfoSeriNum() {
  ++g_ulInnerChassisTopoInfoSeriNum;
  log::Debug("[INFO][LCM]  : Plus inner chassis TOPO sync packet serial number. SeriNum: %u.\r\n\r\n",
             g_ulInnerChassisTopoInfoSeriNum);
  return kOk;
}

void STK_LCM_ClearRecvTopoInfoAck() { SetAckState(kChassisSyncPending); }
void STK_LCM_SetRecvTopoInfoAck() { SetAckState(0); }

u32 STK_LCM_IsNeedSendTopoInfo() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  return local != nullptr && local->RecvTopoInfoAck == kChassisSyncPending;
}

STK_ERRCODE STK_LCM_SendInnerChassisTopoSync() {
  if (STK_IsBoardMaster() != 1) {
    log::Debug("[INFO][LCM]  : I'm not master. I do not process\r\n\r\n");
    return kFailed;
  }
  if (STK_GetStkBoardSlaveRegFlag() != 1) return kOk;
  u32 peer_slot = 0;
  if (!FindPeerBoard(&peer_slot)) return kFailed;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || units == nullptr) return kFailed;

  STK_LCM_ClearRecvTopoInfoAck();  // first, so that the timer makes up for any failure below
  const u32 count = STK_TopoGetUnitNum(units);
  auto copy = NewBoardPacket(kTopoSync, count, peer_slot, *local, *units);
  if (!copy) return kLcmNoMemory;
  log::Debug(
      "[INFO][LCM]  : CtrlWord Info. (SendMod = %d, RcvSlot = %d, MsgLen = %d, MacHead SysMac = 0x%x-0x%x-0x%x-0x%x-0x%x-0x%x) \r\n\r\n",
      copy->Ctrl.SendMode, peer_slot, copy.size(), copy->Ctrl.SrcMac);

  const TopoSyncBody& body = copy->Body;
  CopyUnitImages(units, count, copy->Body);
  STK_LCM_PlusTopoInfoSeriNum();
  copy->Ctrl.SerialNumber = STK_LCM_GetTopoInfoSeriNum();
  log::Debug(
      "[INFO][LCM]  : The inner chassis topo sync packet.(SysMac = 0x%x-0x%x-0x%x-0x%x-0x%x-0x%x, VersionId = %d, MsgSubType = %d, SwitchNum = %d, Seqnum = %d, TopoInfoSeriNum = %d)\r\n\r\n",
      body.SysMac, body.VersionId, body.MsgSubType, body.SwitchNum, body.SeqNum, copy->Ctrl.SerialNumber);
  SendToPeerBoard(*copy);
  if (copy.Free() != kOk) return kLcmReleaseFailed;
  log::Debug("[INFO][LCM]  : ++ send topo info request packet success ++\r\n\r\n");
  return kOk;
}

STK_ERRCODE STK_LCM_SendInnerChassisTopoAck() {
  if (STK_IsBoardSlave() != 1) {
    log::Debug("[INFO][LCM]  : I'm not master. I do not process\r\n\r\n");
    return kFailed;
  }
  u32 peer_slot = 0;
  if (!FindPeerBoard(&peer_slot)) return kFailed;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || own_unit == nullptr) return kFailed;

  auto ack = NewBoardPacket(kTopoAck, 0, peer_slot, *local, *own_unit);
  if (!ack) return kLcmNoMemory;
  ack->Ctrl.SerialNumber = STK_LCM_GetTopoInfoSeriNum();
  if (SendToPeerBoard(*ack)) {
    log::Debug("[INFO][LCM]  : Stack port send topo sync packet succeeded. SeriNum in NET order: %u.\r\n\r\n",
               ack->Ctrl.SerialNumber);
  }
  return ack.Free() == kOk ? kOk : kLcmReleaseFailed;
}

STK_ERRCODE STK_LCM_RcvInnerChassisTopo(void* packet, u32 length) {
  auto* received = log::CheckedView<STK_LCM_TOPO_SYNC_PKT_S>(packet, length, "RcvInnerChassisTopo");
  if (received == nullptr) return kLcmNullArgument;
  STK_LCM_TopoNetToHost(&received->Body);
  const u32 kind = received->Body.MsgSubType;
  if (kind == kTopoSync) {
    STK_LCM_RcvInnerChassisTopoSync(packet);
  } else if (kind == kTopoAck) {
    STK_LCM_RcvInnerChassisTopoAck(packet);
  } else {
    log::Debug("[ERR][LCM]   : Invalid pkt sub type. (type = %d)\r\n\r\n", kind);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvInnerChassisTopoSync(void* packet) {
  const auto* copy = ViewPacket<STK_LCM_TOPO_SYNC_PKT_S>(packet);
  if (copy == nullptr) return kLcmNullArgument;
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (STK_IsBoardSlave() != 1 || units == nullptr) return kFailed;

  const u32 serial = copy->Ctrl.SerialNumber;
  if (serial != 0 && serial <= STK_LCM_GetTopoInfoSeriNum()) {
    log::Debug(
        "[INFO][LCM]  : Recv inner chassis TOPO sync packet but serial number does not match. PktSeriNum: %u, LocalSeriNum: %u.\r\n\r\n",
        serial, STK_LCM_GetTopoInfoSeriNum());
    STK_LCM_SendInnerChassisTopoAck();
    return kOk;
  }
  if (ApplyCopy(copy->Body, units) != kOk) return kFailed;
  STK_LCM_SetTopoInfoSeriNum(serial);
  STK_LCM_SendInnerChassisTopoAck();
  units->SeqNum = copy->Body.SeqNum;
  return kOk;
}

STK_ERRCODE STK_LCM_RcvInnerChassisTopoAck(void* packet) {
  const auto* ack = ViewPacket<STK_LCM_TOPO_SYNC_PKT_S>(packet);
  if (ack == nullptr) return kLcmNullArgument;
  const TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (STK_IsBoardMaster() != 1 || own_unit == nullptr) return kFailed;

  const u32 serial = ack->Ctrl.SerialNumber;
  const u32 latest = STK_LCM_GetTopoInfoSeriNum();
  if (serial != 0 && serial < latest) {
    log::Debug(
        "[INFO][LCM]  : Recv inner chassis TOPO sync ACK packet but serial number does not match. PktSeriNum: %u, LocalSeriNum: %u.\r\n\r\n",
        serial, latest);
    return kOk;
  }
  log::Debug(
      "[INFO][LCM]  : Receive topo info ack packet from board slave. (SeqNum = %d, PktSerialNum = %d, LocalSerialNum = %d, LogCnt: %d)\r\n\r\n",
      ack->Body.SeqNum, serial, latest, STK_GetLogCnt());
  if (ack->Body.SeqNum == own_unit->SeqNum) STK_LCM_SetRecvTopoInfoAck();
  return kOk;
}

}  // namespace swarm
