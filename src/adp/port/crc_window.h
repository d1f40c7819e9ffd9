#pragma once

#include "base/types.h"

namespace swarm {

// The recent CRC errors of one member port. It sits in the link managers' member-port records.
struct STK_CRC_ERR_WINDOW_S {
  u32 CallCount;
  u8 Reserved1;
  u8 CrcState;  // the sum of Window, at most 255
  u8 Reserved2[2];
  u8 Window[8];  // the last eight readings, each at most 255
};

}  // namespace swarm
