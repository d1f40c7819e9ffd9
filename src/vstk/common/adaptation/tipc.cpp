#include "vstk/common/adaptation/tipc.h"

#include "adp/chip/chips.h"
#include "adp/port/chip_port.h"
#include "base/log.h"
#include "platform/chip.h"
#include "platform/chip_groups.h"

namespace swarm {

vstk::TipcHooks g_stTipcCallBackFunList;

STK_ERRCODE VSTK_TipcHookFunctionReg(vstk::TipcNodeHook hook) {
  g_stTipcCallBackFunList.Node = hook;
  return kOk;
}

STK_ERRCODE VSTK_TipcOutPortCallbackReg(vstk::TipcOutPortCallback callback) {
  g_stTipcCallBackFunList.OutPort = callback;
  return kOk;
}

void VSTK_TipcAddAclEntryReg(vstk::TipcAddAclEntryHook hook) { g_stTipcCallBackFunList.AddAclEntry = hook; }

vstk::TipcNodeHook VSTK_GetTipcHookFun() { return g_stTipcCallBackFunList.Node; }

vstk::TipcOutPortCallback VSTK_GetTipcOutPortHookFun() { return g_stTipcCallBackFunList.OutPort; }

vstk::TipcAddAclEntryHook VSTK_GetTipcAddAclEntryFun() { return g_stTipcCallBackFunList.AddAclEntry; }

STK_ERRCODE VSTK_ACL_NotifyTipcAddEntry() {
  const vstk::TipcAddAclEntryHook hook = VSTK_GetTipcAddAclEntryFun();
  if (hook == nullptr) {
    log::Debug("[ERR][VADP]  : Notify TIPC add entry fail for hook fun is NULL.\r\n");
    return kFailed;
  }
  log::Debug("[INFO][VADP] : Notify TIPC add entry. Ret:%#x\r\n", hook());
  return kOk;
}

STK_ERRCODE VSTK_PortAddDelTipcGroup(STK_PANEL_PORT port, u32 group, u32 operation) {
  u8 found_unit = 0;
  u8 found_port = platform::kCpuPort;
  if (port != vstk::kCpuPort) {
    if (const STK_ERRCODE rc = STK_GetUintAndPort(port, &found_unit, &found_port); rc != kOk) {
      log::Debug("[ERR][VADP]  : Get unit port failed base panelport. PanelPort:%#x, Ret:%#x\r\n", port, rc);
      return kFailed;
    }
  }
  const u32 is_trunk = 0;
  const u32 unit = found_unit;
  const u32 chip_port = found_port;
  const platform::Layer2GroupPorts ports = {
      .GroupId = group, .Count = 1, .IsTrunk = &is_trunk, .Units = &unit, .Ports = &chip_port, .VlanId = 1};
  if (operation == vstk::kTipcGroupAdd) {
    if (const i32 rc = FE_XGS_L2MC_AddOutPortByMCID(unit, &ports); !adp::AddOk(rc)) {
      log::Debug("[ERR][VADP]  : VSTK add port to tipc mc group failed. Ret:%#x\r\n", rc);
      return kFailed;
    }
  } else if (const i32 rc = FE_XGS_L2MC_DelOutPortByMCID(unit, &ports); !adp::DeleteOk(rc)) {
    log::Debug("[ERR][VADP]  : VSTK delete port from multicast group failed. UNIT: %u, ERRCODE: %lx\r\n\r\n", unit, rc);
    return rc;
  }
  log::Debug(
      "[INFO][VADP] : VSTK add or del port to tipc mc group success. PanelPort:%#x(0: CPU Port), MCID:%lu, Optype:%u(1: Add).\r\n",
      port, group, operation);
  return kOk;
}

}  // namespace swarm
