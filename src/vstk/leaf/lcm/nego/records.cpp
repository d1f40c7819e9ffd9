#include "vstk/leaf/lcm/nego/records.h"

#include "base/log.h"
#include "base/ranges.h"

namespace swarm {

constinit VSTK_LEAF_NEGO_INFO_S g_stLeafNegoInfo;
constinit VSTK_PORT_NEGO_INFO_S g_stPortNegoInfo;

STK_ERRCODE VSTK_RMLCM_SetLeafNegoState(u32 state) {
  if (!Numbers(VSTK_LEAF_NEGO_INIT, VSTK_LEAF_NEGO_TIMEOUT).Contains(state)) {
    log::Debug("[ERR]        : Invalid leaf negotiate state, LeafNegoState: %u\r\n", state);
    return kFailed;
  }
  g_stLeafNegoInfo.LeafNegoState = state;
  log::Debug("[INFO][LCM]  : Set leaf nego state %d success.(1:INIT,2:START,3:FINISH,4:TIMEOUT)\r\n", state);
  return kOk;
}

u32 VSTK_RMLCM_GetLeafNegoState() { return g_stLeafNegoInfo.LeafNegoState; }

STK_ERRCODE VSTK_RMLCM_SetCurrentNegoType(u32 type) {
  if (type != VSTK_LEAF_TYPE_TOR && type != VSTK_LEAF_TYPE_CHASSIS) {
    log::Debug("[ERR]        : Invalid leaf negotiate type, CurrentNegoType: %u\r\n", type);
    return kFailed;
  }
  g_stLeafNegoInfo.CurrentNegoType = type;
  return kOk;
}

u32 VSTK_RMLCM_GetCurrentNegoType() { return g_stLeafNegoInfo.CurrentNegoType; }

STK_ERRCODE VSTK_RMLCM_AddLeafNegoTime() {
  ++g_stLeafNegoInfo.LeafNegoTime;
  return kOk;
}

u32 VSTK_RMLCM_GetLeafNegoTime() { return g_stLeafNegoInfo.LeafNegoTime; }

STK_ERRCODE VSTK_RMLCM_ClearLeafNegoTime() {
  g_stLeafNegoInfo.LeafNegoTime = 0;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetLeafNegoTimeLock(u32 lock) {
  g_stLeafNegoInfo.LeafNegoTimeLock = lock;
  return kOk;
}

u32 VSTK_RMLCM_GetLeafNegoTimeLock() { return g_stLeafNegoInfo.LeafNegoTimeLock; }

STK_ERRCODE VSTK_RMLCM_SetLeafNegoTimeOut(u32 checks) {
  g_stLeafNegoInfo.LeafNegoTimeOut = checks;
  return kOk;
}

u32 VSTK_RMLCM_GetLeafNegoTimeOut() { return g_stLeafNegoInfo.LeafNegoTimeOut; }

u32 VSTK_RMLCM_GetNegoRst() { return g_stLeafNegoInfo.NegoRst; }

STK_ERRCODE VSTK_RMLCM_AddPortNegoTime() {
  ++g_stPortNegoInfo.PortNegoTime;
  return kOk;
}

u32 VSTK_RMLCM_GetPortNegoTime() { return g_stPortNegoInfo.PortNegoTime; }

STK_ERRCODE VSTK_RMLCM_ClearPortNegoTime() {
  g_stPortNegoInfo.PortNegoTime = 0;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetPortNegoState(u32 state) {
  if (!Numbers(VSTK_PORT_NEGO_IDLE, VSTK_PORT_NEGO_TIMEOUT).Contains(state)) {
    log::Debug("[ERR]        : Invalid port negotiate state, PortNegoState: %u\r\n", state);
    return kFailed;
  }
  g_stPortNegoInfo.PortNegoState = state;
  return kOk;
}

u32 VSTK_RMLCM_GetPortNegoState() { return g_stPortNegoInfo.PortNegoState; }

STK_ERRCODE VSTK_RMLCM_SetPortNegoRst(u32 result) {
  if (!Numbers(VSTK_PORT_NEGO_RST_NONE, VSTK_PORT_NEGO_RST_40GE).Contains(result)) {
    log::Debug("[ERR]        : Invalid port negotiate result, PortNegoRst: %u\r\n", result);
    return kFailed;
  }
  g_stPortNegoInfo.PortNegoRst = result;
  return kOk;
}

u32 VSTK_RMLCM_GetPortNegoRst() { return g_stPortNegoInfo.PortNegoRst; }

}  // namespace swarm
