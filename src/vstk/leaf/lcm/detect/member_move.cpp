/*
 * Puts a member port on the logic port that belongs to the parent it hears. A detect request
 * enters at VSTK_RMLCM_CompFirstUpPort, which compares the sender's MAC with the parent records
 * and picks a target. VSTK_RMLCM_LogportChange then takes the member off its old chain through
 * VSTK_RMLCM_DeletePortFromLink and appends it to the new one. The member's own record moves
 * between chains and is not copied, so each chain's MemberNum has to change together with its
 * links.
 */
#include "vstk/leaf/lcm/detect/member_move.h"

#include "base/log.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/codes.h"
#include "vstk/leaf/lcm/port_lookup.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

// A parent that has found fault with our logic port asks for a new choice.
bool DisputesLogicPort(const VSTK_DETECT_BODY_S& body) {
  return body.CheckResult == leaf::kCheckOtherFabricPort || body.CheckResult == leaf::kCheckBadFabricPort;
}

// A logic port with no known parent is open too, so the first undisputed request on an unused port
// passes without a search.
bool IsOpenTo(u32 logic_port, const Mac& parent) {
  const Mac& known = leaf::ParentOf(logic_port).ParentDeviceMAC;
  return known == parent || !leaf::IsKnownMac(known);
}

// Folds the outcomes into two: a member that is already in place gives kOk, while a completed move
// gives kFailed just as a failed one does, because the current request still came in on the old
// logic port.
STK_ERRCODE MoveAndRefuse(STK_PANEL_PORT panel_port, u32 logic_port) {
  return VSTK_RMLCM_LogportChange(panel_port, logic_port) == leaf::kAllProcessed ? kOk : kFailed;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_CompFirstUpPort(const VSTK_DETECT_PKT_S* request, const VSTK_DETECT_BODY_S* body) {
  if (request == nullptr || body == nullptr) return kFailed;
  const u32 received_on = request->Ctrl.RecvStackPort;
  const STK_PANEL_PORT panel_port = request->Ctrl.RecvPanelPort;
  if (!leaf::IsLogicPortId(received_on)) return kFailed;
  if (!DisputesLogicPort(*body) && IsOpenTo(received_on, body->SysMac)) return kOk;

  u32 free_port = leaf::kNoLogicPort;
  for (u32 number : leaf::LogicPortIds()) {
    const VSTK_RMLCM_PARENT_S& parent = leaf::ParentOf(number);
    // Without a port that already names the sender, the last invalid record visited wins. That may
    // be the receiving port itself: if port 1 is disputed but has no valid parent and port 2
    // belongs to another parent, free_port is 1, the change reports kAllProcessed for a member
    // chained on 1, and the request passes.
    if (parent.ValidFlag != leaf::kParentValid) free_port = number;
    if (parent.ParentDeviceMAC != body->SysMac) continue;
    if (number == received_on) {
      log::Debug("[INFO][LCM]  : Logport ok, port check valid, RecvLogicPort: %u, RecvPhyPort: %x\r\n", received_on,
                 panel_port);
      return kOk;
    }
    log::Debug("[ERR][LCM]   : Logic port change %u into [%u]!!!!\n\r\n", received_on, number);
    return MoveAndRefuse(panel_port, number);
  }

  if (free_port == leaf::kNoLogicPort) return kFailed;
  log::Debug("[KEY]        : RMLCM change the port %#x to new logic port %u.\r\n\r\n", panel_port, free_port).Key();
  return MoveAndRefuse(panel_port, free_port);
}

STK_ERRCODE VSTK_RMLCM_LogportChange(STK_PANEL_PORT panel_port, u32 logic_port) {
  if (!leaf::IsLogicPortId(logic_port)) {
    log::Debug("[ERR][LCM]   : Invalid dest logic port, PanelPort: %x, LogPort: %u\r\n", panel_port, logic_port);
    return kFailed;
  }
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  u8 origin = leaf::kNoLogicPort;
  u32 state = leaf::kPortDown;
  if (const STK_ERRCODE rc = VSTK_RMLCM_GetStackportByPhyport(panel_port, &origin, &state); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get logic port, PanelPort: %x, LogPort: %u\r\n", panel_port, logic_port);
    return rc;
  }
  if (!leaf::IsLogicPortId(origin)) {
    log::Debug("[ERR][LCM]   : Invalid logic port, PanelPort: %x, LogPort: %u\r\n", panel_port, origin);
    return kOk;
  }
  // Has to come before the unlinking. Otherwise a member that is already in place would be moved
  // to the tail of its own chain and its request refused.
  if (origin == logic_port) return leaf::kAllProcessed;

  leaf::LogicPort& from = leaf::LogicPortAt(*local, origin);
  if (from.MemberHead == nullptr) {
    log::Debug("[ERR][LCM]   : Head of port link is null, PanelPort: %x, LogPort: %u\r\n", panel_port, origin);
    return kFailed;
  }
  leaf::Member* member = nullptr;
  if (VSTK_RMLCM_DeletePortFromLink(panel_port, &from, &member) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to delete port, PanelPort: %x, LogPort: %u, OrgLogPort: %u\r\n", panel_port,
               logic_port, origin);
    return kFailed;
  }
  if (member == nullptr) {
    log::Debug("[ERR][LCM]   : Failed to find the port, PanelPort: %x, LogPort: %u, OrgLogPort: %u\r\n", panel_port,
               logic_port, origin);
    return kFailed;
  }

  // The member is off its old chain by now, so it can be linked into another. The increment
  // balances the decrement in VSTK_RMLCM_DeletePortFromLink.
  leaf::LogicPort& to = leaf::LogicPortAt(*local, logic_port);
  leaf::AppendMember(to, *member);
  ++to.MemberNum;
  log::Debug("[INFO][LCM]  : Succeed to add port, PanelPort: %x, LogPort: %u, OrgLogPort: %u\r\n", panel_port,
             logic_port, origin);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_DeletePortFromLink(STK_PANEL_PORT panel_port, VSTK_RMLCM_LOGIC_PORT_S* port,
                                          VSTK_RMLCM_MEMBER_PORT_S** member) {
  if (port == nullptr || member == nullptr) return kFailed;
  if (port->MemberHead == nullptr) {
    log::Debug("[ERR][LCM]   : NULL link, can not delete node, PanelPort: %x\r\n", panel_port);
    return kFailed;
  }
  for (leaf::Member& chained : leaf::Members(*port)) {
    if (!leaf::IsSamePort(chained.PanelPort, panel_port)) continue;
    // The loop is left right after this, so the walk does not step on from a node that is no
    // longer in the chain.
    leaf::UnlinkMember(*port, chained);
    // A count that is already 0 stays at 0 instead of being lowered past it, and the member is
    // still handed back.
    if (port->MemberNum == 0) {
      log::Debug("[ERR][LCM]   : Invalid port count, PanelPort: %x\r\n", panel_port);
    } else {
      --port->MemberNum;
    }
    *member = &chained;
    return kOk;
  }
  log::Debug("[ERR][LCM]   : Can find the last node, PanelPort: %x\r\n", panel_port);
  return kFailed;
}

}  // namespace swarm
