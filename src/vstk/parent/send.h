#pragma once

#include "base/fabric_limits.h"
#include "base/packet.h"
#include "base/ranges.h"
#include "lcm/packets.h"

namespace swarm::parent {

// Each of these addresses a built packet and sends it. The packet may be sent again.
using lcm::SendOnMemberPort;
using lcm::SendOnStackPort;

// `fabric_port` counts from 1.
template <typename Packet>
STK_ERRCODE SendOnFabricPort(Packet& packet, u32 fabric_port) {
  packet.Ctrl.SendMode = STK_SEND_MODE_FABRIC_PORT;
  packet.Ctrl.OutPort = fabric_port;
  return lcm::Send(packet.Head);
}

template <typename Packet>
STK_ERRCODE SendToSlot(Packet& packet, u32 slot) {
  packet.Ctrl.SendMode = STK_SEND_MODE_DEST_SLOT;
  packet.Ctrl.DestSlot = slot;
  return lcm::Send(packet.Head);
}

// The first word of the control block in most packets between parents.
inline constexpr u32 kParentPacketFlag = 3;

constexpr Numbers FabricPortIds() { return {1, vstk::kFabricPortCount}; }

}  // namespace swarm::parent
