// The ways in which the chip is told to send a frame.
#pragma once

#include "adp/chip/chips.h"
#include "adp/frame/frame.h"
#include "adp/port/chip_port.h"
#include "base/model.h"
#include "platform/chip_frames.h"
#include "pub/board/device_type.h"

namespace swarm {

namespace adp {

inline platform::TxDescriptor NewDescriptor(u8 mode, u8 unit) {
  platform::TxDescriptor descriptor{};
  descriptor.Mode = mode;
  descriptor.Unit = unit;
  descriptor.TrafficClass = static_cast<u8>(STK_GetPktPti());
  return descriptor;
}

// Out of one port, with a stack head.
inline platform::TxDescriptor OutOfPort(u8 mode, const ChipPort& chip) {
  constexpr u32 kWordBits = 32;
  platform::TxDescriptor descriptor = NewDescriptor(mode, chip.Unit);
  descriptor.PortMap[chip.Port / kWordBits] = 1U << (chip.Port % kWordBits);
  return descriptor;
}

// Out of one port as plain Ethernet, which is what a chassis parent expects of its leaves.
inline platform::TxDescriptor OutOfEthernetPort(const ChipPort& chip) {
  platform::TxDescriptor descriptor = NewDescriptor(platform::kTxEthernet, chip.Unit);
  descriptor.DestMod = OwnModId(chip.Unit);
  descriptor.DestPort = chip.Port;
  return descriptor;
}

// The chip port behind which a model's CPU sits.
inline u8 CpuPortOf(u32 device_type) {
  return STK_GetUuitPortTbl()[device_type < kDeviceUnknown ? device_type : kDevice2300EI].Port;
}

inline STK_ERRCODE Transmit(const platform::TxDescriptor& descriptor, u32 length, const u8* frame) {
  return FE_XGS_NI_SendPkt(descriptor.Unit, &descriptor, length, frame);
}

}  // namespace adp

}  // namespace swarm
