#include "lcm/member_port.h"

#include "base/log.h"
#include "base/record_pool.h"
#include "cfg/startup/startup_check.h"
#include "lcm/local_info.h"
#include "lcm/port/handed_downs.h"
#include "lcm/port/quit.h"
#include "lcm/report/events.h"

namespace swarm {

using namespace lcm;

namespace {

// The three records' fill, with room for released ones to rest.
constexpr u32 kMemberPoolCapacity = 512;
static_assert(kMemberPoolCapacity > kStackPortCount * kMaxMemberPorts + kMaxStackModePorts);

RecordPool<STK_LCM_MEMPORT_S, kMemberPoolCapacity> member_pool;
HandedDowns<kMemberPoolCapacity> handed_downs;

u32 SlotOf(const STK_LCM_MEMPORT_S& member) { return member_pool.IndexOf(member); }

}  // namespace

STK_ERRCODE STK_LCM_GetPhypointerByPort(u32 stack_port, STK_PANEL_PORT port, STK_LCM_MEMPORT_S** member) {
  if (member == nullptr) return kLcmNullArgument;
  if (!IsStackPortId(stack_port) && stack_port != kStackModeRecord) return kLcmCallFailed;
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (STK_LCM_MEMPORT_S& candidate : Members(local->Port(stack_port))) {
    if (STK_NVRAM_PortCheck(candidate.PanelPort) != kOk) {
      log::Debug("[ERR][LCM]   : Wrong panelport in function STK_LCM_GetPhyportpointer! The panelport is %x\r\n\r\n",
                 candidate.PanelPort);
    } else if (IsSamePort(candidate.PanelPort, port)) {
      *member = &candidate;
      return kOk;
    }
  }
  return kFailed;
}

STK_ERRCODE STK_LCM_GetPhyportpointer(u32 net, u32 stack_port, STK_PANEL_PORT port, STK_LCM_MEMPORT_S** member) {
  if (member == nullptr) return kLcmNullArgument;
  if (!IsLocalStackPort(net, stack_port)) return kLcmCallFailed;
  return STK_LCM_GetPhypointerByPort(stack_port, port, member);
}

STK_ERRCODE STK_LCM_TryLockPortAndSetDetectCntMutex(STK_PANEL_PORT port, u32 value) {
  STK_LCM_MEMPORT_S* member = LocateMember(port).Member;
  if (member == nullptr) return kFailed;
  member->DetectOverTimeCnt = value;
  return kOk;
}

STK_LCM_MEMPORT_S* lcm::FindMember(u32 stack_port, STK_PANEL_PORT port) {
  STK_LCM_MEMPORT_S* member = nullptr;
  STK_LCM_GetPhyportpointer(kLocalNet, stack_port, port, &member);
  return member;
}

LocatedMember lcm::LocateMember(STK_PANEL_PORT port) {
  for (const u32 number : StackPortIds()) {
    if (STK_LCM_MEMPORT_S* member = FindMember(number, port)) return {number, member};
  }
  return {};
}

STK_LCM_MEMPORT_S* lcm::NewMemberPort(STK_PANEL_PORT port) {
  STK_LCM_MEMPORT_S* member = member_pool.Take(kModuleLcm);
  if (member == nullptr) return nullptr;
  member->PanelPort = port;
  member->PeerMAC = Mac::Broadcast();
  member->HeardMAC = Mac::Broadcast();
  member->ReportState = kReportedDown;
  STK_LCM_MemPortDownTime(member);
  ClearPreLinkState(*member);  // a down handed over for the member that last lay here is not this one's
  return member;
}

void lcm::HandDownOver(const STK_LCM_MEMPORT_S& member) { handed_downs.HandOver(SlotOf(member)); }

void lcm::TakeDownBack(const STK_LCM_MEMPORT_S& member) { handed_downs.TakeBack(SlotOf(member)); }

u32 lcm::PreLinkStateOf(const STK_LCM_MEMPORT_S& member) { return handed_downs.PreLinkStateOf(member, SlotOf(member)); }

void lcm::ClearPreLinkState(STK_LCM_MEMPORT_S& member) { handed_downs.Clear(member, SlotOf(member)); }

void lcm::FreeMemberPort(STK_LCM_MEMPORT_S* member) {
  if (member == nullptr) return;
  member->PortEventNum = 0;
  member->EventTail = nullptr;
  FreePortEvents(std::exchange(member->EventHead, nullptr));
  member_pool.Release(kModuleLcm, member);
}

}  // namespace swarm
