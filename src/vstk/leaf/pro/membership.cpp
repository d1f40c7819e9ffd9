#include "vstk/leaf/pro/membership.h"

#include "adp/board/identity.h"
#include "adp/chip/module_ids.h"
#include "base/log.h"
#include "pro/packet_types.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/os/console.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/mode/forward_model.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/common/modid/sync_packet.h"
#include "vstk/common/packets/assign.h"
#include "vstk/common/packets/lc_info.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/up_flow.h"
#include "vstk/leaf/pro/config_request.h"
#include "vstk/leaf/pro/fabric_package.h"
#include "vstk/leaf/pro/packet_builder.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm {

namespace {

constexpr u32 kLoggedAnnouncements = 20;

// Counts the announcements, made or skipped, up to kLoggedAnnouncements.
u32 announcements;

// The leaf's own record once it has been set up as a leaf, else NULL.
VSTK_PRPRO_LC_INFO_S* StartedLeaf() {
  VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  return self != nullptr && self->State >= STK_STATE_COLLECTING ? self : nullptr;
}

void LogFirstAndLast(const VSTK_RM_LC_INFO_PKT_S& packet) {
  if (announcements >= kLoggedAnnouncements) return;
  if (announcements == 0 || announcements == kLoggedAnnouncements - 1) VSTK_RMPRO_DumpInfoPacket(&packet);
  ++announcements;
}

void LogNoNeighbour() {
  if (announcements >= kLoggedAnnouncements) return;
  log::Debug("[INFO][PRO]  : Remote no nbr exist, no need send stk info message.\r\n");
  ++announcements;
}

// Only a tor leaf keeps a table of module IDs.
bool IsInRange(const VSTK_PRPRO_LC_ASSIGN_PKT_S& assign) {
  if (!vstk::IsLeafSlot(assign.Slot)) return false;
  if (!leaf::IsTorLeaf()) return true;
  if (assign.ModNum > vstk::kMaxModsPerSlot) return false;
  for (u32 mod : FirstOf(assign.ModId, assign.ModNum)) {
    if (mod >= vstk::kModTableSize) return false;
  }
  return true;
}

void RecordModIds(const VSTK_PRPRO_LC_ASSIGN_PKT_S& assign) {
  u32 mods[vstk::kMaxModsPerSlot];
  for (u32 i = 0; i < CountOf(mods); ++i) mods[i] = assign.ModId[i];
  if (VSTK_PRO_RecordModIdbySlot(assign.Slot, assign.ModNum, mods) == kOk) {
    log::Debug("[INFO][PRO]  : stack pro success to get parent ModId, (RemoteSlotId %d).\r\n", assign.Slot);
  } else {
    log::Debug("[ERR][PRO]   : VSTK PRO Record ModId by Slot fail(RemoteSlotId=%d).\r\n", assign.Slot);
  }
}

void TakeAssignment(VSTK_PRPRO_LC_INFO_S& self, const VSTK_PRPRO_LC_ASSIGN_PKT_S& assign) {
  log::Debug(
      "[INFO][PRO]  : RMPRO Receive Assign Packet info(Stack Id= %d, ModId Num = %d, ModId0 Id= %d, ModId1 Id= %d, Stack Mac= 0x%02x:%02x:%02x:%02x:%02x:%02x, Assign Type= %d).\r\n",
      assign.Slot, assign.ModNum, assign.ModId[0], assign.ModId[1], assign.MAC, assign.AssignType);
  self.Slot = assign.Slot;
  self.ModId[0] = assign.ModId[0];
  self.ModId[1] = assign.ModId[1];
  VSTK_ADP_SetRemoteForward(assign.ForwardModel);
  self.Assigned = 1;
  if (leaf::IsTorLeaf()) {
    VSTK_RMPRO_SetUpgGroupInfo(assign.UpgState, assign.GroupID, assign.PortState);
    RecordModIds(assign);
  }
  VSTK_RMLCM_SetMaxUpFlowFlag(assign.MaxUpFlowFlag);
  leaf::FollowFabricsPackage(assign.UpgState != 0);
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_SendStkInfo() {
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (VSTK_RMPRO_GetSwitchInfo() == nullptr || system == nullptr) return kFailed;
  if (!vstk::IsLeafMode(vstk::SwitchMode()) || StartedLeaf() == nullptr) return kOk;

  auto packet = leaf::NewProPacket<VSTK_RM_LC_INFO_PKT_S>(kProPktInfo);
  if (!packet) return kProNoMemory;
  leaf::AddressToMaster(packet->Ctrl, *system);
  if (const STK_ERRCODE rc = VSTK_RMPRO_FillStkInfoPacket(packet.get()); rc != kOk) return rc;

  if (leaf::IsTorLeaf()) {
    VSTK_RMLCM_ALL_NBR_INFO_S neighbours{};
    u32 count = 0;
    if (VSTK_RMLCM_GetAllNbrInfo(&neighbours, &count) != kOk) return kProQueryFailed;
    if (count == 0) {
      LogNoNeighbour();
      return kOk;
    }
  }
  LogFirstAndLast(*packet);
  return leaf::SendToEachParent(packet,
                                "[INFO][PRO]  : RMPRO forward LC info packet success. (vstack portid = %x)\r\n");
}

STK_ERRCODE VSTK_RMPRO_FillStkInfoPacket(VSTK_RM_LC_INFO_PKT_S* packet) {
  if (packet == nullptr) return kProNullArgument;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) return kProNoMemory;
  packet->Slot = self->Slot;
  packet->State = self->State;
  packet->DevType = self->DevType;
  packet->MAC = self->MAC;
  packet->ChipNum = self->ChipNum;
  packet->Assigned = self->Assigned;
  packet->LeafDevCode = adp::KnownDeviceCode();

  u32 mod_count = 0;
  u32 ports_per_mod[vstk::kMaxModsPerSlot] = {};
  STK_GetDeviceModMumAndMaxPort(0, &mod_count, ports_per_mod);
  for (u32 i = 0; i < CountOf(ports_per_mod); ++i) packet->ModMaxPort[i] = static_cast<u8>(ports_per_mod[i]);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_CheckLCInfoAvailable() {
  const VSTK_PRPRO_LC_INFO_S* self = StartedLeaf();
  if (self == nullptr) return kFailed;
  return self->Assigned == 1 ? kOk : VSTK_RMPRO_SendStkInfo();
}

STK_ERRCODE VSTK_RMPRO_ClearAndSendLCInfo() {
  VSTK_PRPRO_LC_INFO_S* self = StartedLeaf();
  if (self == nullptr) return kFailed;
  log::Debug("[INFO][PRO]  : RMPRO(RemoteMemberID: %d) Clear And Send LCInfo\r\n", self->Slot);
  self->Assigned = 0;
  return VSTK_RMPRO_SendStkInfo();
}

void VSTK_RMPRO_DumpInfoPacket(const VSTK_RM_LC_INFO_PKT_S* packet) {
  if (packet == nullptr) return;
  log::Debug("[INFO][PRO]  : Pro send the LC-info Packet:\r\n");
  log::Debug("[INFO][PRO]  :                        RemoteMemberD    = %d, RunningState = %d\r\n", packet->Slot,
             packet->State);
  log::Debug("[INFO][PRO]  :                        RemoteChipNumber = %d, ModId0       = %d , ModId1 = %d\r\n",
             packet->ChipNum, packet->ModId[0], packet->ModId[1]);
  log::Debug("[INFO][PRO]  :                        Assigned         = %d, DeviceType   = %d\r\n", packet->Assigned,
             packet->LeafDevCode);
  log::Debug("[INFO][PRO]  :                        RemoteMAC: %02x:%02x:%02x:%02x:%02x:%02x\r\n", packet->MAC);
}

void VSTK_RMPRO_DumpInfoNbrInfo(const VSTK_RM_LC_INFO_PKT_S*) {}

STK_ERRCODE VSTK_RMPRO_RecvAssignProc(void* packet, u32 length) {
  if (packet == nullptr || VSTK_RMPRO_GetSwitchInfo() == nullptr) return kProNullArgument;
  VSTK_PRPRO_LC_INFO_S* self = StartedLeaf();
  if (self == nullptr) return kFailed;
  const auto* assign = log::CheckedView<VSTK_PRPRO_LC_ASSIGN_PKT_S>(packet, length, "RecvAssignProc");
  if (assign->AssignType != vstk::kLcAssignMaster) return kFailed;
  if (assign->MAC != self->MAC) {
    log::Debug(
        "[INFO][PRO]  : The assign packet send from system master is not to local LC. LocalMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, AssignPktMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        self->MAC, assign->MAC);
    return kOk;
  }
  if (!IsInRange(*assign)) return kFailed;

  TakeAssignment(*self, *assign);
  if (VSTK_RMPRO_SendAssignAck() != kOk) {
    log::Debug("[ERR][PRO]   : VSTK RMPRO Send Assign Ack fail(RemoteSlotId=%d).\r\n", self->Slot);
  }
  return VSTK_RMPRO_SendCfgRequst() == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_SendAssignAck() {
  const VSTK_PRPRO_LC_INFO_S* self = StartedLeaf();
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (self == nullptr || system == nullptr) return kFailed;
  auto ack = leaf::NewProPacket<VSTK_PRPRO_LC_ASSIGN_PKT_S>(kProPktAssign);
  if (!ack) return kProNoMemory;

  ack->AssignType = vstk::kLcAssignSlaveAck;
  ack->Slot = self->Slot;
  ack->ModId[0] = self->ModId[0];
  ack->ModId[1] = self->ModId[1];
  ack->MAC = self->MAC;
  log::Debug(
      "[INFO][PRO]  : RMPRO Send Assign Ack Packet(Stack Id= %d, ModId Num Id= %d, ModId0 Id= %d, ModId1 Id= %d, Stack Mac= %x:%x:%x:%x:%x:%x, Assign Type= %d).\r\n",
      ack->Slot, ack->ModNum, ack->ModId[0], ack->ModId[1], ack->MAC, ack->AssignType);
  return leaf::SendToMaster(ack, *system);
}

STK_ERRCODE VSTK_RMPRO_SendSynModArrageAck(u32 packet_index) {
  if (vstk::IsChassisLeaf()) return kOk;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (self == nullptr || system == nullptr) return kFailed;
  auto ack = NewPacket<VSTK_PRO_MOD_ARRANGE_ACK_PKT_S>(kModulePro, STK_PKT_MODULE_VSTK_PRO, kProPktModArrangeSyncAck);
  if (!ack) return kProNoMemory;

  VSTK_PRO_FillPacketHead(&ack->Ctrl);
  ack->Ctrl.Flag = leaf::kAckCtrlFlag;
  ack->Ctrl.SendMode = STK_SEND_MODE_FABRIC_PORT;
  ack->Ctrl.DestSlot = system->ActiveMasterStackId;
  ack->Ctrl.MsgKey = packet_index;
  ack->PacketType = kProPktModArrangeSyncAck;
  ack->AckSlot = self->Slot;
  log::Debug("[INFO][PRO]  : Leaf send synmod ACK message. PacketIndex = %u\r\n", packet_index);

  for (u32 logic_port : Numbers(1, vstk::kLeafLogicPortCount)) {
    ack->Ctrl.OutPort = logic_port;
    if (const STK_ERRCODE rc = STK_SendPacket(ack.get(), ack.size()); rc != kOk) {
      log::Debug("[ERR][PRO]   : Leaf failed to send synmod ACK message. RetCode: 0x%x, PortId: %d.\r\n", rc,
                 logic_port);
    }
  }
  return ack.Free() == kOk ? kOk : kProReleaseFailed;
}

void VSTK_RMPRO_DumpBaseCfg2Console() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) return;
  const Mac& mac = self->MAC;
  STK_OutPut2Console("\r\n");
  STK_OutPut2Console("Initializing Leaf............................................. DONE\r\n");
  STK_OutPut2Console("Default MAC .................................................. %02x-%02x-%02x-%02x-%02x-%02x\r\n",
                     mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

void VSTK_RMPRO_DumpLeafMemberID2Console() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr) return;
  const log::Text line("Member ID .................................................... %lu\r\n", self->Slot);
  STK_OutPut2Console("%s", line.c_str());
}

}  // namespace swarm
