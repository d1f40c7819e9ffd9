#pragma once

#include "base/packet.h"
#include "pro/packet_types.h"
#include "pub/fabric/enable_mode.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/parent/send.h"

namespace swarm::parent {

// A zeroed fabric protocol packet with its head filled, freed by scope. Test it before use.
template <typename Packet>
Owned<Packet> NewProtocolPacket(u32 type, u32 size = sizeof(Packet)) {
  return NewPacket<Packet>(kModulePro, STK_PKT_MODULE_VSTK_PRO, type, size);
}

// The same with the fabric's defaults in its control block.
template <typename Packet>
Owned<Packet> NewFilledPacket(u32 type) {
  Owned<Packet> packet = NewProtocolPacket<Packet>(type);
  if (packet) VSTK_PRO_FillPacketHead(&packet->Ctrl);
  return packet;
}

// Frees a packet that has been sent, for a sender whose result is that of the release.
template <typename Packet>
STK_ERRCODE Finish(Owned<Packet>& packet) {
  return packet.Free() == kOk ? kOk : kFailed;
}

// What the relays take as the body length of a packet.
template <typename Packet>
inline constexpr u32 kBodyLength = sizeof(Packet) - sizeof(STK_PKT_HEAD_S);

inline bool IsParentMode() { return VSTK_PRO_GetAndRerutnVStkEnableMode() == VSTK_ENABLE_MODE_PARENT; }

}  // namespace swarm::parent
