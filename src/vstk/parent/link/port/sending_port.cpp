/*
 * Chooses the member port that frames leave by, and finds the logic port that leads to a slot.
 * Choose ranks the members of a fabric port: healthy ones first, then those with CRC errors, then
 * those that have missed many detects. VSTK_PRLCM_GetPortByDestSlot joins the two parts and hands
 * stack ports over to the stack's own selection. A new choice is stored in SendPort, and the next
 * walk prefers it while it stays healthy, so these queries also change state.
 */
#include "vstk/parent/link/port/sending_port.h"

#include "adp/frame/out_port.h"
#include "base/log.h"
#include "base/port_codes.h"
#include "lcm/link/send_port.h"
#include "lcm/local_info.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {

using namespace parent;

namespace {

// In detect periods.
constexpr u32 kMaxHealthyMisses = 5;
constexpr u32 kMaxUsableMisses = 19;
constexpr u32 kClearLead = 2;
constexpr u8 kMaxHealthyCrcErrors = 7;

// One counter over the limit is enough: against a limit of 5, counts of 0 and 6 give true, 5 and 5
// false.
bool MissesMoreThan(const STK_LCM_MEMPORT_S& member, u32 limit) {
  return member.DetectOverTimeCnt > limit || member.DetectAckTimerOut > limit;
}

bool HasCrcErrors(const STK_LCM_MEMPORT_S& member) {
  return member.Crc.CrcState > kMaxHealthyCrcErrors || member.Crc.PeerCrcState > kMaxHealthyCrcErrors;
}

struct Choice {
  STK_LCM_MEMPORT_S* Member = nullptr;
  u32 Passed = 0;     // members that the walk went past
  bool Kept = false;  // the last choice is still healthy
};

Choice Choose(const VSTK_PRLCM_FABRIC_PORT_S& port) {
  Choice choice;
  for (STK_LCM_MEMPORT_S& member : Members(port)) {
    if (IsUp(member)) {
      const STK_LCM_MEMPORT_S* best = choice.Member;
      if (MissesMoreThan(member, kMaxHealthyMisses)) {
        // This cannot push out a member with few misses. The candidate has at least 6 in one
        // counter, so its sum with both leads is at least 10, while the other has at most 5 + 5 =
        // 10, and 10 < 10 is false.
        if (best == nullptr || VSTK_PRCLM_PhyPortChgCheck(best, &member) == 1) choice.Member = &member;
      } else if (HasCrcErrors(member)) {
        // CRC errors outrank many misses but nothing else, so the first such member stays ahead of
        // later ones of its kind.
        if (best == nullptr || MissesMoreThan(*best, kMaxHealthyMisses)) choice.Member = &member;
      } else {
        // A healthy member replaces whatever was chosen before. If SendPort is the second of three
        // healthy members, the walk stops there with Passed at 1; if it is none of them, the third
        // wins and Passed ends at 3.
        choice.Member = &member;
        choice.Kept = member.PanelPort == port.SendPort;
        if (choice.Kept) break;
      }
    }
    // Members that are down count as well. Passed is therefore the position of a kept choice, but
    // the full number of members walked when none was kept.
    ++choice.Passed;
  }
  return choice;
}

void LogChange(u32 fabric_port, STK_PANEL_PORT old_port, const STK_LCM_MEMPORT_S& chosen) {
  u32 old_detects = 0;
  u32 old_acks = 0;
  // Port 0 means there was no earlier choice, and its counts are logged as 0. An old port that is
  // no longer a member shows kUnset.
  if (old_port != 0) {
    const STK_LCM_MEMPORT_S* old = FindMember(fabric_port, old_port);
    old_detects = old != nullptr ? old->DetectOverTimeCnt.load() : kUnset;
    old_acks = old != nullptr ? old->DetectAckTimerOut : kUnset;
  }
  log::Debug(
      "[INFO][LCM]  : Sending port of fabric-port changed. (fabric-port=%u, old-port=0x%x, new-port=0x%x, old-cnt=%u %u, new-cnt=%u %u)\r\n",
      fabric_port, old_port, chosen.PanelPort, old_detects, old_acks, chosen.DetectOverTimeCnt.load(),
      chosen.DetectAckTimerOut)
      .Key(log::kTwoEnds);
}

// These two give 0 when there is no way.
u32 StackPortToward(u32 stack_id) {
  // The route table is asked first; the neighbour records serve as the fallback when it has no
  // answer.
  if (u8 routed = 0; STK_GetStackportByDestSlot(stack_id, &routed) == kOk) return routed;
  log::Debug("[ERR][LCM]   : Failed to get logic port, DestSlotID: %u\r\n", stack_id);
  const STK_LCM_LOCAL_INFO_S* stack = STK_LCM_GetLCMLocalInfo();
  if (stack == nullptr) return 0;
  for (const u32 number : StackPortIds()) {
    if (stack->NbrInfo.ExistFlag[number - 1] != 0 && stack->NbrInfo.NbrStackId[number - 1] == stack_id) return number;
  }
  return 0;
}

u32 BranchToward(u32 slot) {
  const u32 branch = VSTK_PRTOPO_PUB_GetOutBranchIDByDestSlotID(slot);
  // Without a valid branch from the topology, the fabric port bound to the slot is taken.
  if (IsLogicPort(branch)) return branch;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return 0;
  for (auto [number, port] : FabricPorts(*local)) {
    if (port.BindSlot == slot) return vstk::LogicPortOf(number);
  }
  return 0;
}

}  // namespace

u32 VSTK_PRCLM_PhyPortChgCheck(const STK_LCM_MEMPORT_S* current, const STK_LCM_MEMPORT_S* candidate) {
  if (current == nullptr || candidate == nullptr) return 0;
  // Widened to 64 bits so that adding the lead cannot wrap. With current counts of 10 and 8, a
  // candidate with 6 and 7 gives 8 + 9 = 17 < 18 and wins; one with 7 and 7 gives 18 and does not.
  const u64 detects = u64{candidate->DetectOverTimeCnt} + kClearLead;
  const u64 acks = u64{candidate->DetectAckTimerOut} + kClearLead;
  // A clear lead in each counter is one in their sum too.
  return detects + acks < u64{current->DetectOverTimeCnt} + current->DetectAckTimerOut;
}

STK_ERRCODE VSTK_PRLCM_SeekAvailableStackMemberPort(u32 fabric_port, u32* index, STK_LCM_MEMPORT_S** member) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (index == nullptr || member == nullptr || local == nullptr || !vstk::IsFabricPort(fabric_port)) return kFailed;
  // With no member up, the result is still kOk but *member is null, so callers must test it.
  const Choice choice = Choose(PortOf(*local, fabric_port));
  *index = choice.Passed;
  *member = choice.Member;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GetPhyportByLogPort(u32 fabric_port, STK_PANEL_PORT* port) {
  if (port == nullptr) return kLcmNullArgument;
  if (!vstk::IsFabricPort(fabric_port)) return kLcmCallFailed;
  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  u32 index = 0;
  STK_LCM_MEMPORT_S* chosen = nullptr;
  if (const STK_ERRCODE result = VSTK_PRLCM_SeekAvailableStackMemberPort(fabric_port, &index, &chosen); result != kOk)
    return result;
  if (chosen == nullptr) return LcmError(adp::kNoUsableMember);

  STK_PANEL_PORT& send_port = PortOf(*local, fabric_port).SendPort;
  *port = chosen->PanelPort;
  if (*port != send_port) {
    LogChange(fabric_port, send_port, *chosen);
    // Stored in the live record, where the next Choose looks for the port to keep.
    send_port = *port;
  }
  return kOk;
}

STK_ERRCODE VTK_PRLCM_GetLogPortByDestSlot(u32 slot, u8* logic_port) {
  if (logic_port == nullptr) return kFailed;
  u32 found = 0;
  // Slots outside both ranges leave found at 0, which ends in kFailed.
  if (vstk::IsMemberSlot(slot)) {
    found = StackPortToward(slot);
  } else if (slot >= vstk::kFirstLeafSlot && slot <= UINT8_MAX) {
    found = BranchToward(slot);
  }
  if (found == 0) return kFailed;
  *logic_port = static_cast<u8>(found);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GetPortByDestSlot(u32 slot, STK_PANEL_PORT* port) {
  if (port == nullptr) return kLcmNullArgument;
  u8 logic_port = 0;
  if (VTK_PRLCM_GetLogPortByDestSlot(slot, &logic_port) != kOk) return kNoLogicPort;
  if (!IsLogicPort(logic_port)) return LcmError(adp::kBadLogicPort);
  // Stack ports have no fabric port record, so this must branch off before the conversion below.
  if (IsStackPortId(logic_port)) return STK_GetAvailablePhyportByStackport(logic_port, port);

  VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kLcmBadParameter;
  VSTK_PRLCM_FABRIC_PORT_S& fabric_port = PortOf(*local, vstk::FabricPortOf(logic_port));
  const Choice choice = Choose(fabric_port);
  // A kept choice equals SendPort and has at most 5 misses, so there is neither a change to store
  // nor a warning code to give. Everything else, a null choice included, goes through
  // VSTK_PRLCM_ProcAfterSelectPort.
  if (!choice.Kept) return VSTK_PRLCM_ProcAfterSelectPort(&fabric_port, port, choice.Member);
  *port = choice.Member->PanelPort;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_ProcAfterSelectPort(VSTK_PRLCM_FABRIC_PORT_S* fabric_port, STK_PANEL_PORT* port,
                                           const STK_LCM_MEMPORT_S* chosen) {
  if (chosen == nullptr) return LcmError(adp::kBadSlot);
  if (fabric_port == nullptr || port == nullptr) return kLcmNullArgument;
  *port = chosen->PanelPort;
  if (const STK_PANEL_PORT old_port = fabric_port->SendPort; *port != old_port) {
    log::Key(": Sending port of fabric port %u changes from 0x%x to 0x%x\r\n\r\n", fabric_port->id, old_port, *port);
    log::Notice(
        log::kLcm,
        "Parent find that the sending port of fabric port changed. STACKPORT: %u, OLDPORT: 0x%x, NEWPORT: 0x%x.",
        fabric_port->id, old_port, *port);
    fabric_port->SendPort = *port;
  }
  // *port and SendPort are already set when this code comes back, so it does not mean that no port
  // was found. A count of 19 still gives kOk, 20 gives kViaStackPort.
  return MissesMoreThan(*chosen, kMaxUsableMisses) ? adp::kViaStackPort : kOk;
}

}  // namespace swarm
