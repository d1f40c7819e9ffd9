#pragma once

#include <array>

#include "lcm/stack_port.h"
#include "pub/stack/nvram_layout.h"

namespace swarm {

namespace lcm {

constexpr bool IsValidDomain(u32 domain) { return domain != 0 && domain <= cfg::kMaxDomain; }

inline constexpr u32 kSendToAllMembers = 0xFFFF;  // TopoSyncSendId: a bit a stack ID
inline constexpr u32 kChassisSyncPending = 0x5A;  // RecvTopoInfoAck

// RingPhase. A new ring stays blocked until every member has set its ring blocks.
enum RingFormation : u32 {
  kRingSettled = 0,
  kRingBlocking = 1,
  kRingOpening = 2,
};

}  // namespace lcm

// The local member as the link manager sees it.
struct STK_LCM_LOCAL_INFO_S {
  u32 DomainId;
  u32 StackId;
  u32 Enable;
  u32 Priority;
  Mac SysMac;
  u32 DevType;
  u32 Role;
  u32 NbrLostSyncFlag;    // the fabric's next link sync is caused by lost neighbours
  u32 SlaveToMasterFlag;  // this member has become master; the fabric announces its alarms again
  u32 SlaveToMasterCnt;   // the fabric's count of the time since then
  u32 SlotId;
  u32 PeerSlotId;
  u32 MPUType;
  u32 TopoSyncSendId;
  u32 RecvTopoInfoAck;
  u32 RingPhase;
  STK_LCM_STACKPORT_S StackPort[lcm::kStackModeRecord];
  STK_LCM_NBR_INFO_S NbrInfo;

  // By its number, 1 to 3, which the caller has checked.
  STK_LCM_STACKPORT_S& Port(u32 number) { return StackPort[number - 1]; }
  const STK_LCM_STACKPORT_S& Port(u32 number) const { return StackPort[number - 1]; }
};

STK_API STK_LCM_LOCAL_INFO_S* g_pstLCMLocalInfo;

// Null before start-up and after a failed one.
STK_API STK_LCM_LOCAL_INFO_S* STK_LCM_GetLCMLocalInfo();

namespace lcm {

template <class Port>
struct NumberedPort {
  u32 Number;
  Port& Record;
};

// for (auto [number, port] : StackPorts(*local)) visits stack ports 1 and 2.
template <class Local>
auto StackPorts(Local& local) {
  using Entry = NumberedPort<std::remove_reference_t<decltype(local.Port(1))>>;
  return std::array{Entry{kStackPort1, local.Port(kStackPort1)}, Entry{kStackPort2, local.Port(kStackPort2)}};
}

// The same with the third record.
inline auto StackPortRecords(STK_LCM_LOCAL_INFO_S& local) {
  using Entry = NumberedPort<STK_LCM_STACKPORT_S>;
  return std::array{Entry{kStackPort1, local.Port(kStackPort1)}, Entry{kStackPort2, local.Port(kStackPort2)},
                    Entry{kStackModeRecord, local.Port(kStackModeRecord)}};
}

}  // namespace lcm

}  // namespace swarm
