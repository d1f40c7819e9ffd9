/*
 * Looks up and resets details of single member ports by walking the fabric ports of the local
 * record. The lookups copy values out to the caller, while VSTK_PRLCM_ClearPortStatistics writes
 * to the members themselves.
 */
#include "vstk/parent/link/port/member_queries.h"

#include "base/log.h"
#include "vstk/parent/link/ports.h"

namespace swarm {

using namespace parent;

namespace {

// A member whose protocol is up while its link is not up is passed over, whatever its flags say.
// With both down, the flags still count: IsMleafSwitches at 1 then gives true.
bool ForbidsUpgrade(const STK_LCM_MEMPORT_S& member) {
  if (member.LinkState != lcm::kPortUp && IsUp(member)) return false;
  if (member.IsMleafSwitches == 1) {
    log::Debug("[INFO][LCM]  : Cane not issu for linking more leaf, PanelPort: %x\r\n", member.PanelPort);
    return true;
  }
  if (member.IsMFabPorts == 1) {
    log::Debug("[INFO][LCM]  : Cane not issu for linking more spine, PanelPort: %x\r\n", member.PanelPort);
    return true;
  }
  return member.IsMSystems == 1;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_GetFabricMemPortAndState(STK_PANEL_PORT port, u32* fabric_port, u32* state) {
  if (fabric_port == nullptr || state == nullptr) return kLcmNullArgument;
  *fabric_port = 0;
  *state = lcm::kPortDown;
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;

  for (auto [number, fabric] : FabricPorts(*local)) {
    for (const STK_LCM_MEMPORT_S& member : CountedMembers(fabric)) {
      if (!lcm::IsSamePort(member.PanelPort, port)) continue;
      *fabric_port = number;
      *state = member.ProState;
      return kOk;
    }
  }
  return kFailed;
}

STK_ERRCODE VSTK_PRLCM_GetPeerPanelPort(STK_PANEL_PORT port, STK_PANEL_PORT* peer_port) {
  const STK_LCM_MEMPORT_S* member = LocateMember(port).Member;
  // The whole panel port must be equal here, so a port that LocateMember matched without regard to
  // the member ID can still be refused.
  if (peer_port == nullptr || member == nullptr || member->PanelPort != port) return kFailed;
  *peer_port = member->PeerPort;
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GetPortCheckInfo(u32* refuse) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (refuse == nullptr || local == nullptr) return kNullArgument;
  *refuse = 0;
  for (const VSTK_PRLCM_FABRIC_PORT_S& fabric : local->FabricPort) {
    for (const STK_LCM_MEMPORT_S& member : Members(fabric)) {
      // One forbidding member settles the answer, so the walk ends there.
      if (!ForbidsUpgrade(member)) continue;
      *refuse = 1;
      return kOk;
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_ClearPortStatistics(STK_PANEL_PORT port) {
  const VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;
  u32 visited = 0;
  for (const VSTK_PRLCM_FABRIC_PORT_S& fabric : local->FabricPort) {
    for (STK_LCM_MEMPORT_S& member : CountedMembers(fabric)) {
      // Members that do not match count too: the walk ends with kOk after kMaxMemberPorts members
      // in all.
      if (++visited > kMaxMemberPorts) return kOk;
      if (port != 0 && !lcm::IsSamePort(member.PanelPort, port)) continue;
      // DetectOverTimeCnt and DetectAckTimerOut stay as they are, so clearing the statistics does
      // not put off a detect timeout.
      member.DetectSndCnt = 0;
      member.DetectRecvCnt = 0;
      member.DetectAckRecvCnt = 0;
    }
  }
  return kOk;
}

}  // namespace swarm
