#include "adp/frame/ping.h"

#include <cstring>

#include "adp/chip/module_ids.h"
#include "adp/chip/vlans.h"
#include "adp/frame/descriptor.h"
#include "adp/frame/out_port.h"
#include "adp/port/manager.h"
#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "pro/records.h"
#include "pub/fabric/packets/ping.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/front/link_front.h"
#include "vstk/leaf/lcm/port/tipc_port.h"
#include "vstk/parent/link/port/sending_port.h"

namespace swarm {
namespace {

// As far as the last field that is read here.
constexpr u32 kMinPingLength = offsetof(VSTK_PRLCM_PING_PKT_S, Body.PanelPort) + sizeof(be32);
constexpr u32 kParentChassis = 1;

// A selector of 0 accepts any port.
bool AcceptsStackPort(const VSTK_PRLCM_PING_BODY_S& ping, u32 out_port) {
  if (ping.StackPort == 0 || ping.StackPort == out_port) return true;
  log::Debug("[INFO]       : Ping StackPort(%d) is not equal to out StackPort(%d).\r\n", ping.StackPort, out_port);
  return false;
}

STK_ERRCODE FindFabricOutPort(const VSTK_PRLCM_PING_BODY_S& ping, STK_PANEL_PORT* port) {
  const STK_ERRCODE rc = vstk::SwitchMode() == STK_RUNNING_STATE_TYPE_SWITCH
                             ? VSTK_LCM_GetPortByDestSlot(ping.DestId, port)
                             : VSTK_LCM_GetPanelPortBySlotForTipc(kParentChassis, ping.DestId, port);
  if (rc != kOk && rc != adp::kViaStackPort) return rc;

  u8 logic_port = 0;
  VTK_PRLCM_GetLogPortByDestSlot(ping.DestId, &logic_port);
  if (ping.FabricPort != 0 && vstk::LogicPortOf(ping.FabricPort) != logic_port) {
    log::Debug("[INFO]       : Ping FabricPort(%d) is not equal to out FabricPort(%d).\r\n",
               vstk::LogicPortOf(ping.FabricPort), logic_port);
    return kFailed;
  }
  return AcceptsStackPort(ping, logic_port) ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE STK_GetUnicastOutPanelPort(const void* payload, STK_PANEL_PORT* port) {
  if (payload == nullptr || port == nullptr) return kAdpNullArgument;
  const auto& ping = *static_cast<const VSTK_PRLCM_PING_BODY_S*>(payload);

  u8 stack_port = 0;
  if (STK_GetStackportByDestSlot(ping.DestId, &stack_port) == kOk && !AcceptsStackPort(ping, stack_port)) {
    return kFailed;
  }
  STK_ERRCODE rc = STK_GetPortBaseDestStackID(ping.DestId, port);
  if (rc == adp::kPortNotFound) rc = FindFabricOutPort(ping, port);
  if (rc != kOk) return rc;

  log::Debug("[INFO]       : Unicast get source PanelPort is 0x%x.\r\n", *port);
  if (ping.PanelPort == 0 || adp::SameOnBoard(ping.PanelPort, *port)) return kOk;
  log::Debug("[INFO]       : Ping PanelPort(0x%x) is not equal to out PanelPort(0x%x).\r\n", ping.PanelPort, *port);
  return kFailed;
}

STK_ERRCODE STK_SendUnicastPacket(const void* packet, u32 length) {
  if (packet == nullptr) {
    log::Debug("[ERR]        : Input data is NULL.\r\n");
    return adp::kNullData;
  }
  if (length < kMinPingLength || length > adp::kMaxPacketLength) {
    log::Debug("[ERR]        : Length(%u) is invalid.\r\n", length);
    return adp::kBadFrame;
  }
  const auto frame = New<u8>(kModuleOther, sizeof(STK_MAC_HEAD_S) + length);
  if (!frame) {
    log::Debug("[ERR]        : Failed to malloc memory.\r\n");
    return adp::kNoFrameBuffer;
  }

  const VSTK_PRLCM_PING_BODY_S& ping = static_cast<const VSTK_PRLCM_PING_PKT_S*>(packet)->Body;
  const STK_MAC_HEAD_S head{ping.DestMac, ping.SrcMac, adp::kVlanTpid, adp::kDefaultVlan, kStackTag, kStackTag};
  log::Debug(
      "[INFO]       : Unicast source mac is 0x%02x:%02x:%02x:%02x:%02x:%02x,  unicast destination mac is "
      "0x%02x:%02x:%02x:%02x:%02x:%02x\r\n",
      head.SrcMac, head.DestMac);

  STK_PANEL_PORT port = kInvalidPort;
  if (const STK_ERRCODE rc = STK_GetUnicastOutPanelPort(&ping, &port); rc != kOk) return rc;
  u32 link = 0;
  if (STK_CPM_GetPortLinkState(port, &link) != kOk) return kFailed;
  if (link != adp::kLinkIsUp) return adp::kOutPortDown;

  std::memcpy(frame.get(), &head, sizeof(head));
  std::memcpy(frame.get() + sizeof(head), packet, length);
  return STK_ADP_SendPingPacket(ping.SrcId, ping.DestId, port, frame.size(), frame.get());
}

STK_ERRCODE STK_ADP_SendPingPacket(u32 source_slot, u32 dest_slot, STK_PANEL_PORT port, u32 length, const u8* frame) {
  const u32 dest_type = STK_PRO_GetDevType(dest_slot);
  if (dest_type >= kDeviceUnknown) {
    log::Debug("[ERR]        : Device type invalid, enDeviceType: %lu\r\n\r\n", dest_type);
  }
  const adp::SlotModIds destination = adp::ModIdsOf(dest_slot);
  if (!destination) return kFailed;
  const adp::SlotModIds source = adp::ModIdsOf(source_slot);
  if (!source) {
    log::Debug("[ERR]        : failed to get source mod, frame: %u, Errcode: 0x%x\r\n", source_slot, source.Result);
    return kFailed;
  }
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) {
    log::Debug("[ERR]        : Failed to get dest mod, uiPanelPort: %lx\r\n\r\n", port);
    return chip.Result;
  }
  if (chip.Unit >= adp::kMaxModIdsPerSlot) {
    log::Debug("[ERR]        : Netid(%d) is invalid.\r\n", chip.Unit);
    return kFailed;
  }

  platform::TxDescriptor descriptor = adp::OutOfPort(platform::kTxToModule, chip);
  descriptor.SourceMod = source.Ids[chip.Unit];
  descriptor.DestMod = destination.Ids[0];
  descriptor.DestPort = adp::CpuPortOf(dest_type);
  STK_ERRCODE answer = adp::Transmit(descriptor, length, frame);
  log::Debug("[INFO]       : FE send unicast ping packet, RetCode: %u\r\n", answer);
  if (destination.Count != adp::kMaxChips) return answer;

  descriptor.DestMod = destination.Ids[1];
  answer = adp::Transmit(descriptor, length, frame);
  log::Debug("[INFO]       : FE send unicast ping packet(double chip, mod is %d and %d), RetCode: %u\r\n",
             destination.Ids[0], destination.Ids[1], answer);
  return answer;
}

}  // namespace swarm
