#pragma once

#include "adp/chip/counters.h"
#include "adp/frame/statistics.h"

namespace swarm {

namespace lcm {

inline constexpr u32 kCpuQueueCount = 45;

// The leading words of the chip driver's stack counters.
struct ChipCounters {
  u32 StackSent;
  u32 TipcUnicastSent;
  u32 TipcMulticastSent;
  u32 StackReceived;
  u32 TipcReceived;
  u32 CpuQueueReceived[kCpuQueueCount];
};
static_assert(sizeof(ChipCounters) == adp::kStackCountersSize);

}  // namespace lcm

// The packet counters as they stood at most a second ago.
struct STK_LCM_STATISTIC_S {
  STK_PKT_STAT_S Packets;
  STK_TIPC_PKT_STAT_S Tipc;
  lcm::ChipCounters Chip;
};

}  // namespace swarm
