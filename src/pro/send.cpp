#include "pro/send.h"

#include <cstring>

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/frame/send.h"
#include "adp/other_devices.h"
#include "base/model.h"
#include "lcm/link/upgrade_hold.h"
#include "lcm/queries.h"
#include "pro/converters.h"
#include "pro/election/spdu.h"
#include "pro/member/info_report.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/fabric/run_state.h"
#include "upg/exchange/exchange.h"
#include "upg/state.h"

namespace swarm {
namespace {

constexpr u32 kControlVlan = 100;
constexpr u32 kReleaseK17 = 0x1050;
constexpr u32 kSecondNet = 1;

bool IsPortUp(u32 net, u32 port) {
  u32 state = 0;
  return STK_LCM_GetStackportProState(net, static_cast<u8>(port), &state) == kOk && state == pro::kPortProtocolUp;
}

bool PeerRunsRelease(u32 own_type, u32 port, u32 release) {
  if (STK_GetDeviceTypeVar() != own_type || vstk::SwitchMode() != STK_RUNNING_STATE_TYPE_SWITCH) return false;
  u32 version = 0;
  return STK_LCM_GetPeerVersionByLogPort(static_cast<u8>(port), &version) == kOk && pro::ReleaseOf(version) == release;
}

bool IsCfgPacket(u32 type) {
  return type == kProPktCfgRequest || type == kProPktCfgFromMaster || type == kProPktCfgConflict ||
         type == kProPktCfgConflictAck;
}

// What the old master sends its side, an old standby never sends back to it: one of its side's may send it out.
bool IsOldMastersOwnTowardIt(u32 port, u32 type) {
  if (!upg::IsUpgrading() || !upg::IsOldStandby()) return false;
  return upg::IsExchangePacket(type) && !upg::IsForOldMaster(type) && lcm::StackPortLeadsToOldMaster(port);
}

bool MayLeaveOn(u32 port, u32 type) {
  const upg::Apart apart = upg::KeepsApart();
  if (STK_IsBoardMaster() != 1 || apart == upg::Apart::kFromEveryPort) return true;
  if (IsOldMastersOwnTowardIt(port, type)) return false;
  if (apart == upg::Apart::kFromOldMaster) {
    if (lcm::StackPortLeadsToOldMaster(port)) return upg::IsForOldMaster(type);
    if (upg::IsExchangePacket(type)) return true;
  }
  if (type == kProPktInfoChange || type == kProPktOpenAllPortAck || type == kProPktCfgConflict) return true;
  return IsPortUp(lcm::kLocalNet, port);
}

void Transmit(BarePacket& packet) {
  if (IsCfgPacket(packet.Head.Type) && STK_PRO_IsK17PeerVersionFor3955(&packet.Ctrl) == 1) {
    STK_PRO_CfgRequestNetToHost(&packet.Ctrl);
  }
  STK_SendPacket(&packet, packet.Head.Total());
}

be32* DeviceTypeField(BarePacket& packet) {
  if (packet.Head.Type == kProPktSpdu) return &ViewPacket<STK_PRO_SPDU_S>(&packet.Ctrl)->DevType;
  if (packet.Head.Type == kProPktInfo) return &ViewPacket<STK_PRO_STK_INFO_PKT_S>(&packet.Ctrl)->DevType;
  return nullptr;
}

// One older release knows this model by the number before its own.
void RepeatForOldRelease(BarePacket& packet) {
  be32* device_type = DeviceTypeField(packet);
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (device_type == nullptr || local == nullptr || STK_PRO_IsK53PeerVersionFor2456HI(&packet.Ctrl) != 1) return;
  const be32 current = std::exchange(*device_type, local->DevType - 1);
  STK_SendPacket(&packet, packet.Head.Total());
  *device_type = current;
}

STK_ERRCODE CopyForRelay(const STK_CTRL_WORD_S* ctrl, u32 type, u32 body_length, Owned<BarePacket>& copy) {
  if (ctrl == nullptr) return kProNullArgument;
  if (pro::IsTooLong(body_length) || body_length < sizeof(STK_CTRL_WORD_S)) return kFailed;
  copy = NewPacket<BarePacket>(kModulePro, STK_PKT_MODULE_PRO, type, body_length + sizeof(STK_PKT_HEAD_S));
  if (!copy) return kProNoMemory;
  std::memcpy(static_cast<void*>(&copy->Ctrl), ctrl, body_length);
  return kOk;
}

bool RelayOn(Owned<BarePacket>& copy, u32 net, u32 port) {
  copy->Ctrl.OutPort = port;
  copy->Ctrl.NetId = net;
  return !IsPortUp(net, port) || STK_SendPacket(copy.get(), copy.size()) == kOk;
}

}  // namespace

void STK_PRO_FillPacketHead(STK_CTRL_WORD_S* ctrl) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (ctrl == nullptr || local == nullptr) return;
  ctrl->SendMode = STK_SEND_MODE_STACK_PORT;
  ctrl->Tag = kStackTag;
  ctrl->Vlan = static_cast<u16>(STK_GetStackVlan());
  ctrl->SrcMac = local->Mac;
}

u32 STK_GetStackVlan() { return kControlVlan; }

STK_ERRCODE STK_PRO_SendMsg(void* packet) {
  if (packet == nullptr) return kProNullArgument;
  BarePacket& start = *static_cast<BarePacket*>(packet);
  if (start.Ctrl.OutPort == pro::kBothStackPorts) {
    STK_PRO_BroadcastSendMsg(packet);
    return kOk;
  }
  start.Ctrl.NetId = lcm::kLocalNet;
  Transmit(start);
  return kOk;
}

STK_ERRCODE STK_PRO_BroadcastSendMsg(void* packet) {
  if (packet == nullptr) return kProNullArgument;
  BarePacket& start = *static_cast<BarePacket*>(packet);
  if (start.Ctrl.OutPort != pro::kBothStackPorts) return kFailed;
  for (u32 port : StackPortIds()) pro::BroadcastOn(start, port);
  return kOk;
}

bool pro::BroadcastOn(BarePacket& packet, u32 port) {
  packet.Ctrl.OutPort = port;
  packet.Ctrl.NetId = lcm::kLocalNet;
  if (!MayLeaveOn(port, packet.Head.Type)) return false;
  Transmit(packet);
  STK_UPG_ResendUpgradeMsg(&packet);
  RepeatForOldRelease(packet);
  return true;
}

STK_ERRCODE STK_PRO_ForwardPacket(const STK_CTRL_WORD_S* ctrl, u32 type, u32 body_length) {
  Owned<BarePacket> copy;
  if (const STK_ERRCODE rc = CopyForRelay(ctrl, type, body_length, copy); rc != kOk) return rc;
  bool sent = RelayOn(copy, ctrl->RecvNet, OtherStackPort(ctrl->RecvStackPort));
  if (Model(pro::QueryOrZero(STK_GetSelfDeviceType)).IsChassis() && ctrl->RecvNet == lcm::kLocalNet) {
    for (u32 port : StackPortIds()) sent = RelayOn(copy, kSecondNet, port) && sent;
  }
  return copy.Free() == kOk && sent ? kOk : kFailed;
}

STK_ERRCODE pro::PassOnExchange(const STK_CTRL_WORD_S* ctrl, u32 type, u32 body_length) {
  Owned<BarePacket> copy;
  if (const STK_ERRCODE rc = CopyForRelay(ctrl, type, body_length, copy); rc != kOk) return rc;
  const u32 port = OtherStackPort(ctrl->RecvStackPort);
  // What the old master sent goes through the old standby side, never back to it.
  const bool back_to_sender = upg::IsOldMasterMac(ctrl->SrcMac) && lcm::StackPortLeadsToOldMaster(port);
  copy->Ctrl.OutPort = port;
  copy->Ctrl.NetId = lcm::kLocalNet;
  if (!back_to_sender && MayLeaveOn(port, type)) STK_SendPacket(copy.get(), copy.size());
  return copy.Free();
}

STK_ERRCODE STK_PRO_ForwardPacketInChassis(const STK_CTRL_WORD_S* ctrl, u32 type, u32 body_length) {
  Owned<BarePacket> copy;
  if (const STK_ERRCODE rc = CopyForRelay(ctrl, type, body_length, copy); rc != kOk) return rc;
  u32 own_slot = 0;
  if (STK_GetBoardSlotID(&own_slot) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get board slot ID.");
    return kFailed;
  }
  u32 peer_slot = 0;
  if (STK_GetPeerBoardSlotID(&peer_slot) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get peer board slot ID.");
    return kFailed;
  }
  STK_PRO_FillPacketHead(&copy->Ctrl);
  pro::AddressToPeerBoard(copy->Ctrl, peer_slot);
  pro::UseInteriorMacs(copy->Ctrl, own_slot, peer_slot);
  if (STK_SendPacket(copy.get(), copy.size()) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to send packet.");
  } else {
    log::Debug("[INFO][PRO]  : STK_PRO_ForwardPacketInChassis success.\r\n");
  }
  return copy.Free() == kOk ? kOk : kFailed;
}

u32 STK_PRO_IsK17PeerVersionFor3955(const STK_CTRL_WORD_S* ctrl) {
  return ctrl != nullptr && PeerRunsRelease(kDeviceZI3955DO, ctrl->RecvStackPort, kReleaseK17);
}

u32 STK_PRO_IsK53PeerVersionFor2456HI(const STK_CTRL_WORD_S* ctrl) {
  return ctrl != nullptr && PeerRunsRelease(kDeviceKM2456HI, ctrl->OutPort, pro::kReleaseK53);
}

namespace pro {

bool IsTooLong(u32 length) {
  constexpr u32 kMaxLength = 6144;
  if (length <= kMaxLength) return false;
  log::Debug("[ERR]        : Invalid length of information message .(Length=%u, MaxMsgLen=%u)\r\n", length, kMaxLength);
  return true;
}

void AddressTo(STK_CTRL_WORD_S& ctrl, u32 member, const Mac& mac) {
  ctrl.OutPort = kBothStackPorts;
  ctrl.DestMember = member;
  ctrl.DestMac = mac;
}

void AddressToAll(STK_CTRL_WORD_S& ctrl) { AddressTo(ctrl, kAllMembers, Mac::Broadcast()); }

void AddressToMaster(STK_CTRL_WORD_S& ctrl) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global != nullptr) AddressTo(ctrl, global->ActiveMasterStackId, global->ActiveMasterMac);
}

void AddressToPeerBoard(STK_CTRL_WORD_S& ctrl, u32 peer_slot) {
  ctrl.Flag = kInChassisFlag;
  ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  ctrl.DestSlot = peer_slot;
}

void UseInteriorMacs(STK_CTRL_WORD_S& ctrl, u32 own_slot, u32 peer_slot) {
  constexpr u32 kDestinationKind = 26;
  constexpr u32 kSourceKind = 27;
  STK_GetInteriorMac(own_slot, kSourceKind, Mac::kSize, &ctrl.SrcMac);
  STK_GetInteriorMac(peer_slot, kDestinationKind, Mac::kSize, &ctrl.DestMac);
}

bool IsForMe(const STK_CTRL_WORD_S& ctrl) {
  const STK_PRO_SWITCH_INFO_S* local = LocalRecord();
  return local != nullptr && ctrl.DestMac == local->Mac;
}

bool IsFromMe(const STK_CTRL_WORD_S& ctrl) {
  const STK_PRO_SWITCH_INFO_S* local = LocalRecord();
  return local != nullptr && ctrl.SrcMac == local->Mac;
}

}  // namespace pro

}  // namespace swarm
