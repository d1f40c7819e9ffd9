#pragma once

#include "base/packet.h"
#include "base/types.h"
#include "pub/crc32.h"
#include "vstk/common/packets/detect.h"
#include "vstk/common/packets/link_packet_type.h"
#include "vstk/leaf/lcm/member_port.h"

namespace swarm {

namespace leaf {

// A zeroed packet for a parent's link manager, to leave by the panel port that its control block will name.
template <typename Packet>
Owned<Packet> NewLinkPacket(u32 type) {
  Owned<Packet> packet = NewPacket<Packet>(kModuleVstkLcm, STK_PKT_MODULE_VSTK_LCM, type);
  if (packet) packet->Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  return packet;
}

// Makes the member the packet's out port and tells the parent its state.
inline void SetOutMember(STK_CTRL_WORD_S& ctrl, const Member& member) {
  ctrl.OutPanelPort = member.PanelPort;
  ctrl.SendPortState = member.ProState;
  ctrl.DownReason = member.DownReason;
}

inline u32 DetectCrc(const VSTK_DETECT_BODY_S& body) { return STK_CalculateCrc32(&body, sizeof(body)); }

}  // namespace leaf

}  // namespace swarm
