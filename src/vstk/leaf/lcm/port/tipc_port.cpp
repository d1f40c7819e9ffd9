#include "vstk/leaf/lcm/port/tipc_port.h"

#include "base/log.h"
#include "pub/fabric/run_state.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/port/sending_port.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

constexpr u32 kOnlyBoard = 1;  // of a box parent
constexpr u32 kUnknownCount = 0xFFFFFFFF;

void LogChange(u32 logic_port, STK_PANEL_PORT old_port, const leaf::Member& chosen) {
  if (old_port == 0 || old_port == kInvalidPort) {
    log::Debug("[KEY]        : Tipc port change from invalid value into %#x.\r\n\r\n", chosen.PanelPort).Key();
    return;
  }
  if (chosen.PanelPort == old_port) return;
  const leaf::Member* old = leaf::FindMember(logic_port, old_port);
  log::Debug(
      "[KEY]        : Sending port of TIPC changed. (StackPort: %u, OldPort: %#x, NewPort: %#x, OldCnt: %u %u, NewCnt: %u %u)\r\n\r\n",
      logic_port, old_port, chosen.PanelPort, old != nullptr ? old->DetectTimerCount : kUnknownCount,
      old != nullptr ? old->AckTimerOut : kUnknownCount, chosen.DetectTimerCount, chosen.AckTimerOut)
      .Key();
}

// A fresh exchange over a noisy link beats only one that is falling silent.
bool Beats(const leaf::Member& candidate, const leaf::Member& best) {
  if (leaf::HasFreshDetect(candidate) && !leaf::HasCleanCrc(candidate)) return !leaf::HasFreshDetect(best);
  return VSTK_RMCLM_PhyPortChgCheck(&best, &candidate) == 1;
}

}  // namespace

STK_ERRCODE VSTK_LCM_GetPanelPortBySlotForTipc(u32 chassis_id, u32 slot, STK_PANEL_PORT* panel_port) {
  if (panel_port == nullptr) return kLcmNullArgument;
  const u32 mode = vstk::SwitchMode();
  if (mode == STK_RUNNING_STATE_TYPE_SWITCH || vstk::IsNegotiatingMode(mode)) return leaf::kLcmNotLeafMode;

  u32 direct = leaf::kNoLogicPort;
  if (VSTK_RMLCM_GetLogPortByDestSlot(leaf::HasChassisParent() ? chassis_id : slot, &direct) == kOk &&
      VSTK_RMLCM_GetPhyPortForTipc(slot, direct, panel_port) == kOk) {
    return kOk;
  }
  STK_ERRCODE rc = kFailed;
  for (u32 logic_port : leaf::LogicPortIds()) {
    rc = VSTK_RMLCM_GetPhyPortForTipc(slot, logic_port, panel_port);
    if (rc == kOk) break;
  }
  return rc;
}

STK_ERRCODE VSTK_RMLCM_GetPhyPortForTipc(u32 board_slot, u32 logic_port, STK_PANEL_PORT* panel_port) {
  if (panel_port == nullptr) return kNullArgument;
  if (!leaf::IsLogicPortId(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid logic port, LogPort: %u\r\n", logic_port);
    return adp::kBadLogicPort;
  }
  const bool by_board = leaf::HasChassisParent();
  const u32 board = by_board ? board_slot : kOnlyBoard;
  if (!leaf::IsParentBoard(board)) return leaf::kBadParentBoard;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNoLocalInfo;

  leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  const STK_PANEL_PORT cached = port.TipcPhyPort[board - 1];
  leaf::Member* best = nullptr;
  for (leaf::Member& member : leaf::Members(port)) {
    if (!leaf::IsTrunkMember(member) || (by_board && leaf::PeerSlotOf(member) != board)) continue;
    if (VSTK_RMLCM_ComPhyPortForTipc(cached, &member, &best) != kOk) continue;
    *panel_port = cached;
    return kOk;
  }
  const STK_ERRCODE rc = VSTK_RMLCM_PhyPortChgProc(logic_port, cached, best, panel_port);
  if (rc == kOk) port.TipcPhyPort[board - 1] = *panel_port;
  return rc;
}

STK_ERRCODE VSTK_RMLCM_ComPhyPortForTipc(STK_PANEL_PORT cached, VSTK_RMLCM_MEMBER_PORT_S* member,
                                         VSTK_RMLCM_MEMBER_PORT_S** best) {
  if (member == nullptr || best == nullptr) return kLcmNullArgument;
  if (leaf::HasFreshDetect(*member) && leaf::HasCleanCrc(*member) && leaf::IsSamePort(member->PanelPort, cached))
    return kOk;
  if (*best == nullptr || Beats(*member, **best)) *best = member;
  return leaf::kLcmCachedPortUnfit;
}

STK_ERRCODE VSTK_RMLCM_PhyPortChgProc(u32 logic_port, STK_PANEL_PORT old_port, const VSTK_RMLCM_MEMBER_PORT_S* chosen,
                                      STK_PANEL_PORT* panel_port) {
  if (chosen == nullptr) return adp::kNoUsableMember;
  if (panel_port == nullptr) return kNullArgument;
  LogChange(logic_port, old_port, *chosen);
  *panel_port = chosen->PanelPort;
  return kOk;
}

}  // namespace swarm
