#pragma once

#include "base/packet.h"
#include "base/types.h"
#include "pro/records.h"

namespace swarm {

// Gives a control block the defaults of the leaf protocol. Unlike the common layer's filler it leaves the flag alone.
STK_API void VSTK_RMPRO_FillPacketHead(STK_CTRL_WORD_S* ctrl);

namespace leaf {

inline constexpr u32 kNoOutPort = 0xFFFFFFFF;
// The control block's flag in the acknowledgements of split notices and module-ID arrangements.
inline constexpr u32 kAckCtrlFlag = 3;

// A zeroed packet for the parents' protocol, with those defaults.
template <typename Packet>
Owned<Packet> NewProPacket(u32 type, u32 module = STK_PKT_MODULE_VSTK_PRO) {
  Owned<Packet> packet = NewPacket<Packet>(kModulePro, module, type);
  if (packet) VSTK_RMPRO_FillPacketHead(&packet->Ctrl);
  return packet;
}

// Leaves the send mode as it is.
inline void AddressToMaster(STK_CTRL_WORD_S& ctrl, const STK_PRO_GLOBAL_INFO_S& system) {
  ctrl.OutPort = kNoOutPort;
  ctrl.DestSlot = system.ActiveMasterStackId;
  ctrl.DestMac = system.ActiveMasterMac;
}

}  // namespace leaf

}  // namespace swarm
