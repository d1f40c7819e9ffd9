#include "vstk/leaf/lcm/port/sending_port.h"

#include "base/log.h"
#include "cfg/ports/interface_name.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

void LogChange(u8 logic_port, STK_PANEL_PORT old_port, const leaf::Member& chosen) {
  constexpr u32 kNotFound = 0xFFFFFFFF;
  u32 old_time = 0;
  u32 old_ack = 0;
  if (old_port != 0) {
    const leaf::Member* old = leaf::FindMember(logic_port, old_port);
    old_time = old != nullptr ? old->DetectTimerCount : kNotFound;
    old_ack = old != nullptr ? old->AckTimerOut : kNotFound;
  }
  log::Debug(
      "[KEY]        : Sending port change from %#x into %#x, StackPort: %u, Old Time/Ack: %u, %u, New Time/Ack: %u, %u.\r\n\r\n",
      old_port, chosen.PanelPort, logic_port, old_time, old_ack, chosen.DetectTimerCount, chosen.AckTimerOut)
      .Key();
}

// For a member that is protocol-up but not healthy.
bool Replaces(const leaf::Member& member, const leaf::Member* candidate) {
  if (candidate == nullptr) return true;
  if (!leaf::HasFreshDetect(member)) return VSTK_RMCLM_PhyPortChgCheck(candidate, &member) == 1;
  return !leaf::HasFreshDetect(*candidate);
}

}  // namespace

u32 VSTK_RMCLM_PhyPortChgCheck(const VSTK_RMLCM_MEMBER_PORT_S* current, const VSTK_RMLCM_MEMBER_PORT_S* candidate) {
  if (current == nullptr || candidate == nullptr) return 0;
  constexpr u32 kMargin = 2;
  const bool each_fresher = current->DetectTimerCount > candidate->DetectTimerCount + kMargin &&
                            current->AckTimerOut > candidate->AckTimerOut + kMargin;
  const bool sum_fresher = current->DetectTimerCount + current->AckTimerOut >
                           candidate->DetectTimerCount + candidate->AckTimerOut + 2 * kMargin;
  return each_fresher || sum_fresher ? 1 : 0;
}

STK_ERRCODE VSTK_RMLCM_SeekAvailableStackMemberPort(u8 logic_port, u32* position, VSTK_RMLCM_MEMBER_PORT_S** member) {
  if (member == nullptr || position == nullptr) return kNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!Numbers(1, vstk::kLeafLogicPortCount).Contains(logic_port)) return kBadParameter;

  u32 mask = 0;
  STK_GetPhyPortBase(&mask);
  const leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  *position = 0;
  *member = nullptr;
  for (leaf::Member& next : leaf::Members(port, VSTK_ADP_GetRemotePanelPortNum())) {
    if (next.ProState != leaf::kPortDown) {
      const bool healthy = leaf::HasFreshDetect(next) && leaf::HasCleanCrc(next);
      if (healthy || Replaces(next, *member)) *member = &next;
      if (healthy && (next.PanelPort & mask) == (port.CarryProPort & mask)) break;
    }
    ++*position;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetPhyportByLogPort(u8 logic_port, STK_PANEL_PORT* panel_port) {
  if (panel_port == nullptr) return kLcmNullArgument;
  if (!leaf::IsLogicPortId(logic_port)) return kLcmBadParameter;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  u32 position = 0;
  leaf::Member* chosen = nullptr;
  if (const STK_ERRCODE rc = VSTK_RMLCM_SeekAvailableStackMemberPort(logic_port, &position, &chosen); rc != kOk)
    return rc;
  if (chosen == nullptr || position > VSTK_ADP_GetRemotePanelPortNum()) return leaf::kLcmNoUsableMember;

  STK_PANEL_PORT& sending = leaf::LogicPortAt(*local, logic_port).CarryProPort;
  if (chosen->PanelPort != sending) {
    LogChange(logic_port, sending, *chosen);
    sending = chosen->PanelPort;
  }
  *panel_port = chosen->PanelPort;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetPortByDestSlot(u32 slot, STK_PANEL_PORT* panel_port) {
  if (panel_port == nullptr) return kLcmNullArgument;
  u32 direct = 0;
  if (VSTK_RMLCM_GetLogPortByDestSlot(slot, &direct) == kOk &&
      VSTK_RMLCM_GetPhyportByLogPort(static_cast<u8>(direct), panel_port) == kOk) {
    return kOk;
  }
  for (u32 number : leaf::LogicPortIds()) {
    if (VSTK_RMLCM_GetPhyportByLogPort(static_cast<u8>(number), panel_port) == kOk) return kOk;
  }
  return leaf::kNoPortToSlot;
}

}  // namespace swarm
