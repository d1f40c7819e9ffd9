/*
 * Answers questions about fabric ports and their member ports from the shared record behind
 * g_pstPRLCMLocalInfo. Some queries start from a panel port and let LocateMember find its fabric
 * port; others start from a port number, which is range-checked before PortOf picks the record.
 * Nothing here changes the record, but VSTK_PRLCM_GetPhyportpointer hands out a pointer into it.
 */
#include "vstk/parent/link/port/lookup.h"

#include "base/log.h"
#include "base/port_codes.h"
#include "cfg/startup/startup_check.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

STK_ERRCODE VSTK_PRLCM_GetPhyportpointer(u8 fabric_port, STK_PANEL_PORT port, STK_LCM_MEMPORT_S** member) {
  if (member == nullptr) return kLcmNullArgument;
  if (!vstk::IsFabricPort(fabric_port)) return kLcmCallFailed;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kLcmNoRecord;

  for (STK_LCM_MEMPORT_S& candidate : Members(PortOf(*local, fabric_port))) {
    // A record with a malformed panel port is logged and passed over, so it does not end the
    // search for the others.
    if (STK_NVRAM_PortCheck(candidate.PanelPort) != kOk) {
      log::Debug("[ERR][LCM]   : Wrong panelport in function STK_LCM_GetPhyportpointer! The panelport is %x\r\n\r\n",
                 candidate.PanelPort);
    } else if (lcm::IsSamePort(candidate.PanelPort, port)) {
      *member = &candidate;
      // The caller now holds the live member, not a copy. When nothing matches, *member keeps its
      // old value.
      return kOk;
    }
  }
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_GetPhyPortState(STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) return kLcmNullArgument;
  const STK_LCM_MEMPORT_S* member = LocateMember(port).Member;
  *state = member != nullptr ? member->ProState : lcm::kPortDown;
  return member != nullptr ? kOk : LcmError(adp::kPortNotFound);
}

STK_ERRCODE VSTK_PRLCM_GetStackportByPhyport(STK_PANEL_PORT port, u8* fabric_port, u32* state) {
  if (fabric_port == nullptr || state == nullptr) return kLcmNullArgument;
  *fabric_port = 0;
  *state = lcm::kPortDown;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  // Both outputs were preset to 0 and down, so a failed lookup still leaves them defined.
  const LocatedMember found = LocateMember(port);
  if (found.Member == nullptr) return kLcmCallFailed;
  *fabric_port = static_cast<u8>(found.FabricPort);
  *state = PortOf(*local, found.FabricPort).ProState;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GetAllPortByProType(u32 logic_port, STK_PANEL_PORT* ports, u32* count, u32 state) {
  if (ports == nullptr || count == nullptr) return kLcmNullArgument;
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR]        : The input StackportId %u is error.\r\n", logic_port);
    return LcmError(adp::kBadFrame);
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  *count = 0;
  for (const STK_LCM_MEMPORT_S& member : Members(PortOf(*local, vstk::FabricPortOf(logic_port)))) {
    if (member.ProState == state) ports[(*count)++] = member.PanelPort;
  }
  // No match counts as a failure, with *count at 0; the earlier error returns leave *count
  // untouched.
  return *count != 0 ? kOk : kLcmCallFailed;
}

STK_ERRCODE VSTK_PRLCM_GetSlotByLogPort(u32 fabric_port, u32* slot) {
  if (slot == nullptr) return kLcmNullArgument;
  // The argument is a fabric port number and goes to PortOf unconverted, unlike the logic port in
  // VSTK_PRLCM_GetAllPortByProType.
  if (!vstk::IsFabricPort(fabric_port)) {
    log::Debug("[ERR][LCM]   : invalid logic port, LogPort: %u\r\n", fabric_port);
    return kAdpBadParameter;
  }
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  *slot = PortOf(*local, fabric_port).BindSlot;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GetLogPortState(u32* state) {
  if (state == nullptr) return kLcmNullArgument;
  *state = lcm::kPortDown;
  const VSTK_PRLCM_LOCAL_INFO_S* local = g_pstPRLCMLocalInfo;
  if (local == nullptr) return kFailed;
  for (const VSTK_PRLCM_FABRIC_PORT_S& port : local->FabricPort) {
    if (IsUp(port)) *state = lcm::kPortUp;
  }
  return kOk;
}

}  // namespace swarm
