/*
 * Changes the local member's stack ID and domain in the link manager's records. A new stack ID is
 * checked first and then written to the several places that hold a copy, so a refused ID leaves
 * the records as they were.
 */
#include "lcm/identity.h"

#include "base/log.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/stack_port.h"
#include "lcm/topology/unit.h"
#include "pub/board/limits.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/front/link_front.h"

namespace swarm {

STK_ERRCODE STK_LCM_SetLocalStackID(u32 stack_id) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  lcm::TopoNode* own_unit = STK_LCM_GetTopoUnitInfo();
  if (local == nullptr || own_unit == nullptr) return kFailed;
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[ERR][FCM]   : Wrong stack id:%u\r\n\r\n", stack_id);
    return kFailed;
  }

  log::Debug("[INFO][LCM]  : Set stack ID in global variable. (old-value=%u, new-value=%u)\r\n\r\n", local->StackId,
             stack_id);
  local->StackId = stack_id;
  own_unit->StackId = stack_id;
  // The panel port number contains the slot, so the member ports have to follow the new ID or they
  // would still name the old one.
  for (const STK_LCM_STACKPORT_S& record : local->StackPort) {
    for (STK_LCM_MEMPORT_S& member : lcm::Members(record))
      member.PanelPort = PanelPort(member.PanelPort).WithSlot(stack_id);
  }
  VSTK_LCM_SetStackID(stack_id);
  VSTK_ADP_SetLocalVarStackIDInfo(stack_id);
  return kOk;
}

// The domain is stored as given; kFailed means that there is no local record.
STK_ERRCODE STK_LCM_SetDomainID(u32 domain) {
  STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][PRO]   : LCM Local Info is NULL, quit LCM Timeout Check\r\n\r\n");
    return kFailed;
  }
  log::Key(": Domain change from invalid to valid, the domain is %d.\r\n\r\n", domain);
  local->DomainId = domain;
  return kOk;
}

}  // namespace swarm
