#include "vstk/leaf/lcm/port_lookup.h"

#include "base/log.h"
#include "cfg/startup/startup_check.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/member_search.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

namespace {

constexpr u32 kChassisFabricPortCount = 32;

}  // namespace

u32 VSTK_RMLCM_IsFabricPortLegal(u32 fabric_port) {
  const u32 last = leaf::HasChassisParent() ? kChassisFabricPortCount : vstk::kFabricPortCount;
  return Numbers(1, last).Contains(fabric_port) ? 1 : 0;
}

STK_ERRCODE VSTK_RMLCM_GetPhyportpointer(u8 logic_port, STK_PANEL_PORT panel_port, VSTK_RMLCM_MEMBER_PORT_S** member) {
  if (member == nullptr) return kLcmNullArgument;
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  for (leaf::Member& chained : leaf::Members(leaf::LogicPortAt(*local, logic_port))) {
    if (STK_NVRAM_PortCheck(chained.PanelPort) != kOk) {
      log::Debug("[ERR][LCM]   : Wrong panelport in port link! The panelport is %x\r\n\r\n", chained.PanelPort);
    } else if (leaf::IsSamePort(chained.PanelPort, panel_port)) {
      *member = &chained;
      return kOk;
    }
  }
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_GetPhyPortState(STK_PANEL_PORT panel_port, u32* state) {
  if (state == nullptr) return kLcmNullArgument;
  *state = leaf::kPortDown;
  const leaf::LocatedMember found = leaf::FindMember(panel_port);
  if (!found) return leaf::kLcmNotMemberPort;
  *state = found.member->ProState;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetMemportStateByPhyport(STK_PANEL_PORT panel_port, u32* state) {
  if (state == nullptr) return kLcmNullArgument;
  *state = leaf::kPortDown;
  const leaf::LocatedMember found = leaf::FindMember(panel_port);
  if (!found) return kLcmCallFailed;
  *state = found.member->ProState;
  log::Debug("[INFO][LCM]  : Success to get Memberport and State, PanelPort: %x, LogPort: %u, Memberport State:%d.\r\n",
             panel_port, found.logic_port, *state);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetStackportByPhyport(STK_PANEL_PORT panel_port, u8* logic_port, u32* state) {
  if (logic_port == nullptr || state == nullptr) return kLcmNullArgument;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  *logic_port = leaf::kNoLogicPort;
  *state = leaf::kPortDown;
  const leaf::LocatedMember found = leaf::FindMember(panel_port);
  if (!found) return kLcmCallFailed;
  *logic_port = found.logic_port;
  *state = leaf::LogicPortAt(*local, found.logic_port).ProState;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetMemportReportStateByPhyport(STK_PANEL_PORT panel_port, u32* report_state) {
  if (report_state == nullptr) return kLcmNullArgument;
  *report_state = 0;
  const leaf::LocatedMember found = leaf::FindMember(panel_port);
  if (!found) return kLcmCallFailed;
  *report_state = found.member->ReportState;
  log::Debug(
      "[INFO][LCM]  : Success to get Memberport and Report State, PanelPort: %#x, LogPort: %u, Report State: %d.\r\n",
      panel_port, found.logic_port, *report_state);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetStackportState(u32 logic_port, u32* state) {
  if (state == nullptr) return kLcmNullArgument;
  *state = leaf::kPortDown;
  if (!leaf::IsLogicPortId(logic_port)) {
    log::Debug("[ERR][LCM]   : The input StackportId is error, Stackport: %u\r\n\r\n", logic_port);
    return kLcmCallFailed;
  }
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  *state = leaf::LogicPortAt(*local, logic_port).ProState;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetLogPortState(u32* state) {
  if (state == nullptr) return kLcmNullArgument;
  *state = leaf::kPortDown;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (leaf::IsAnyLogicPortUp(*local)) *state = leaf::kPortUp;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetLogPortByDestSlot(u32 slot, u32* logic_port) {
  if (logic_port == nullptr) return kLcmNullArgument;
  for (u32 number : leaf::LogicPortIds()) {
    if (leaf::ParentOf(number).StackID != slot) continue;
    *logic_port = number;
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_GetAllNbrInfo(VSTK_RMLCM_ALL_NBR_INFO_S* neighbours, u32* count) {
  if (neighbours == nullptr || count == nullptr) return kLcmNullArgument;
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  neighbours->RMSlot = local->RMSlot;
  u32 filled = 0;
  for (u32 number : leaf::LogicPortIds()) {
    const u32 index = number - 1;
    if (local->NbrExist[index] != 1) continue;
    neighbours->NbrMac[filled] = local->NbrMac[index];
    neighbours->NbrExist[filled] = 1;
    neighbours->NbrState[filled] = local->NbrState[index];
    neighbours->NbrPRStack[filled] = local->NbrPRStack[index];
    neighbours->NbrLogicPort[filled] = local->NbrLogicPort[index];
    ++filled;
  }
  *count = filled;
  return kOk;
}

}  // namespace swarm
