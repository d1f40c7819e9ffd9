/*
 * Passes received packets on through the other stack port, and handles the order that holds one of
 * a member's stack ports down for module compatibility. The order travels from member to member
 * until its MAC matches the local one; there it sets a flag in the shared local info, which the
 * detect and hello code reads.
 */
#include "lcm/link/forwarding.h"

#include <cstring>

#include "base/log.h"
#include "lcm/local_info.h"
#include "lcm/packets.h"
#include "pub/debug_log.h"
#include "pub/os/queue.h"

namespace swarm {

using namespace lcm;

namespace {

constexpr u32 kShortestModCompat = 188;

}  // namespace

STK_ERRCODE STK_LCM_ForwardPacket(const void* packet, u32 type, u32 length) {
  if (packet == nullptr) return kLcmNullArgument;
  // The lower bound guarantees a whole control block, which is read from the copy below; the upper
  // bound is the body size of a queue message.
  if (length < sizeof(STK_CTRL_WORD_S) || length > sizeof(STK_QUEUE_MSG_S::Body)) return kLcmBadLength;
  auto copy = NewPacket<BarePacket>(kModuleLcm, STK_PKT_MODULE_LCM, type, sizeof(STK_PKT_HEAD_S) + length);
  if (!copy) return kLcmNoMemory;
  // The received bytes start at the control block, so they go behind the head of the new packet
  // and leave that head as it is.
  std::memcpy(static_cast<u8*>(static_cast<void*>(copy.get())) + sizeof(STK_PKT_HEAD_S), packet, length);

  const u32 out_port = OtherStackPort(ArrivalOf(copy->Ctrl).StackPort);
  copy->Ctrl.OutPort = out_port;
  if (const STK_ERRCODE rc = Send(copy->Head); rc != kOk) {
    log::Debug("[ERR][LCM]   : Send Packet failed, Ret: 0x%x, SndLogicPort: %u, LogCnt: %u\r\n", rc, out_port,
               STK_GetLogCnt());
  }
  return copy.Free() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_LCM_RcvMODCompatityPortDown(void* packet, u32 length) {
  const auto* order = ViewPacket<ModCompatPacket>(packet);
  if (order == nullptr) return kLcmNullArgument;
  log::IsShort(length, kShortestModCompat, "RcvMODCompatityPortDown");
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const Arrival at = ArrivalOf(order->Ctrl);
  if (!IsStackPortId(at.StackPort)) {
    log::Debug("[ERR][LCM]   : Logic port number is illegal!\r\n\r\n");
    return kLcmCallFailed;
  }
  if (at.Net != kLocalNet) {
    log::Debug("[ERR][LCM]   : Logic port chip net is illegal!\r\n\r\n");
    return kLcmCallFailed;
  }

  if (order->Mac != local->SysMac) {
    log::Debug("[INFO][LCM]  : Stack %u forward the MOD compatibility message to the next device!\r\n\r\n",
               local->StackId);
    STK_LCM_ForwardPacket(packet, kLcmPktModCompatPortDown, sizeof(ModCompatPacket) - sizeof(STK_PKT_HEAD_S));
    return kOk;
  }
  // This is the port to hold down on this member, not the one the order arrived on, so it needs
  // its own range check before it selects a record.
  if (!IsStackPortId(order->StackPort)) {
    log::Debug("[ERR][LCM]   : The logic port number %u is illegal! \r\n\r\n", order->StackPort);
    return kFailed;
  }
  // From now on detects on this port carry domain 0, and its hellos stop.
  local->Port(order->StackPort).ModCompatDown = 1;
  return kOk;
}

}  // namespace swarm
