#include "lcm/topology/routes.h"

#include "adp/chip/module_ids.h"
#include "adp/chip/routes.h"
#include "adp/frame/out_port.h"
#include "adp/other_devices.h"
#include "base/log.h"
#include "base/model.h"
#include "lcm/member_port.h"
#include "lcm/queries.h"
#include "pub/board/device_type.h"

namespace swarm {

STK_ERRCODE STK_UpdataRouteTablebyPannelPort(STK_PANEL_PORT port, u32 update) {
  if (STK_GetDeviceTypeVar() != kDeviceZE3910DO) return kOk;

  u8 stack_port = 0;
  u32 state = lcm::kPortDown;
  if (STK_GetStackportByPhyport(port, lcm::kStateOfMemberPort, &stack_port, &state) != kOk) {
    log::Debug("[ERR]        : Get Stackport by PanelPort(%x) failed.\r\n\r\n", port);
    return kFailed;
  }
  const STK_LCM_TOPO_TABLE_S* table = STK_LCM_GetRouteTableInfo();
  if (table == nullptr) {
    log::Debug("[ERR]        : Get RouteTable Info failed.\r\n\r\n");
    return kFailed;
  }

  for (u32 member : MemberIds()) {
    if (table->OutStackport[member] != stack_port) continue;
    const adp::SlotModIds mods = adp::ModIdsOf(member);
    if (!mods) {
      log::Debug("[ERR]        : Failed to get dest mod, DestSlot: %u.\r\n\r\n", member);
      continue;
    }
    for (u32 mod : mods) {
      if (const STK_ERRCODE rc = STK_ADP_UpdateRouteOfPort(port, mod, update); rc != kOk) {
        log::Debug("[ERR]        : Failed to call update route ucPort; Ret: %x, Port: %x, DestMod: %u.\r\n\r\n", rc,
                   port, mod);
      }
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_Refrash2480ForTbl(u32 destination) {
  if (!Model().IsNetworkProcessor()) return kOk;

  u8 stack_port = 0;
  if (const STK_ERRCODE rc = STK_GetStackportByDestSlot(destination, &stack_port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed refrash forward table for can not get logic port, Ret: %x, DestSlot: %u\r\n", rc,
               destination);
    return rc;
  }
  return STK_AddRouteTrunk(destination, stack_port);
}

}  // namespace swarm
