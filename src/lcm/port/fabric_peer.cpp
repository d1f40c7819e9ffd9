#include "lcm/port/fabric_peer.h"

#include "base/log.h"
#include "base/stack_limits.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "lcm/stack_port.h"
#include "pro/records.h"
#include "pub/board/board_types.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/enable_mode.h"
#include "vstk/common/front/topology_front.h"
#include "vstk/parent/link/port/member_queries.h"

namespace swarm {

STK_ERRCODE STK_ADP_GetPeerSpineID(u32* stack_id) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr || stack_id == nullptr) return kLcmNullArgument;

  for (u32 neighbour : local->NbrInfo.NbrStackId) {
    if (neighbour == 0 || neighbour == local->StackId) continue;
    *stack_id = neighbour;
    log::Debug("[INFO][LCM]  : Get tor ltf peer parent stack id %u when nbr lost.\r\n", neighbour);
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE STK_PreRefreshForwLink(const STK_LCM_STACKPORT_S* record, u8 stack_port) {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (record == nullptr || local == nullptr) return kNullArgument;
  if (!IsStackPortId(stack_port)) {
    log::Debug("[ERR]        : StackLogicPort:%u is invalid.\r\n", stack_port);
    return kBadParameter;
  }
  const u32 other = OtherStackPort(stack_port);
  const u32 other_state = local->Port(other).ProState;
  log::Debug("[INFO]       : stacklogicport:%u prostate:%u otherstacklogicport:%u otherprostate:%u\r\n", stack_port,
             record->ProState, other, other_state);
  if (record->ProUpMemberPortNum != 0 || record->ProState != lcm::kPortUp || other_state != lcm::kPortDown)
    return kFailed;

  const bool enabled = vstk::IsFabricEnabled();
  const u32 device_type = STK_GetDeviceTypeVar();
  log::Debug("[KEY]        : System LTFEnableFlag: %u, Devicetye:%u .\r\n\r\n", enabled, device_type).Key();
  u32 peer = 0;
  if (VSTK_ADP_IsTorParentAbilityRole(device_type) != 1 || !enabled || STK_ADP_GetPeerSpineID(&peer) != kOk)
    return kFailed;
  VSTK_TOPO_RefreshForwLinkWhenPreReset(peer);
  return kOk;
}

u32 STK_LCM_CalculateChipNumFromPort(u32 stack_id, STK_PANEL_PORT port) {
  const u32 board_type = STK_PRO_GetBoardType(stack_id);
  STK_PANEL_PORT peer_port = 0;
  if (VSTK_PRLCM_GetPeerPanelPort(port, &peer_port) != kOk) {
    u32 peer_id = 0;
    if (STK_GetPeerInfoByPhyport(port, &peer_port, &peer_id) != kOk || !pub::IsLegalStackId(peer_id)) return 0;
  }
  return STK_ADP_IsNeedChangeChipNum(board_type, peer_port) == 1;
}

}  // namespace swarm
