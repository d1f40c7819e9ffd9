#include "vstk/leaf/lcm/records.h"

#include <utility>

#include "base/record_pool.h"
#include "lcm/report/events.h"
#include "vstk/leaf/lcm/port/handed_downs.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

// Twice what is ever in use, so that a rebuild does not overwrite what a reader may still be looking at.
RecordPool<leaf::LocalInfo, 2> local_infos;
RecordPool<leaf::Member, leaf::kMemberSlots> members;

}  // namespace

VSTK_RMLCM_LOCAL_INFO_S* g_pstRMLCMLocalInfo = nullptr;

VSTK_RMLCM_LOCAL_INFO_S* VSTK_RMLCM_GetLCMLocalInfo() { return g_pstRMLCMLocalInfo; }

u32 VSTK_RMLCM_IsChassisLTF() {
  const leaf::LocalInfo* local = g_pstRMLCMLocalInfo;
  return local != nullptr && local->ParentKind == leaf::kParentChassis ? 1 : 0;
}

u32 VSTK_RMLCM_GetMaxParentPerRemote() { return leaf::HasChassisParent() ? 1 : vstk::kLeafLogicPortCount; }

namespace leaf {

LocalInfo* NewLocalInfo() {
  ReleaseLocalInfo();
  g_pstRMLCMLocalInfo = local_infos.Take(kModuleVstkLcm);
  return g_pstRMLCMLocalInfo;
}

void ReleaseLocalInfo() {
  LocalInfo* local = std::exchange(g_pstRMLCMLocalInfo, nullptr);
  if (local == nullptr) return;
  for (auto [number, port] : BothLogicPorts(*local)) ReleaseMembers(port);
  local_infos.Release(kModuleVstkLcm, local);
}

Member* NewMember(STK_PANEL_PORT panel_port) {
  Member* member = members.Take(kModuleLcm);
  if (member == nullptr) return nullptr;
  member->PanelPort = panel_port;
  member->ReportState = kReportedDown;
  member->PeerMac = Mac::Broadcast();
  member->PeerUnit = kNoUnit;
  member->PeerModId = kNoModId;
  ClearPreLinkState(*member);  // a down handed over for the member that last lay here is not this one's
  return member;
}

u32 MemberSlot(const Member& member) { return members.IndexOf(member); }

void ReleaseMember(Member& member) {
  lcm::FreePortEvents(std::exchange(member.EventHead, nullptr));
  member.EventTail = nullptr;
  member.PortEventCount = 0;
  Member* record = &member;
  members.Release(kModuleLcm, record);
}

void ReleaseMembers(LogicPort& port) {
  const auto chain = Members(port);
  port.MemberHead = nullptr;
  port.MemberTail = nullptr;
  for (Member& member : chain) ReleaseMember(member);
}

void AppendMember(LogicPort& port, Member& member) {
  member.Next = nullptr;
  (port.MemberHead == nullptr ? port.MemberHead : port.MemberTail->Next) = &member;
  port.MemberTail = &member;
}

// The member keeps its Next, so that a reader standing on it still reaches the rest of the chain.
bool UnlinkMember(LogicPort& port, const Member& member) {
  Member* previous = nullptr;
  for (Member& chained : Members(port)) {
    if (&chained == &member) {
      (previous == nullptr ? port.MemberHead : previous->Next) = member.Next;
      if (port.MemberTail == &member) port.MemberTail = previous;
      return true;
    }
    previous = &chained;
  }
  return false;
}

}  // namespace leaf
}  // namespace swarm
