#include <algorithm>

#include "base/log.h"
#include "lcm/byte_order.h"
#include "lcm/link/forwarding.h"
#include "lcm/link/neighbour_report.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/topology/chassis_sync.h"
#include "lcm/topology/last_link.h"
#include "lcm/topology/processing.h"
#include "lcm/topology/sync.h"
#include "lcm/topology/unit_list.h"
#include "pro/member/clone.h"
#include "pro/member/query.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/board/stack_role.h"
#include "pub/board/version.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/enable_mode.h"
#include "pub/os/queue.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/front/topology_front.h"

namespace swarm {

using namespace lcm;

namespace {

// Lengths from the control block on. A sync is passed on no shorter than this, padded with zeros.
constexpr u32 kForwardedSyncLength = 1760;
constexpr u32 kAckLength = sizeof(STK_LCM_TOPO_SYNC_PKT_S) - sizeof(STK_PKT_HEAD_S);

// The master whose numbering the local unit's sequence number follows: each master counts its syncs on from its own
// unit's number, so a number stored under another master, or counted by this member while it led, orders nothing.
// It follows a master once a sync of that master's has been taken. Link thread only.
Mac numbered_by{};

// Takes the sync's number as the local unit's.
void FollowNumbering(const TopoSyncBody& sync, TopoNode& own_unit) {
  own_unit.SeqNum = sync.SeqNum;
  numbered_by = sync.SysMac;
}

void ForwardSync(STK_LCM_TOPO_SYNC_PKT_S& sync) {
  // The control block's length is only the sender's word; the head's is what has been received.
  const u32 received = std::min<u32>(sync.Head.BodyLength, sizeof(STK_QUEUE_MSG_S::Body));
  const u32 length = std::max(kForwardedSyncLength, std::min<u32>(sync.Ctrl.BodyLength, received));
  STK_LCM_TopoHostToNet(&sync.Body);
  STK_LCM_ForwardPacket(&sync.Ctrl, kLcmPktTopoSync, length);
  STK_LCM_TopoNetToHost(&sync.Body);
}

// Follows the master into the next phase of a new ring. The units stay as they are.
STK_ERRCODE StepRingPhase(const TopoSyncBody& sync, STK_LCM_LOCAL_INFO_S& local, TopoNode& own_unit) {
  local.RingPhase = sync.RingPhase;
  FollowNumbering(sync, own_unit);
  STK_LCM_SndTopoAck();
  return kOk;
}

void FollowFabricFlag(u32 masters_flag) {
  if (STK_LCM_GetPeerVersion() == 1) {
    u32 own_flag = 0;
    VSTK_ADP_GetEnableFlag(&own_flag);
    if (masters_flag == 1 && own_flag == 0) {
      log::DebugAndKey("[INFO][LCM]  : LTF enable state change from disable to enable.\r\n\r\n");
      VSTK_ADP_SetEnableFlag(1);
      VSTK_TOPO_Construct();
    } else if (masters_flag == 0 && own_flag == 1) {
      log::DebugAndKey("[INFO][LCM]  : LTF enable state change from enable to disable.\r\n\r\n");
      VSTK_ADP_SetEnableFlag(0);
    }
  }
  VSTK_ADP_SetSyncEnableFlag(masters_flag);
}

// A sync that is not is dropped without an acknowledgement, so the master goes on repeating it.
bool IsMeantForUs(const TopoSyncBody& sync, u32 stack_id) {
  if (!IsMemberId(stack_id) || (sync.SendId >> (stack_id - 1) & 1) == 0) {
    log::Debug("[INFO][LCM]  : Receive Topo Ack. (SendId = %d, StackId = %d)\n\r\n", sync.SendId, stack_id);
    return false;
  }
  if (!sync.HasValidCount()) {
    log::Debug("[ERR][LCM]   : The topo syn packet is invalid. (SwitchNum = %u)\r\n\r\n", sync.SwitchNum);
    return false;
  }
  if (STK_LCM_LocalIsInTheTOPOSyncPkt(&sync) == 1) return true;
  log::Debug("[ERR][LCM]   : There is no me in topo syn packet, not to process it\r\n\r\n");
  return false;
}

bool NoteMaster() {
  STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) return false;
  table->MasterStackId = STK_PRO_GetMasterStackId();
  if (pub::IsLegalStackId(table->MasterStackId)) return true;
  log::Debug("[ERR][LCM]   : Get master's StackID  by mac from PRO fail. (StackID=%u)\r\n\r\n", table->MasterStackId);
  log::FailureRecord(log::kLcm, kOk, "Failed to get stack ID of the master by Mac. STACK ID: %x.",
                     table->MasterStackId);
  return false;
}

// When our own calculation finds a ring new, the ends of our chain stay blocked until a formation opens them. When the
// master has held that ring all along, we stay in the first phase: the master hears it from our acknowledgement and
// forms the ring again, and every member that holds the ring follows it into that phase.
STK_ERRCODE Acknowledge(const TopoSyncBody& sync, STK_LCM_LOCAL_INFO_S& local, TopoNode& own_unit,
                        const STK_LCM_TOPO_TABLE_S& table) {
  const bool ring = table.TopoType == kTopoRing;
  if (sync.RingPhase == kRingSettled && local.RingPhase != kRingSettled &&
      !(ring && local.RingPhase == kRingBlocking)) {
    log::DebugAndKey(
        "[INFO][LCM]  : Local ring state is not 0 and TOPO sync packet's ring state is 0, clear local ring state. PreLocalRingState: %d.\r\n\r\n",
        local.RingPhase);
    local.RingPhase = kRingSettled;
  } else if (sync.RingPhase == kRingBlocking && local.RingPhase == kRingSettled && ring) {
    log::DebugAndKey("[INFO][LCM]  : The master forms the ring again, local device enter state 1.\r\n\r\n");
    local.RingPhase = kRingBlocking;
  }
  FollowNumbering(sync, own_unit);
  if (const STK_ERRCODE rc = STK_LCM_SndTopoAck(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Send topo syn ack failed\n\r\n");
    log::FailureRecord(log::kLcm, rc, "LCM send TOPO ACK packet failed when receive TOPO sync packet.");
    return kFailed;
  }
  STK_LCM_SendInnerChassisTopoSync();
  log::Debug("[INFO][LCM]  : recv topo sync packet success\r\n\r\n");
  return kOk;
}

// The topology is the master's: a member takes it, and passes it on, from its own master alone, and not from another
// stack's master that a cable between two stacks has made its neighbour's. The sync names its sender.

// A sync whose sender names itself by another ID than the master's comes from another switch with the master's MAC.
bool IsFromOwnMaster(const TopoSyncBody& sync, u32 stack_port) {
  const Mac* master = STK_PRO_GetMasterMac();
  if (master == nullptr || *master != sync.SysMac || pro::IsFromCloneByWay(sync.SysMac, stack_port)) {
    log::Debug(
        "[INFO][LCM]  : Drop the topo sync packet of a master that is not ours. (Mac = "
        "%02x:%02x:%02x:%02x:%02x:%02x, SeqNum = %u)\r\n\r\n",
        sync.SysMac, sync.SeqNum);
    return false;
  }
  const u32 master_id = STK_PRO_GetMasterStackId();
  const STK_TOPO_UNIT_S* sender = FindImage(sync, sync.SysMac);
  if (sender == nullptr || !pub::IsLegalStackId(master_id) || sender->StackId == master_id) return true;
  log::Debug(
      "[INFO][LCM]  : Drop the topo sync packet of a switch with the MAC of the master. (Master StackId = %u, "
      "StackId = %u, SeqNum = %u)\r\n\r\n",
      master_id, sender->StackId, sync.SeqNum);
  pro::TellOfRefusedClone(master_id, sync.SysMac, sender->StackId, sync.SysMac);
  return false;
}

}  // namespace

void lcm::ForgetTopologyNumbering() { numbered_by = {}; }

STK_ERRCODE STK_LCM_RcvTopo(void* packet, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  if (STK_IsBoardMaster() != 1) return kOk;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (local == nullptr || table == nullptr) return kFailed;

  TopoSyncBody& body = log::CheckedView<STK_LCM_TOPO_SYNC_PKT_S>(packet, length, "RcvTopo")->Body;
  STK_LCM_TopoNetToHost(&body);
  if (body.MsgSubType == kTopoSync) {
    STK_LCM_RcvTopoSyncPkt(packet, local, table);
  } else if (body.MsgSubType == kTopoAck) {
    STK_LCM_RcvTopoSyncACKPkt(packet);
  } else {
    log::Debug("[ERR][LCM]   : Invalid pkt sub type. (type = %d)\r\n\r\n", body.MsgSubType);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_RcvTopoSyncACKPkt(void* packet) {
  auto* ack = ViewPacket<STK_LCM_TOPO_SYNC_PKT_S>(packet);
  if (ack == nullptr) return kLcmNullArgument;
  if (STK_PRO_IsActiveMaster() != 0) {
    STK_LCM_RcvTopoAck(&ack->Body);
    return kOk;
  }
  log::Debug("[INFO][LCM]  : Receive Topo(sync ack): I am slave, just forward it\r\n\r\n");
  STK_LCM_TopoHostToNet(&ack->Body);
  STK_LCM_ForwardPacket(packet, kLcmPktTopoSync, kAckLength);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvTopoSyncPkt(void* packet, STK_LCM_LOCAL_INFO_S* local, const STK_LCM_TOPO_TABLE_S* table) {
  auto* received = ViewPacket<STK_LCM_TOPO_SYNC_PKT_S>(packet);
  if (received == nullptr || local == nullptr || table == nullptr) return kLcmNullArgument;
  if (STK_PRO_IsActiveMaster() != 0) return kOk;  // it has come round the ring
  const TopoSyncBody& sync = received->Body;
  if (!IsFromOwnMaster(sync, received->Ctrl.RecvStackPort)) return kOk;
  log::Debug(
      "[INFO][LCM]  : Receive Topo(sync): I am slave, process it and forward it. (Local RingPhase = %d, TopoSeqnum = %d)\r\n\r\n",
      local->RingPhase, sync.SeqNum);
  ForwardSync(*received);

  TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (own_unit == nullptr) return kFailed;
  if (own_unit->SeqNum > sync.SeqNum && sync.SysMac == numbered_by) {
    log::Debug("[INFO][LCM]  : Topo-syn-packet has already been processed:\nLocalSeqnum(%u) > PktSeqnum(%u)\r\n\r\n",
               own_unit->SeqNum, sync.SeqNum);
    STK_LCM_SndTopoAck();
    return kFailed;
  }
  STK_LCM_SlaveRecordLastNbr(&sync);

  if (sync.RingPhase == kRingOpening && local->RingPhase == kRingBlocking) {
    if (table->TopoType != kTopoRing) {
      log::DebugAndKey(
          "[ERR][LCM]   : Previous topo type is not ring but local device is in topo-ring-state 1, can not clear block.\r\n\r\n");
      return kFailed;
    }
    OpenRingPorts();
    log::DebugAndKey("[INFO][LCM]  : Slave receive topo syn packet and change state from 1 to 2.\r\n\r\n");
    return StepRingPhase(sync, *local, *own_unit);
  }
  if (sync.RingPhase == kRingSettled && local->RingPhase == kRingOpening) {
    log::DebugAndKey(
        "[INFO][LCM]  : Slave finish processing state 2 topo syn packet and change state from 2 to 0.\r\n\r\n");
    return StepRingPhase(sync, *local, *own_unit);
  }
  STK_LCM_RcvTopoSync(&sync);
  return kOk;
}

STK_ERRCODE STK_LCM_RcvTopoSync(const TopoSyncBody* sync) {
  if (sync == nullptr) return kFailed;
  if (STK_PRO_IsActiveMaster() != 0 || STK_IsBoardMaster() != 1) return kOk;
  u32 assigned = 0;
  if (STK_PRO_GetLocalAssignFlag(&assigned) != kOk) {
    log::Debug("[ERR][LCM]   : Get local assign flag error.\r\n\r\n");
    return kFailed;
  }
  if (assigned != 1) {
    log::Debug("[INFO][LCM]  : The assign flag is not 1, slave has not report stk-info assign ack.\r\n\r\n");
    return kOk;
  }
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || own_unit == nullptr) return kFailed;
  log::Debug("[INFO][LCM]  : Stack slave receives LCM topo sync packet. (SeqNum = %u)\r\n\r\n", sync->SeqNum);
  if (!IsMeantForUs(*sync, local->StackId)) return kOk;

  STK_LCM_NbrInfoAckCheckByTopoSynPkt(sync);
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr || !NoteMaster()) return kFailed;
  if (const STK_ERRCODE rc = STK_LCM_RcvTopoSyncFurtherProc(sync); rc != kOk) return rc;
  return Acknowledge(*sync, *local, *own_unit, *table);
}

u32 STK_LCM_LocalIsInTheTOPOSyncPkt(const TopoSyncBody* sync) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (sync == nullptr || local == nullptr) return 0;
  log::DebugAndKey("[INFO][LCM]  : In topo syn packet. (switchnum = %u)\r\n\r\n", sync->SwitchNum);
  log::Debug("[INFO][LCM]  : My own mac is 0x%2x:%2x:%2x:%2x:%2x:%2x\r\n\r\n", local->SysMac);
  u32 index = 0;
  for (const STK_TOPO_UNIT_S& image : ImagesOf(*sync)) {
    log::Debug("[INFO][LCM]  : In topo syn packet. (macnum = %u, mac = 0x%2x:%2x:%2x:%2x:%2x:%2x)\r\n\r\n", index++,
               image.Mac);
    if (image.Mac == local->SysMac) {
      log::Debug("[INFO][LCM]  : Find myself in topo syn packet, process it\r\n\r\n");
      return 1;
    }
  }
  return 0;
}

STK_ERRCODE STK_LCM_RcvTopoSyncFurtherProc(const TopoSyncBody* sync) {
  TopoNode* units = STK_LCM_GetTopoUnitInfo();
  if (sync == nullptr || units == nullptr) return kFailed;
  FollowFabricFlag(sync->Images()[0].SyncEnableFlag);

  if (const STK_ERRCODE rc = STK_CreateTopoString(sync, units); rc != kOk) {
    log::Debug("[ERR][LCM]   : Create Topo String fail. (errcode = %d)\r\n\r\n", rc);
    log::FailureRecord(log::kLcm, rc, "Create TOPO string failed when receive TOPO sync packet.");
    return kFailed;
  }
  if (const STK_ERRCODE rc = STK_LCM_TopoAndTableProc(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Receive Topo Sync fail. (errcode = %d)\r\n\r\n", rc);
    log::FailureRecord(log::kLcm, rc, "TOPO process failed when receive TOPO sync packet.");
    return kFailed;
  }
  if (const STK_ERRCODE rc = STK_SetSlotPresent(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set Slot Present failed!\r\n\r\n");
    log::FailureRecord(log::kLcm, rc, "Set slot present failed when receive TOPO sync packet.");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Set Slot Present succeeded!\r\n\r\n");
  if (STK_SetStackRoleByModule(kModuleLcm) != kOk) {
    log::Debug("[ERR][LCM]   : slave LCM SetBoardStackRole failed\n\r\n");
    log::FailureRecord(log::kLcm, kOk, "LCM set stack role failed when receive TOPO sync packet.");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : slave LCM SetBoardStackRole succeeded\n\r\n");
  return kOk;
}

STK_ERRCODE STK_LCM_SndTopoAck() {
  if (STK_PRO_IsActiveMaster() != 0) {
    log::Debug("[INFO][LCM]  : Send Topo Ack: master not process\n\r\n");
    return kFailed;
  }
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  const TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || own_unit == nullptr) return kFailed;
  auto ack = NewLinkPacket<STK_LCM_TOPO_SYNC_PKT_S>(kLcmPktTopoSync);
  if (!ack) return kLcmNoMemory;
  DescribeSender(*ack, kTopoAck, *own_unit, local->SysMac);
  ack->Body.RingPhase = local->RingPhase;
  STK_LCM_TopoHostToNet(&ack->Body);

  for (auto [number, port] : StackPorts(*local)) {
    if (port.ProUpMemberPortNum == 0) continue;
    if (SendOnStackPort(*ack, number) != kOk) {
      log::Debug(
          "[ERR][LCM]   : STK_LCM_SndTopoAck:Stack port send packet failed. (Stack port = %d, Seqnum = %d)\r\n\r\n",
          number, own_unit->SeqNum);
    } else {
      log::Debug(
          "[INFO][LCM]  : STK_LCM_SndTopoAck. (type = %d, seclen = %d, chip = %d, port = %d, Seqnum = %d)\r\n\r\n",
          kLcmPktTopoSync, kAckLength, kLocalNet, number, own_unit->SeqNum);
    }
  }
  return ack.Free() == kOk ? kOk : kLcmReleaseFailed;
}

u32 STK_LCM_GetPeerVersion() {
  if (VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) == 0) return 1;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  u32 version = 0;
  for (auto [number, port] : StackPorts(*local)) {
    if (port.ProUpMemberPortNum != 0) version = port.PeerVersion;
  }
  return version == STK_GetStackVersion();
}

}  // namespace swarm
