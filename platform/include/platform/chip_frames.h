#pragma once

// The switching-chip driver: frames to and from the CPU.

#include "platform/api.h"

namespace platform {

// Values of TxDescriptor::Mode.
inline constexpr uint8_t kTxToPorts = 0;    // to the CPU at the other end of each port of PortMap
inline constexpr uint8_t kTxToModule = 1;   // out of the ports of PortMap, and on to DestPort of DestMod
inline constexpr uint8_t kTxBroadcast = 7;  // to the multicast group GroupId
inline constexpr uint8_t kTxEthernet = 9;   // without a stack head: out of DestPort, or else to the group GroupId

// The driver reads a transmit descriptor of 252 bytes; what it does not name stays zero.
struct TxDescriptor {
  uint8_t Mode;
  uint8_t Unit;
  uint8_t TrafficClass;
  uint8_t Reserved3[5];
  uint16_t SourceMod;
  uint16_t DestMod;
  uint8_t Reserved12;
  uint8_t DestPort;
  uint16_t GroupId;
  uint8_t Reserved16[64];
  uint32_t PortMap[8];  // bit (port % 32) of word (port / 32)
  uint8_t Reserved112[140];
};
static_assert(sizeof(TxDescriptor) == 252);
static_assert(offsetof(TxDescriptor, Mode) == 0 && offsetof(TxDescriptor, Unit) == 1);
static_assert(offsetof(TxDescriptor, TrafficClass) == 2);
static_assert(offsetof(TxDescriptor, SourceMod) == 8);
static_assert(offsetof(TxDescriptor, DestMod) == 10);
static_assert(offsetof(TxDescriptor, Reserved12) == 12);
static_assert(offsetof(TxDescriptor, DestPort) == 13);
static_assert(offsetof(TxDescriptor, GroupId) == 14);
static_assert(offsetof(TxDescriptor, PortMap) == 80);

// What the driver knows of a received frame. The driver fixes only the bytes named here.
struct RxInfo {
  uint8_t Reserved0;
  uint8_t Unit;
  uint8_t Reserved2;
  uint8_t SourcePort;  // the chip port on which it arrived
  uint8_t Reserved4[9];
  uint8_t DestPort;
  uint8_t Reserved14[2];
};
static_assert(offsetof(RxInfo, Unit) == 1);
static_assert(offsetof(RxInfo, SourcePort) == 3);
static_assert(offsetof(RxInfo, DestPort) == 13);

// Called in the driver's receive context. It may change the frame, which it must not keep.
using ReceiveHandler = uint32_t (*)(uint32_t unit, uint8_t* frame, uint32_t length, const RxInfo* info,
                                    uint32_t cookie);

struct ReceiveHook {
  uint32_t Cookie;  // 0
  ReceiveHandler Handler;
};
static_assert(offsetof(ReceiveHook, Handler) == (sizeof(void*) == 4 ? 4 : 8));
static_assert(sizeof(ReceiveHook) == 2 * sizeof(void*));

// Operations of FE_COMMON_NI_IoCtlUfdp, and the class of the stack's frames.
inline constexpr uint32_t kRemoveReceiveHook = 2;
inline constexpr uint32_t kAddReceiveHook = 3;
inline constexpr uint32_t kStackFrameClass = 4;

}  // namespace platform

PLATFORM_API int32_t FE_COMMON_NI_IoCtlUfdp(uint32_t operation, uint32_t frame_class, const platform::ReceiveHook* hook,
                                            uint32_t flags);
// The driver copies the frame.
PLATFORM_API int32_t FE_XGS_NI_SendPkt(uint32_t unit, const platform::TxDescriptor* descriptor, uint32_t length,
                                       const uint8_t* frame);
// 1 when the queue that carries the stack's frames is open on the port.
PLATFORM_API uint32_t FE_XGS_QOS_Get_StackQueue8Enable(uint32_t unit, uint32_t port);
