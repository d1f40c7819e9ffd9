#include "vstk/common/modid/sync.h"

#include <algorithm>

#include "adp/frame/send.h"
#include "base/log.h"
#include "base/packet.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/stack/member_record.h"
#include "vstk/common/front/byte_order.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/modid/store.h"
#include "vstk/common/modid/sync_packet.h"
#include "vstk/common/packets/control_flags.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/lc_sync.h"

namespace swarm {
namespace {

using SyncPacket = VSTK_PRO_MOD_ARRANGE_SYNC_PKT_S;
using AckPacket = VSTK_PRO_MOD_ARRANGE_ACK_PKT_S;

constexpr VSTK_MOD_ARRANGE_S& table = g_ulModArrageAndSyn;

// More than a parent has: the sends on the others simply fail.
constexpr Numbers kSyncFabricPorts(1, 31);

// The head of an acknowledgement, which is all that a member passes on.
struct RelayedAck {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  u8 Body[20];
};
static_assert(sizeof(RelayedAck) == 192);

template <typename Packet>
STK_ERRCODE SendOn(Packet& packet, u32 port) {
  packet.Ctrl.OutPort = port;
  return STK_SendPacket(&packet, sizeof packet);
}

template <typename Packet>
STK_ERRCODE Finish(Owned<Packet>& packet) {
  return packet.Free() == kOk ? kOk : kFailed;
}

// A received packet under a head of our own.
template <typename Packet>
Owned<Packet> NewRelay(u32 module, u32 type, const void* received, STK_SEND_MODE send_mode) {
  auto relay = NewPacket<Packet>(kModulePro, module, type);
  if (!relay) return relay;
  const STK_PKT_HEAD_S head = relay->Head;
  *relay = *ViewPacket<Packet>(received);
  relay->Head = head;
  relay->Ctrl.Flag = vstk::kBoxFabricFlag;
  relay->Ctrl.SendMode = send_mode;
  return relay;
}

Owned<SyncPacket> NewSync() {
  return NewPacket<SyncPacket>(kModulePro, STK_PKT_MODULE_VSTK_PRO, kProPktModArrangeSync);
}

void DescribeTable(SyncPacket& sync) {
  VSTK_PRO_FillPacketHead(&sync.Ctrl);
  sync.Ctrl.Flag = vstk::kBoxFabricFlag;
  sync.PacketType = kProPktModArrangeSync;
  std::copy_n(table.Arranged, vstk::kSlotCount, sync.Arranged);
  std::copy_n(table.ModOwner, vstk::kModTableSize, sync.ModOwner);
  VSTK_PRO_ModIdArrageSynPktHostToNet(&sync.Ctrl);
}

void TakeTable(const SyncPacket& sync) {
  std::copy_n(sync.Arranged, vstk::kSlotCount, table.Arranged);
  std::copy_n(sync.ModOwner, vstk::kModTableSize, table.ModOwner);
}

STK_ERRCODE TakeAsLeaf(const SyncPacket& sync) {
  const STK_PRO_GLOBAL_INFO_S* stack = STK_PRO_GetStkSwitchGlobalInfo();
  if (stack != nullptr && sync.Ctrl.SrcMac != stack->ActiveMasterMac) {
    log::Debug(
        "[INFO][PRO]  : The MODID sync packet is not from current master and do not process. PktSrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, CurrMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
        sync.Ctrl.SrcMac, stack->ActiveMasterMac);
    return kOk;
  }
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_PRO_GetLCInfoHead();
  if (self == nullptr) return kProNullArgument;
  if (self->Slot >= vstk::kSlotCount || sync.Arranged[self->Slot] != 1) {
    log::Debug("[ERR][PRO]   : Recv Syn ModId info do not have mine, discard...\r\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO]       : Update local MODID arrangement.\r\n");
  TakeTable(sync);
  VSTK_PRO_SetModSynIndex(sync.Ctrl.MsgKey);
  const STK_ERRCODE rc = VSTK_RMPRO_SendSynModArrageAck(sync.Ctrl.MsgKey);
  log::Debug("[INFO]       : Remote send ack message to master after receiving modid sys packet, Ret: %x.\r\n", rc);
  return kOk;
}

void TakeAsMember(SyncPacket& sync) {
  TakeTable(sync);
  table.UsableNum = sync.UsableNum;
  VSTK_PRO_WriteModToNVRAM();
  VSTK_PRO_SetModSynIndex(sync.Ctrl.MsgKey);
  VSTK_PRO_SetModSynAckFlag(1);
  if (const STK_ERRCODE rc = VSTK_PRO_ForwardSynModArrageInfo(&sync.Ctrl); rc != kOk) {
    log::Debug("[ERR][PRO]   : Forward MODID arrange info failed. ulRet:0x%x.\r\n\r\n", rc);
  }
  if (VSTK_PRPRO_SendSynModArrageAck(sync.Ctrl.MsgKey) != kOk) {
    log::Debug("[ERR][PRO]   : Stack failed to send ack message to master after receiving modid packet.\r\n");
  }
}

bool IsBehind(u32 slot) { return slot < vstk::kSlotCount && table.SynSerial > table.Acked[slot]; }

bool IsAnybodyBehind() {
  const STK_PRO_GLOBAL_INFO_S* stack = STK_PRO_GetStkSwitchGlobalInfo();
  if (stack != nullptr && vstk::IsFabricEnabled()) {
    for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
      if (member.StackId != stack->ActiveMasterStackId && IsBehind(member.StackId)) return true;
    }
  }
  for (const VSTK_PRPRO_LC_INFO_S& leaf : parent::Leaves()) {
    if (IsBehind(leaf.Slot)) return true;
  }
  return false;
}

}  // namespace

STK_ERRCODE VSTK_PRO_SendSynModArrageInfo(u32 stack_port) {
  if (vstk::IsChassisLeaf()) return kOk;
  const VSTK_PRPRO_LC_INFO_HEAD_S* leaves = VSTK_PRO_GetRemoteInfoHead();
  if (leaves == nullptr || leaves->TotalRMNumber == 0) return kOk;
  log::Debug("[INFO][PRO]  : Send Syn Mod Arrange Info. PRSendingLogicPort: %u.\r\n", stack_port);
  VSTK_PRO_SetModSynIndex(table.SynSerial + 1);

  auto sync = NewSync();
  if (!sync) return kProNoMemory;
  sync->Ctrl.MsgKey = table.SynSerial;
  sync->UsableNum = table.UsableNum;
  VSTK_PRO_SetGlobalPresentSlotID();
  DescribeTable(*sync);
  for (u32 port : kSyncFabricPorts) SendOn(*sync, port);

  sync->Head.Module = STK_PKT_MODULE_PRO;
  sync->Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
  for (u32 port : StackPortIds()) {
    if (pro::IsMaster() || port == stack_port) SendOn(*sync, port);
  }
  return Finish(sync);
}

STK_ERRCODE VSTK_PRO_SendSynModArrageInfo2LC() {
  log::Debug("[INFO][PRO]  : Send Syn Mod Arrage Info.\r\n");
  if (vstk::IsChassisLeaf()) return kOk;
  auto sync = NewSync();
  if (!sync) return kProNoMemory;
  DescribeTable(*sync);
  for (u32 port : kSyncFabricPorts) {
    if (SendOn(*sync, port) == kOk)
      log::Debug("[INFO][PRO]  : Forward packet succeeded. (vStack portid = %u)\r\n\r\n", port);
  }
  return Finish(sync);
}

STK_ERRCODE VSTK_PRO_RecvSynModArrageInfo(void* packet, u32 length) {
  if (vstk::IsChassisLeaf()) return kOk;
  if (packet == nullptr) return kProNullArgument;
  if (pro::IsShortPacket<SyncPacket>(length, "SynModArrageInfo")) return kOk;
  VSTK_PRO_ModIdArrageSynPktNetToHost(packet);
  SyncPacket& sync = *ViewPacket<SyncPacket>(packet);
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) return kFailed;
  if (mode == STK_RUNNING_STATE_TYPE_SWITCH && pro::IsMaster()) return kOk;

  const u32 index = sync.Ctrl.MsgKey;
  if (index > table.SynSerial) {
    if (vstk::IsLeafMode(mode)) return TakeAsLeaf(sync);
    TakeAsMember(sync);
    return kOk;
  }
  log::Debug("[INFO][PRO]  : ModSyn Index %d is not the newest.\r\n", index);
  if (vstk::IsLeafMode(mode)) {
    VSTK_RMPRO_SendSynModArrageAck(index);
  } else {
    VSTK_PRO_ForwardSynModArrageInfo(packet);
    VSTK_PRPRO_SendSynModArrageAck(index);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRO_ForwardSynModArrageInfo(void* packet) {
  if (vstk::IsChassisLeaf() || pro::IsMaster()) return kOk;
  if (packet == nullptr) return kProNullArgument;
  auto relay = NewRelay<SyncPacket>(STK_PKT_MODULE_VSTK_PRO, kProPktModArrangeSync, packet, STK_SEND_MODE_FABRIC_PORT);
  if (!relay) return kProNoMemory;
  for (u32 port : kSyncFabricPorts) SendOn(*relay, port);
  return Finish(relay);
}

STK_ERRCODE VSTK_PRO_RecvSynModArrayAckProc(void* packet, u32 length) {
  if (packet == nullptr) return kProNullArgument;
  if (vstk::IsChassisLeaf()) return kOk;
  if (pro::IsShortPacket<RelayedAck>(length, "SynModArrayAck")) return kOk;
  VSTK_PRO_ModIdArrageSynPktNetToHost(packet);
  if (!pro::IsMaster()) {
    VSTK_PRO_ForwardSynModAck(packet);
    return kOk;
  }
  const AckPacket& ack = *ViewPacket<AckPacket>(packet);
  if (ack.AckSlot >= vstk::kSlotCount) {
    log::Debug("[ERR][PRO]   : Recv Syn Mod, ivalid Slot:%d.\r\n\r\n", ack.AckSlot);
    return kOk;
  }
  table.Acked[ack.AckSlot] = ack.Ctrl.MsgKey;
  log::Debug("[INFO][PRO]  : Master receive report synchronization Modid ack. PacketIndex: %u, AckSlot: %u.\r\n",
             ack.Ctrl.MsgKey, ack.AckSlot);
  if (!IsAnybodyBehind()) VSTK_PRO_SetModSynAckFlag(1);
  return kOk;
}

STK_ERRCODE VSTK_PRO_ForwardSynModAck(void* packet) {
  if (vstk::IsChassisLeaf() || pro::IsMaster()) return kOk;
  if (packet == nullptr) return kProNullArgument;
  auto relay = NewRelay<RelayedAck>(STK_PKT_MODULE_PRO, kProPktModArrangeSyncAck, packet, STK_SEND_MODE_STACK_PORT);
  if (!relay) return kProNoMemory;
  // Fabric ports 1 and 2 are reported like the stack ports; only the send mode tells what came straight from a leaf.
  const STK_CTRL_WORD_S& received = ViewPacket<RelayedAck>(packet)->Ctrl;
  const bool from_leaf = received.SendMode == STK_SEND_MODE_FABRIC_PORT;
  for (u32 port : StackPortIds()) {
    if (from_leaf || port != received.RecvStackPort) SendOn(*relay, port);
  }
  return Finish(relay);
}

}  // namespace swarm
