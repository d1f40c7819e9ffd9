/*
 * Builds and sends the detect packets by which this member makes itself known on its stack cables.
 * Each sender starts from a packet with the member-wide fields and adds the port's own: one makes
 * a round of the member ports, one serves a single port from the member table, and one tells the
 * far end of a given panel port that the link is invalid. They draw on the shared local info, and
 * the first two count successful sends in the member port's record. The round may announce a
 * substitute device type, chosen by the peer's version.
 */
#include "adp/board/box_answers.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/conflict.h"
#include "cfg/ports/port_options.h"
#include "lcm/board/sip_state.h"
#include "lcm/byte_order.h"
#include "lcm/link/detect.h"
#include "lcm/link/detect_packet.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "lcm/port/card_table.h"
#include "platform/host.h"
#include "pro/election/lost_merge.h"
#include "pub/board/compatibility.h"
#include "pub/board/device_type.h"

namespace swarm {

using namespace lcm;

namespace {

// A service type that names no packaged model, with or without its variant bit.
constexpr u32 kPlainServiceType = 0x13000011;
constexpr u32 kServiceVariantBit = 0x00100000;

constexpr u32 kK53Release = 0x2023;  // upper half of the stack version
constexpr u32 kReleaseShift = 16;

constexpr u32 kShutdownRepeats = 2;

// Both conditions must hold. A peer version of 0x20230105 shifted right by 16 gives 0x2023 and
// matches; a version of 0 does not.
bool KnowsUsAsK53(u32 device_type, u32 peer_version) {
  return device_type == kDeviceKM2456HI && peer_version >> kReleaseShift == kK53Release;
}

// What all of this member's detects have in common.
Owned<STK_LCM_DETECT_PKT_S> NewDetect(const STK_LCM_LOCAL_INFO_S& local) {
  auto detect = NewLinkPacket<STK_LCM_DETECT_PKT_S>(kLcmPktDetect);
  if (!detect) return detect;
  detect->Ctrl.SrcMac = local.SysMac;
  DetectBody& body = detect->Body;
  body.SysMac = local.SysMac;
  body.StackId = local.StackId;
  body.DomainId = local.DomainId;
  body.DevType = local.DevType;
  body.BoardType = AnnouncedBoardType();
  STK_GetForwardMode(&body.ForwardMode);
  body.Marker1 = kDetectMarker1;
  body.Marker2 = kDetectMarker2;
  u32 pack_flag = 0;
  STK_ADP_GetMpuPackBoardFlag(&pack_flag);
  body.PackBoardFlag = pack_flag;
  return detect;
}

void DescribePort(DetectBody& body, u32 stack_port, STK_PANEL_PORT port) {
  body.StackPortId = stack_port;
  body.PanelPort = port;
  u32 card_type = 0;
  if (Model().HasTypedCards()) STK_LCM_GetCardType(PanelPort(port).Card(), &card_type);
  body.CardType = card_type;
}

// The receiving end's trunk code joins or drops the cable by SendPortState, so this must run for
// each member port before its send.
void DescribeMember(STK_LCM_DETECT_PKT_S& detect, u32 stack_port, const STK_LCM_MEMPORT_S& member) {
  detect.Ctrl.SendPortState = member.ProState;
  detect.Ctrl.DownReason = member.DownReason;
  DescribePort(detect.Body, stack_port, member.PanelPort);
}

void LogFirstDetect(const DetectBody& body) {
  log::Debug(
      "[INFO][LCM]  : <<lcm-detect<< Port sends the first lcm-detect packet succeeded.\n(Port = (%u, %u, %x)\nSysMac = %02x:%02x:%02x:%02x:%02x:%02x\nStackId = %x\nNetChipId = %d\nStackPortId = %d\nPanelPort = %x\nDomainId = %d)\r\n",
      kLocalNet, body.StackPortId, body.PanelPort, body.SysMac, body.StackId, body.NetChipId, body.StackPortId,
      body.PanelPort, body.DomainId)
      .Startup();
  log::Key(
      ": LCM:Port sends the first lcm-detect packet. (port = (%u, %u, %x), stackid = %u, mac = %02x:%02x:%02x:%02x:%02x:%02x)\r\n\r\n",
      kLocalNet, body.StackPortId, body.PanelPort, body.StackId, body.SysMac);
}

}  // namespace

u32 lcm::AnnouncedBoardType() {
  u32 service_type = 0;
  // Clearing the variant bit lets one comparison cover both plain forms: 0x13100011 becomes
  // 0x13000011, so the ordinary board type is announced. A failed read of the service type ends
  // the same way.
  const bool packed = Model().CanBePacked() && KERN_GetBoardServiceType(&service_type) == kOk &&
                      (service_type & ~kServiceVariantBit) != kPlainServiceType;
  return packed ? service_type : STK_GetBoardTypeVar();
}

bool lcm::IsShutDown(u32 net, STK_PANEL_PORT port) {
  u8 shut_down = 0;
  STK_CFG_GetPortAttri(port, kPortAttrShutdown, &shut_down);
  return shut_down == 1 || STK_LCM_IsSipPortShutDown(net, port) == 1;
}

// Leaves send_type untouched when no substitute applies, so the caller must store the real type
// there first, as AnnouncedDeviceType does.
void STK_LCM_ParseK53DeviceTypeForSend(u32 device_type, u32 peer_version, u32* send_type) {
  if (send_type != nullptr && KnowsUsAsK53(device_type, peer_version)) *send_type = kDeviceVB274HI;
}

// The receiving counterpart of the substitution above: the hello check accepts the substitute type
// through it when the usual device type comparison fails.
u32 STK_LCM_IsPeerK53DeviceTypeForRcv(u32 device_type, u32 peer_version, u32 received_type) {
  return KnowsUsAsK53(device_type, peer_version) && received_type == kDeviceVB274HI;
}

u32 lcm::AnnouncedDeviceType(u32 device_type, u32 peer_version) {
  u32 announced = device_type;
  STK_LCM_ParseK53DeviceTypeForSend(device_type, peer_version, &announced);
  return announced;
}

STK_ERRCODE STK_LCM_SendDetect() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kLcmNullArgument;
  // A round that is silenced here reports success and leaves the send counters alone.
  if (!IsValidDomain(local->DomainId) || STK_GetCfgConflictFlag() == 1 || STK_GetCompeteFailFlag() == 1) return kOk;
  const auto detect = NewDetect(*local);
  if (!detect) return kLcmNoMemory;

  for (auto [number, port] : StackPorts(*local)) {
    if (port.MemberPortNum == 0) continue;
    // The packet is shared by all ports, so the domain is set again for each one. With domain 5, a
    // port held down for module compatibility sends 0, and the next port must get its 5 back.
    detect->Body.DomainId = port.ModCompatDown == 1 ? 0 : local->DomainId;
    for (STK_LCM_MEMPORT_S& member : Members(port, kMaxMemberPorts)) {
      DescribeMember(*detect, number, member);
      detect->Ctrl.NegState = member.NegState;
      detect->Body.Choose = member.LocalChoose;
      detect->Body.DevType = AnnouncedDeviceType(local->DevType, member.PeerVersion);
      // A chassis also needs carrier on the member port; other models send whatever the link state
      // is.
      if (IsShutDown(kLocalNet, member.PanelPort) || (Model().IsChassis() && member.LinkState != kPortUp)) continue;
      if (SendOnMemberPort(*detect, member.PanelPort) != kOk) continue;
      // The counter moves only after a successful send, so failed attempts before it do not use up
      // the first-packet log entry.
      if (member.DetectSndCnt++ == 0) LogFirstDetect(detect->Body);
    }
  }
  return kOk;
}

// Joining a trunk calls this so that the far end hears the new state at once, not at the next
// round. A port that is in no stack port's member table sends nothing and still gives kOk.
STK_ERRCODE STK_LCM_SendDetectByPort(STK_PANEL_PORT port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto detect = NewDetect(*local);
  if (!detect) return kLcmNoMemory;

  for (auto [number, record] : StackPorts(*local)) {
    if (record.MemberPortNum == 0) continue;
    for (STK_LCM_MEMPORT_S& member : Members(record, kMaxMemberPorts)) {
      if (!IsSamePort(member.PanelPort, port)) continue;
      log::Debug("[INFO][LCM]  : Reply pro-up detect packet. (Chip=%u, Stack port=%u, Panelport=0x%x)\r\n\r\n",
                 kLocalNet, number, member.PanelPort);
      DescribeMember(*detect, number, member);
      if (SendOnMemberPort(*detect, member.PanelPort) == kOk) ++member.DetectSndCnt;
      break;
    }
  }
  return kOk;
}

// Takes the stack port number from the caller and does not look the port up in the member table,
// nor does it touch a send counter.
STK_ERRCODE STK_LCM_PanelPortSendDetect(STK_PANEL_PORT port, u32 stack_port, u32 farewell) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto detect = NewDetect(*local);
  if (!detect) return kLcmNoMemory;

  DetectBody& body = detect->Body;
  DescribePort(body, stack_port, port);
  detect->Ctrl.DownReason = kLinkInvalid;
  detect->Ctrl.InvalidMark = farewell == kPortRemoved ? 1 : 0;
  STK_LCM_DetectHostToNet(&body);
  const STK_ERRCODE rc = SendOnMemberPort(*detect, port);
  if (rc == kOk) {
    log::Debug(
        "[INFO][LCM]  : >>Singel lcm-detect>>Port sends the first lcm-detect packet succeeded.\n(port = (%u, %u, %x)\nSysMac = %02x:%02x:%02x:%02x:%02x:%02x\nStackId = %x\nNetChipId = %d\nStackPortId =  %d\nPanelPort = %x\n)\r\n",
        local->StackId, stack_port, port, body.SysMac, body.StackId, body.NetChipId, body.StackPortId, body.PanelPort);
  }
  // A removed port gets this one detect with InvalidMark set; for other reasons the packet is also
  // handed over for resending, even when the first send failed.
  if (farewell != kPortRemoved) KeepForResend(detect->Head, 0, kShutdownRepeats, 1);
  return rc;
}

}  // namespace swarm
