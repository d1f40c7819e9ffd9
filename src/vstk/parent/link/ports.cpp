/*
 * Owns the member port records and the local record: takes them from fixed pools, links them into
 * the fabric ports' lists and gives them back. The slot of a member in its pool also selects its
 * mark in handed_downs, which is how the port-down callback flags a member without writing to its
 * record. g_pstPRLCMLocalInfo is set and cleared here.
 */
#include "vstk/parent/link/ports.h"

#include <utility>

#include "base/memory.h"
#include "base/record_pool.h"
#include "lcm/port/handed_downs.h"
#include "lcm/report/events.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/port/physical_down.h"
#include "vstk/parent/send.h"

namespace swarm::parent {

namespace {

// Both have spares, so that a released record rests before it is used again.
RecordPool<VSTK_PRLCM_LOCAL_INFO_S, 2> local_pool;
// Twice the number of members that all fabric ports can hold together, so half the slots are spare
// even when every port is full.
constexpr u32 kMemberSlots = 2 * vstk::kFabricPortCount * vstk::kMaxFabricMemberPorts;
RecordPool<STK_LCM_MEMPORT_S, kMemberSlots> member_pool;
lcm::HandedDowns<kMemberSlots> handed_downs;

u32 SlotOf(const STK_LCM_MEMPORT_S& member) { return member_pool.IndexOf(member); }

// Serves members and fabric ports alike, as both carry the same event list fields. The head moves
// on before the event is freed, because its Next cannot be read afterwards.
template <typename Port>
void FreeEvents(Port& port) {
  while (VSTK_PRLCM_PORT_EVENT_S* event = port.EventHead) {
    port.EventHead = event->Next;
    Free(kModuleVstkLcm, event);
  }
  port.EventTail = nullptr;
  port.PortEventNum = 0;
}

}  // namespace

STK_LCM_MEMPORT_S* FindMember(u32 fabric_port, STK_PANEL_PORT port) {
  STK_LCM_MEMPORT_S* member = nullptr;
  // Must come before the cast to u8 below: 257 would be cut to 1 and find a member of the wrong
  // fabric port.
  if (!vstk::IsFabricPort(fabric_port)) return nullptr;
  return VSTK_PRLCM_GetPhyportpointer(static_cast<u8>(fabric_port), port, &member) == kOk ? member : nullptr;
}

LocatedMember LocateMember(STK_PANEL_PORT port) {
  for (const u32 fabric_port : FabricPortIds()) {
    if (STK_LCM_MEMPORT_S* member = FindMember(fabric_port, port)) return {fabric_port, member};
  }
  // Value-initialised: fabric port 0, which is no valid number, and a null member.
  return {};
}

STK_LCM_MEMPORT_S* NewMember(STK_PANEL_PORT port) {
  STK_LCM_MEMPORT_S* member = member_pool.Take(kModuleVstkLcm);
  if (member == nullptr) return nullptr;
  member->PanelPort = port;
  member->PeerMAC = Mac::Broadcast();
  member->ReportState = lcm::kReportedDown;
  VSTK_PRLCM_FabMemPortDownTime(member);
  ClearPreLinkState(*member);  // a down handed over for the member that last lay here is not this one's
  return member;
}

void HandDownOver(const STK_LCM_MEMPORT_S& member) { handed_downs.HandOver(SlotOf(member)); }

u32 PreLinkStateOf(const STK_LCM_MEMPORT_S& member) { return handed_downs.PreLinkStateOf(member, SlotOf(member)); }

void ClearPreLinkState(STK_LCM_MEMPORT_S& member) { handed_downs.Clear(member, SlotOf(member)); }

void AppendMember(VSTK_PRLCM_FABRIC_PORT_S& port, STK_LCM_MEMPORT_S& member) {
  (port.MemberTail == nullptr ? port.MemberHead : port.MemberTail->next) = &member;
  port.MemberTail = &member;
}

// The list is singly linked, so the predecessor is found by a walk. Deleting the last of A, B
// makes A the tail; deleting the only member leaves previous null, which empties both head and
// tail.
void DeleteMember(VSTK_PRLCM_FABRIC_PORT_S& port, STK_LCM_MEMPORT_S& member) {
  STK_LCM_MEMPORT_S* previous = nullptr;
  for (STK_LCM_MEMPORT_S& other : Members(port)) {
    if (other.next == &member) previous = &other;
  }
  (previous == nullptr ? port.MemberHead : previous->next) = member.next;
  if (port.MemberTail == &member) port.MemberTail = previous;

  FreeEvents(member);
  STK_LCM_MEMPORT_S* released = &member;
  member_pool.Release(kModuleVstkLcm, released);
}

void EmptyLists(VSTK_PRLCM_FABRIC_PORT_S& port) {
  for (STK_LCM_MEMPORT_S& member : Members(port)) DeleteMember(port, member);
  FreeEvents(port);
}

VSTK_PRLCM_LOCAL_INFO_S* NewLocalInfo() {
  VSTK_PRLCM_LOCAL_INFO_S* local = local_pool.Take(kModuleVstkLcm);
  if (local == nullptr) return nullptr;
  // The old record goes only after a new one has been obtained, so a failed Take changes nothing.
  // Both exist for a moment, which the pool of two allows.
  FreeLocalInfo();
  g_pstPRLCMLocalInfo = local;
  return local;
}

void FreeLocalInfo() {
  // The global pointer is cleared before the members are released, so code that reads it from then
  // on finds null and not a record being taken apart.
  VSTK_PRLCM_LOCAL_INFO_S* local = std::exchange(g_pstPRLCMLocalInfo, nullptr);
  if (local == nullptr) return;
  for (VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) EmptyLists(port);
  local_pool.Release(kModuleVstkLcm, local);
}

}  // namespace swarm::parent
