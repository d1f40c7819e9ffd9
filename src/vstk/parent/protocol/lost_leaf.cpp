#include "vstk/parent/protocol/lost_leaf.h"

#include "base/log.h"
#include "pub/board/stack_role.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/reports.h"
#include "upg/groups/leaf_orders.h"
#include "vstk/common/adaptation/virtual_chassis.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"

namespace swarm {

namespace {

// TIPC names a node by chassis * 256 + slot. A chassis's leaf is a chassis of its own; a box's is a slot of chassis 1.
constexpr u32 kTipcChassisStep = 256;

void NotifyTipc(u32 slot) {
  const STK_TIPC_LOST_CHASSIS_FUNC hook = STK_GetTipcLostChassisReg();
  if (hook == nullptr) {
    log::Debug("[INFO][PRO]  : TIPC have not registered call back function when lost chassis %u.\r\n", 0);
    return;
  }
  const u32 node = vstk::IsChassisLeaf() ? slot * kTipcChassisStep : kTipcChassisStep + slot;
  log::Debug("[INFO][PRO]  : PRO Notified TIPC chassis lost message, Lost ChassisSlotId = %u.\r\n", node);
  hook(node);
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_NbrLostDelAloneLC(u32 slot) {
  log::Debug("[INFO][PRO]  : VSTK PRPRO Del Alone LC, RMMemberID: %u.\r\n", slot);
  NotifyTipc(slot);
  STK_NotifyMngNbrLost(slot, 1, 0);
  if (VSTK_PRPRO_DelLCInfo(slot) != kOk) {
    log::Debug("[ERR][PRO]   : VSTK PRO delete LC(RemoteSlotId: %d) fail.\r\n\r\n", slot);
    return kFailed;
  }
  if (parent::IsParentMode()) {
    VSTK_PRO_ClrSingleSynModAck(slot);
    if (STK_SetRemPresentState(slot, 0) != kOk) {
      log::Debug("[ERR][PRO]   : VSTK PRO Set Slot(%d) offline State failed.\r\n\r\n", slot);
      return kFailed;
    }
    log::Debug("[INFO][PRO]  : PRPRO Set Slot(%d) offline State succeeded.\r\n", slot);
    log::Key(": VSTK PRO Set Slot(%d) offline State succeeded.\r\n\r\n", slot);
  }
  log::Debug("[INFO][PRO]  : PRPRO Del Alone LC succeeded. RMMemberID: %u.\r\n", slot);
  log::Key(": VSTK PRPRO Del Alone LC succeeded. RMMemberID: %u.\r\n\r\n", slot);
  STK_UPG_LeafLostWhileClosing(slot);
  return kOk;
}

}  // namespace swarm
