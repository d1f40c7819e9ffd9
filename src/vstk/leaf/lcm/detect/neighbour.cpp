/*
 * Turns an accepted detect request into the neighbour state of the logic port that received it.
 * VSTK_RMLCM_GetNbrInfo first refreshes the leaf's view of its parent and then branches on
 * ProState. A port that is down loses its members toward other parents, is marked up and records
 * the sender; a port that is up ignores the same MAC and hands a different one to
 * VSTK_RMLCM_NbrChangeProc. The records sit in the Nbr arrays of the shared local info.
 */
#include "vstk/leaf/lcm/detect/neighbour.h"

#include "base/log.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/detect/neighbour_loss.h"
#include "vstk/leaf/lcm/detect/parent_view.h"
#include "vstk/leaf/lcm/nego/port_type.h"
#include "vstk/leaf/lcm/port/down.h"
#include "vstk/leaf/lcm/port/uplink_ports.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {
namespace {

// Logic ports count from 1 and the arrays from 0, so port 2 fills index 1. RMSlot is a single
// value for the whole leaf, so the neighbour recorded last sets it.
void RecordNeighbour(leaf::LocalInfo& local, u32 logic_port, const VSTK_DETECT_BODY_S& body) {
  const u32 index = logic_port - 1;
  local.NbrPRStack[index] = body.StackId;
  local.NbrLogicPort[index] = body.StackPortId;
  local.NbrState[index] = body.RunState;
  local.NbrExist[index] = 1;
  local.NbrMac[index] = body.SysMac;
  local.RMSlot = body.AllocatedSlot;
}

STK_ERRCODE FindNeighbour(u32 logic_port, const VSTK_DETECT_BODY_S& body) {
  return VSTK_RMLCM_FindNbrProc(logic_port, static_cast<u8>(body.StackPortId));
}

bool CheckFound(STK_ERRCODE rc) {
  if (rc != kOk) log::Debug("[ERR][LCM]   : Find Nbr Pro failed, Ret: %#x.\r\n", rc);
  return rc == kOk;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_GetNbrInfo(const VSTK_RMLCM_MEMBER_PORT_S* member, const VSTK_DETECT_BODY_S* body,
                                  const VSTK_DETECT_PKT_S* request) {
  if (member == nullptr || body == nullptr || request == nullptr) return kLcmNullArgument;
  // With a chassis parent the member's own state decides, otherwise the link verdict carried with
  // the request. A request that does not pass is skipped with kOk and changes nothing.
  const bool accepted =
      leaf::HasChassisParent() ? leaf::IsReportedUp(*member) : request->Ctrl.DownReason == leaf::kLinkValid;
  if (!accepted) return kOk;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  const auto logic_port = static_cast<u8>(request->Ctrl.RecvStackPort);
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;
  if (body->SysMac == local->Mac) return kOk;

  VSTK_RMLCM_UpdateLocalInfo(logic_port, body);
  VSTK_RMLCM_PortNegoResultPro(PanelPort(request->Ctrl.RecvPanelPort).Type());
  // The flag is raised before the call and not lowered here, so later requests do not set up the
  // schedule again while it stays raised.
  if (leaf::HasChassisParent() && local->UplinkScheSet == 0) {
    local->UplinkScheSet = 1;
    VSTK_RMLCM_SetUplinkPortSche();
  }
  local->StackId = body->AllocatedSlot;
  local->DomainId = body->DomainId;

  leaf::LogicPort& port = leaf::LogicPortAt(*local, logic_port);
  if (port.ProState != leaf::kPortDown) {
    // Repeated requests from the same parent end here, after the parent view, StackId and DomainId
    // have been refreshed.
    if (local->NbrMac[logic_port - 1] == body->SysMac) return kOk;
    log::Debug("[INFO][LCM]  : Find Nbr Pro: nbr change, RevLogicPort: %d, DetectStackPort: %d, PanelPort: %#x.\r\n",
               logic_port, body->StackPortId, member->PanelPort);
    CheckFound(VSTK_RMLCM_NbrChangeProc(logic_port, body));
    return kOk;
  }

  // Runs while the logic port is still marked down, so that it does not come up with members that
  // lead to two different parents.
  VSTK_RMLCM_PreNbrFindProc(logic_port, body);
  port.ProState = leaf::kPortUp;
  RecordNeighbour(*local, logic_port, *body);
  log::Debug("[INFO][LCM]  : RMCLM begin to find Nbr, RevLogicPort: %d, DetectStackPort: %d, PanelPort: %#x.\r\n",
             logic_port, body->StackPortId, member->PanelPort);
  if (const STK_ERRCODE rc = FindNeighbour(logic_port, *body); !CheckFound(rc)) {
    log::FailureRecord(log::kLcm, rc, "LCM find neighbor process failed. STACKPORT: %u.", logic_port);
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_PreNbrFindProc(u32 logic_port, const VSTK_DETECT_BODY_S* body) {
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr || body == nullptr) return kFailed;
  for (leaf::Member& member : leaf::ProUpMembers(leaf::LogicPortAt(*local, logic_port))) {
    if (member.PeerMac != body->SysMac) VSTK_RMLCM_MemPortDownProc(&member, static_cast<u8>(logic_port));
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_NbrChangeProc(u32 logic_port, const VSTK_DETECT_BODY_S* body) {
  if (body == nullptr) return kFailed;
  // The loss has to come first: it acts only while NbrExist is 1 and clears the same Nbr entries
  // that RecordNeighbour fills, so the other order would wipe the new neighbour.
  if (VSTK_RMLCM_LostNbrProc(logic_port) != kOk) return kLcmReleaseFailed;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;

  RecordNeighbour(*local, logic_port, *body);
  return FindNeighbour(logic_port, *body) == kOk ? kOk : kLcmReleaseFailed;
}

}  // namespace swarm
