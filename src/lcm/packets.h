#pragma once

#include "base/packet.h"
#include "base/panel_port.h"
#include "pub/stack/link_packet_types.h"

namespace swarm {

// Building, sending and reading the link manager's packets.

namespace lcm {

// A zeroed packet with its head filled, freed by scope. Test it before use.
template <typename Packet>
Owned<Packet> NewLinkPacket(STK_LCM_PKT_TYPE_E type, u32 size = sizeof(Packet)) {
  return NewPacket<Packet>(kModuleLcm, STK_PKT_MODULE_LCM, type, size);
}

// The packet that begins with `head`, as it is addressed; its length is taken from the head.
STK_ERRCODE Send(STK_PKT_HEAD_S& head);

template <typename Packet>
STK_ERRCODE SendOnStackPort(Packet& packet, u32 stack_port) {
  packet.Ctrl.SendMode = STK_SEND_MODE_STACK_PORT;
  packet.Ctrl.OutPort = stack_port;
  return Send(packet.Head);
}

template <typename Packet>
STK_ERRCODE SendOnMemberPort(Packet& packet, STK_PANEL_PORT port) {
  packet.Ctrl.SendMode = STK_SEND_MODE_PANEL_PORT;
  packet.Ctrl.OutPanelPort = port;
  return Send(packet.Head);
}

// Addresses a packet to the other main control board of the chassis.
void AddressToPeerBoard(STK_CTRL_WORD_S& ctrl, u32 peer_slot, const Mac& source);

// Has the resend list repeat the packet `times` times, on every `step`-th 500 ms pass, until `key` is deleted.
STK_ERRCODE KeepForResend(const STK_PKT_HEAD_S& head, u32 key, u32 times, u32 step);

// How the packets between the two boards are repeated, and the mode with which their acknowledgements delete them.
inline constexpr u32 kBoardResendTimes = 4;
inline constexpr u32 kBoardResendStep = 2;
inline constexpr u32 kDeleteOneResend = 0x6F;

// Where a packet came in, as the receive path noted it. Nothing here has been checked.
struct Arrival {
  u32 Net;
  u32 StackPort;
  STK_PANEL_PORT PanelPort;
};

inline Arrival ArrivalOf(const STK_CTRL_WORD_S& ctrl) {
  return {ctrl.RecvNet, static_cast<u8>(ctrl.RecvStackPort), ctrl.RecvPanelPort};
}

}  // namespace lcm

}  // namespace swarm
