#pragma once

#include "base/codes.h"
#include "base/log.h"
#include "base/packet.h"
#include "pro/packet_types.h"

namespace swarm {

// Send mode, source MAC, VLAN and tag.
STK_API void STK_PRO_FillPacketHead(STK_CTRL_WORD_S* ctrl);
STK_API u32 STK_GetStackVlan();

// These take a whole packet, from its head. What the chip reports is not passed on: the timers recover a lost packet.
STK_API STK_ERRCODE STK_PRO_SendMsg(void* packet);
STK_API STK_ERRCODE STK_PRO_BroadcastSendMsg(void* packet);

// Sends a copy of a received packet out of the other stack port. body_length counts from the control block.
STK_API STK_ERRCODE STK_PRO_ForwardPacket(const STK_CTRL_WORD_S* ctrl, u32 type, u32 body_length);
// The same, to the second main board.
STK_API STK_ERRCODE STK_PRO_ForwardPacketInChassis(const STK_CTRL_WORD_S* ctrl, u32 type, u32 body_length);

// Whether the peer runs an older release that needs special care: on the port of arrival, and on the out port.
STK_API u32 STK_PRO_IsK17PeerVersionFor3955(const STK_CTRL_WORD_S* ctrl);
STK_API u32 STK_PRO_IsK53PeerVersionFor2456HI(const STK_CTRL_WORD_S* ctrl);

namespace pro {

inline constexpr u32 kBothStackPorts = 0xFFFFFFFF;
inline constexpr u32 kAllMembers = 0xFFFFFFFF;
inline constexpr u32 kInChassisFlag = 1;  // Ctrl.Flag of a packet between the two main boards
inline constexpr u32 kPortProtocolUp = 1;
inline constexpr u32 kReleaseK53 = 0x2023;

constexpr u32 ReleaseOf(u32 stack_version) { return stack_version >> 16; }

template <typename Packet>
inline constexpr u32 kBodyLength = sizeof(Packet) - sizeof(STK_PKT_HEAD_S);

// A zeroed protocol packet with its head and control block filled, not yet addressed.
template <typename Packet>
Owned<Packet> NewProPacket(u32 type, u32 size = sizeof(Packet)) {
  Owned<Packet> packet = NewPacket<Packet>(kModulePro, STK_PKT_MODULE_PRO, type, size);
  if (packet) STK_PRO_FillPacketHead(&packet->Ctrl);
  return packet;
}

// These three send the packet out of both stack ports.
void AddressTo(STK_CTRL_WORD_S& ctrl, u32 member, const Mac& mac);
void AddressToAll(STK_CTRL_WORD_S& ctrl);
void AddressToMaster(STK_CTRL_WORD_S& ctrl);

// These two are for a packet to the second main board.
void AddressToPeerBoard(STK_CTRL_WORD_S& ctrl, u32 peer_slot);
void UseInteriorMacs(STK_CTRL_WORD_S& ctrl, u32 own_slot, u32 peer_slot);

// Whether the packet names, or came from, this switch's MAC. False before the records exist.
bool IsForMe(const STK_CTRL_WORD_S& ctrl);
bool IsFromMe(const STK_CTRL_WORD_S& ctrl);

// Sends with STK_PRO_SendMsg and frees: kOk, kProSendFailed, or kFailed when the memory cannot be freed.
template <typename Packet>
STK_ERRCODE Send(Owned<Packet>& packet) {
  if (STK_PRO_SendMsg(packet.get()) != kOk) return kProSendFailed;
  return packet.Free() == kOk ? kOk : kFailed;
}

// True, after a log line, for more bytes than a receive buffer holds.
bool IsTooLong(u32 length);

// What the broadcast does on one stack port: sends the packet there, and records an upgrade request for its resend
// there, when the port takes it now. False when it does not.
bool BroadcastOn(BarePacket& packet, u32 port);

// Passes a received packet of the two halves of an upgrade on out of the other stack port, once, as it came: through
// an old standby side that the old master does not relay for.
STK_ERRCODE PassOnExchange(const STK_CTRL_WORD_S* ctrl, u32 type, u32 body_length);

// Passes a received packet on to the next member.
template <typename Packet>
STK_ERRCODE Relay(const Packet& packet, u32 type) {
  return STK_PRO_ForwardPacket(&packet.Ctrl, type, kBodyLength<Packet>);
}

// True, after the protocol's length line, for a packet that must be dropped.
inline bool IsShortPacket(u32 length, u32 full_length, const char* name) {
  return log::IsShort(length, full_length, name, log::kErrFcm, log::LineEnd{" \r\n\r\n"});
}

template <typename Packet>
bool IsShortPacket(u32 length, const char* name) {
  return IsShortPacket(length, kFullLength<Packet>, name);
}

}  // namespace pro

}  // namespace swarm
