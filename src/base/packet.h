#pragma once

#include "base/mac.h"
#include "base/memory.h"
#include "base/types.h"
#include "base/wire.h"

// What every stack packet and every message between threads begins with.
namespace swarm {

// The receiving module: it selects the queue and the thread that is woken.
enum STK_PKT_MODULE_E : u32 {
  STK_PKT_MODULE_PRO = 0,
  STK_PKT_MODULE_LCM = 1,
  STK_PKT_MODULE_VSTK_ADP = 4,
  STK_PKT_MODULE_VSTK_PRO = 5,
  STK_PKT_MODULE_VSTK_LCM = 6,
};

// How STK_SendPacket finds the out port.
enum STK_SEND_MODE : u32 {
  STK_SEND_MODE_PANEL_PORT = 1,   // OutPanelPort
  STK_SEND_MODE_STACK_PORT = 2,   // a member of stack port OutPort
  STK_SEND_MODE_PEER_BOARD = 3,   // the other main control board, in DestSlot
  STK_SEND_MODE_FABRIC_PORT = 4,  // a member of fabric port OutPort
  STK_SEND_MODE_DEST_SLOT = 5,    // the port toward DestSlot
};

struct STK_TLV_HEAD_S {
  be32 Type;
  be32 Length;  // of what follows this head
};

// Two type-length heads, one inside the other.
struct STK_PKT_HEAD_S {
  be32 Module;  // in a message between threads: the queue class, which is the System V message type
  be32 Length;  // total less 8
  be32 Type;
  be32 BodyLength;  // total less 16

  static constexpr STK_PKT_HEAD_S For(u32 module, u32 type, u32 total) {
    constexpr u32 kTlvSize = sizeof(STK_TLV_HEAD_S);
    return {module, total - kTlvSize, type, total - 2 * kTlvSize};
  }
  constexpr u32 Total() const { return Length + sizeof(STK_TLV_HEAD_S); }
};
static_assert(sizeof(STK_PKT_HEAD_S) == 16);

using STK_MSG_HEAD_S = STK_PKT_HEAD_S;

struct STK_CTRL_WORD_S {
  be32 Flag;
  be32 SendMode;
  be32 OutPort;  // logical port; STK_SendPacket reads only its low byte
  be32 OutPanelPort;
  be32 SendPortState;
  be32 DestMember;
  u8 Reserved1[4];
  be32 NetId;
  be32 DestSlot;
  u8 Reserved2[12];
  be32 MsgKey;    // pairs a packet in the resend list with its acknowledgement
  be32 TrapFlag;  // detect packets: a cell-fabric peer still traps the port's traffic
  u8 Reserved3[4];
  be32 RecvStackPort;  // this and the next two are filled on receipt
  be32 RecvPortState;
  be32 RecvPanelPort;
  u8 Reserved4[4];
  be32 RecvNet;     // cleared on receipt
  be32 DownReason;  // detect packets: of the sending member port
  u8 Reserved5[4];
  be32 MasterState;  // a delayed standby designation: the master's election state
  be32 InvalidMark;  // fabric detect packets: set when the sending port is in no fabric port
  u8 Reserved6[6];
  u8 NegState;  // detect packets: of the sending member port
  u8 Reserved7;
  Mac DestMac;
  Mac SrcMac;
  u8 Reserved8[2];
  be16 Vlan;
  be16 Tag;
  u8 Reserved9[2];
  be32 Version;
  be32 SerialNumber;
  be32 CrcMarker;
  be32 Crc;
  u8 Reserved10[8];
  be32 BodyLength;
  be16 BuildNumber;
  be16 EndMarker;
};
static_assert(sizeof(STK_CTRL_WORD_S) == 156);
static_assert(offsetof(STK_CTRL_WORD_S, MsgKey) == 0x30);
static_assert(offsetof(STK_CTRL_WORD_S, MasterState) == 0x58);
static_assert(offsetof(STK_CTRL_WORD_S, DestMac) == 0x68);
static_assert(offsetof(STK_CTRL_WORD_S, BodyLength) == 0x94);

inline constexpr u16 kStackTag = 0x5100;

// A packet without payload, and the beginning of every other.
struct BarePacket {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
};

// A zeroed packet or thread message with its `Head` filled, counted against the memory account `account`.
template <typename Packet>
Owned<Packet> NewPacket(STK_MODULE_E account, u32 module, u32 type, u32 size = sizeof(Packet)) {
  Owned<Packet> packet = New<Packet>(account, size);
  if (packet) packet->Head = STK_PKT_HEAD_S::For(module, type, size);
  return packet;
}

// Handlers are given what follows the head. This finds the packet or message around it, in a receive buffer that
// reads as zeros beyond what arrived. Of a received packet's head only Type and BodyLength were queued.
template <typename Packet>
Packet* ViewPacket(void* after_head) {
  if (after_head == nullptr) return nullptr;
  return static_cast<Packet*>(static_cast<void*>(static_cast<u8*>(after_head) - sizeof(STK_PKT_HEAD_S)));
}

template <typename Packet>
const Packet* ViewPacket(const void* after_head) {
  return ViewPacket<Packet>(const_cast<void*>(after_head));
}

// The length that a handler is given for a complete packet.
template <typename Packet>
inline constexpr u32 kFullLength = sizeof(Packet) - sizeof(STK_TLV_HEAD_S);

}  // namespace swarm
