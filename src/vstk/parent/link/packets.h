#pragma once

#include "base/packet.h"
#include "pub/resend.h"
#include "vstk/common/packets/link_packet_type.h"
#include "vstk/parent/send.h"

namespace swarm::parent {

// A zeroed fabric link packet with its head filled, freed by scope. Test it before use.
template <typename Packet>
Owned<Packet> NewLinkPacket(u32 type, u32 size = sizeof(Packet)) {
  return NewPacket<Packet>(kModuleVstkLcm, STK_PKT_MODULE_VSTK_LCM, type, size);
}

// The same with kParentPacketFlag.
template <typename Packet>
Owned<Packet> NewFlaggedPacket(u32 type) {
  Owned<Packet> packet = NewLinkPacket<Packet>(type);
  if (packet) packet->Ctrl.Flag = kParentPacketFlag;
  return packet;
}

// Whether the stack's protocol is up on stack port 1 or 2; false for any other number and without its records.
bool IsStackPortUp(u32 stack_port);

// Calls `send(stack_port)` for each stack port that is up. A failure does not stop the other and gives kLcmSendFailed.
template <typename Send>
STK_ERRCODE OnUpStackPorts(Send send) {
  STK_ERRCODE result = kOk;
  for (const u32 stack_port : StackPortIds()) {
    if (IsStackPortUp(stack_port) && send(stack_port) != kOk) result = kLcmSendFailed;
  }
  return result;
}

u32 NewResendKey();
// The key that NewResendKey() last gave, 0 before the first. Keys that others draw of the module are not counted.
u32 LastResendKey();

// The resend list is stepped every 500 ms.
inline constexpr u32 kEverySecond = 2;  // as a Step

struct Repeats {
  u32 Key = 0;
  u32 QueryKey = 0;
  u32 Times = 0;
  u32 Step = 1;
};

// Has the resend list repeat the packet as it is now addressed. The first copy is the caller's to send.
STK_ERRCODE KeepForResend(const STK_PKT_HEAD_S& head, const Repeats& repeats);

// The same, calling `timed_out` with a copy of `value` when the repeats run out, if there is memory for the copy.
STK_ERRCODE KeepForResend(const STK_PKT_HEAD_S& head, const Repeats& repeats, STK_RESEND_TIMEOUT_FUNC timed_out,
                          const void* value, u32 value_size);

void StopResending(u32 key, u32 type);
// Stops one packet with this query key and gives its key. False when none waits.
bool StopOneResend(u32 query_key, u32 type, u32& key);
// Stops them all and gives their number.
u32 StopAllResends(u32 query_key, u32 type);

}  // namespace swarm::parent
