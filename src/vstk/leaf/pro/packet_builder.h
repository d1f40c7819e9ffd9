#pragma once

#include "adp/frame/send.h"
#include "base/log.h"
#include "base/packet.h"
#include "base/types.h"
#include "pro/records.h"
#include "vstk/leaf/lcm/walks.h"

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

// The result of a sender whose work is done: it fails only when its buffer cannot be freed.
template <typename Packet>
STK_ERRCODE Finish(Owned<Packet>& packet) {
  return packet.Free() == kOk ? kOk : kFailed;
}

// Sends one copy by the port that leads to the master.
template <typename Packet>
STK_ERRCODE SendToMaster(Owned<Packet>& packet, const STK_PRO_GLOBAL_INFO_S& system) {
  packet->Ctrl.SendMode = STK_SEND_MODE_DEST_SLOT;
  AddressToMaster(packet->Ctrl, system);
  return STK_SendPacket(packet.get(), sizeof(Packet)) == kOk ? Finish(packet) : kProSendFailed;
}

// Sends a copy on each logic port in use. `sent_line` is logged with the port of each copy that left.
template <typename Packet>
STK_ERRCODE SendToEachParent(Owned<Packet>& packet, log::Format<u32> sent_line) {
  for (u32 logic_port : LogicPortIds()) {
    packet->Ctrl.OutPort = logic_port;
    if (STK_SendPacket(packet.get(), sizeof(Packet)) == kOk) log::Debug<u32>(sent_line, logic_port);
  }
  return Finish(packet);
}

}  // namespace leaf

}  // namespace swarm
