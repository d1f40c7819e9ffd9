#pragma once

#include "lcm/member_port.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/numbered.h"

namespace swarm::parent {

// `fabric_port` is 1..24, which the caller has checked.
template <typename Local>
auto& PortOf(Local& local, u32 fabric_port) {
  return local.FabricPort[fabric_port - 1];
}

// for (auto [number, port] : FabricPorts(*local)) visits all 24, created or not.
template <typename Local>
auto FabricPorts(Local& local) {
  return Numbered(local.FabricPort, 1, vstk::kFabricPortCount);
}

// The loop body may unlink and free the member that it is given.
inline auto Members(const VSTK_PRLCM_FABRIC_PORT_S& port) {
  return lcm::MembersFrom(port.MemberHead, vstk::kMaxFabricMemberPorts);
}

// No more than MemberNum of them.
inline auto CountedMembers(const VSTK_PRLCM_FABRIC_PORT_S& port) {
  const u32 count = port.MemberNum;
  return lcm::MembersFrom(port.MemberHead, count < vstk::kMaxFabricMemberPorts ? count : vstk::kMaxFabricMemberPorts);
}

inline bool IsUp(const STK_LCM_MEMPORT_S& member) { return member.ProState == lcm::kPortUp; }
inline bool IsUp(const VSTK_PRLCM_FABRIC_PORT_S& port) { return port.ProState == lcm::kPortUp; }

// In the trunk and carrying traffic.
inline bool IsInService(const STK_LCM_MEMPORT_S& member) {
  return IsUp(member) && member.ReportState == lcm::kReportedUp;
}

// A stack port or a fabric port, counted together.
constexpr bool IsLogicPort(u32 number) { return IsStackPortId(number) || vstk::IsFabricLogicPort(number); }

// All zeros and all ones both stand for no peer.
constexpr bool IsPeerMac(const Mac& mac) { return !mac.IsZero() && !mac.IsBroadcast(); }

// Null when the fabric port, which may be outside input, has no such member.
STK_LCM_MEMPORT_S* FindMember(u32 fabric_port, STK_PANEL_PORT port);

struct LocatedMember {
  u32 FabricPort;
  STK_LCM_MEMPORT_S* Member;  // null when no fabric port has it
};
LocatedMember LocateMember(STK_PANEL_PORT port);

// A pooled record: down, reported down, no peer, down time stamped. Null without memory.
STK_LCM_MEMPORT_S* NewMember(STK_PANEL_PORT port);

// The port-down callback writes none of a member's record: its mark that the member's down is on its way to the link
// thread lies beside the record (lcm/port/handed_downs.h). A record that is not of NewMember has only its own mark.
// In the callback, before the down is posted.
void HandDownOver(const STK_LCM_MEMPORT_S& member);
// STK_PORT_LINK_DOWN_PENDING while either the record or a down handed over marks the member.
u32 PreLinkStateOf(const STK_LCM_MEMPORT_S& member);
// In the link thread: the down is dealt with, whoever marked it.
void ClearPreLinkState(STK_LCM_MEMPORT_S& member);

// These keep head and tail right and leave MemberNum to the caller. A deleted member goes with its events, and stays
// readable for walkers on other threads.
void AppendMember(VSTK_PRLCM_FABRIC_PORT_S& port, STK_LCM_MEMPORT_S& member);
void DeleteMember(VSTK_PRLCM_FABRIC_PORT_S& port, STK_LCM_MEMPORT_S& member);

// Releases the members and the events of a fabric port.
void EmptyLists(VSTK_PRLCM_FABRIC_PORT_S& port);

// Makes a zeroed pooled record the local one, in place of any other. Null, with nothing changed, without memory.
VSTK_PRLCM_LOCAL_INFO_S* NewLocalInfo();
// Releases the local record, if there is one, with its members and events.
void FreeLocalInfo();

}  // namespace swarm::parent
