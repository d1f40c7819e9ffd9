#include "lcm/link/upgrade_hold.h"

#include "base/packet.h"
#include "base/stack_limits.h"
#include "lcm/link/detect.h"
#include "lcm/local_info.h"
#include "lcm/stack_port.h"
#include "pub/stack/link_packet_types.h"
#include "upg/state.h"

namespace swarm {
namespace lcm {
namespace {

bool IsUp(const STK_LCM_MEMPORT_S& member) { return member.LinkState == kPortUp; }

// The longest that a peer which takes a link keeps its end down while it brings the link up, in its own detects: it
// counts as many of this end's as it holds back and needs, and they come at the pace of its own. Its end shown down
// for longer, while this end has the link up, is a link that it refuses.
constexpr u32 kDetectsWhileTheFarEndComesUp = kDetectsHeldInUpgrade + kDetectsToComeUp;

bool IsRefusedByFarEnd(const STK_LCM_MEMPORT_S& member) {
  return member.ProState == kPortUp && member.HeardMAC == member.PeerMAC &&
         member.PeerDownDetects > kDetectsWhileTheFarEndComesUp;
}

}  // namespace

bool LeadsToOldMaster(const STK_LCM_STACKPORT_S& port) {
  for (const STK_LCM_MEMPORT_S& member : Members(port)) {
    if (IsUp(member) && upg::IsOldMasterMac(member.PeerMAC)) return true;
  }
  return false;
}

bool StackPortLeadsToOldMaster(u32 stack_port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  return local != nullptr && IsStackPortId(stack_port) && LeadsToOldMaster(local->Port(stack_port));
}

bool HasLinkToOldMaster() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return false;
  for (auto [number, port] : StackPorts(*local)) {
    if (LeadsToOldMaster(port)) return true;
  }
  return false;
}

upg::LinkToOldMaster ReadLinkToOldMaster() {
  using upg::LinkToOldMaster;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return LinkToOldMaster::kNone;
  LinkToOldMaster link = LinkToOldMaster::kNone;
  for (auto [number, port] : StackPorts(*local)) {
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      if (!IsUp(member) || !upg::IsOldMasterMac(member.PeerMAC)) continue;
      // A link that this end has not taken up, or dropped, may only be losing frames for a while, and one that the old
      // master is still bringing up will carry its answer in a moment.
      if (!IsRefusedByFarEnd(member)) return LinkToOldMaster::kOpen;
      link = LinkToOldMaster::kRefused;
    }
  }
  return link;
}

bool LeadsPastOtherPort(u32 stack_port) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || !IsStackPortId(stack_port)) return false;
  const STK_LCM_STACKPORT_S& other = local->Port(OtherStackPort(stack_port));
  const auto reached_by_other = [&other](const Mac& peer) {
    for (const STK_LCM_MEMPORT_S& member : Members(other)) {
      if (IsUp(member) && member.PeerMAC == peer) return true;
    }
    return false;
  };
  // A neighbour not learnt yet is not counted: a member whose two ports lead to one peer sends it one answer.
  for (const STK_LCM_MEMPORT_S& member : Members(local->Port(stack_port))) {
    const Mac& peer = member.PeerMAC;
    if (IsUp(member) && !peer.IsZero() && !peer.IsBroadcast() && !reached_by_other(peer)) return true;
  }
  return false;
}

bool IsHeldFromOldMaster(const STK_PKT_HEAD_S& head) {
  // The fabric's packets between the parents go on as before: only this stack's own link packets are held.
  if (head.Module != STK_PKT_MODULE_LCM || head.Type == kLcmPktDetect) return false;
  if (upg::KeepsApart() != upg::Apart::kFromOldMaster) return false;
  const STK_CTRL_WORD_S& ctrl = ViewPacket<BarePacket>(&head + 1)->Ctrl;
  if (ctrl.SendMode == STK_SEND_MODE_STACK_PORT) return StackPortLeadsToOldMaster(ctrl.OutPort);
  if (ctrl.SendMode != STK_SEND_MODE_PANEL_PORT) return false;
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return false;
  for (auto [number, port] : StackPorts(*local)) {
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      if (member.PanelPort == ctrl.OutPanelPort) return upg::IsOldMasterMac(member.PeerMAC);
    }
  }
  return false;
}

bool SeesOnlyOldMaster() {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return false;
  bool found = false;
  for (auto [number, port] : StackPorts(*local)) {
    for (const STK_LCM_MEMPORT_S& member : Members(port)) {
      if (!IsUp(member)) continue;
      if (!upg::IsOldMasterMac(member.HeardMAC)) return false;
      found = true;
    }
  }
  return found;
}

}  // namespace lcm
}  // namespace swarm
