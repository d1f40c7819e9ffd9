#include "vstk/leaf/lcm/up_flow.h"

#include "adp/chip/chips.h"
#include "base/log.h"
#include "base/model.h"
#include "pub/board/device_type.h"
#include "pub/fabric/board_model.h"
#include "vstk/leaf/lcm/walks.h"

namespace swarm {

VSTK_LEAF_UP_FLOW_INFO_S g_stLeafUpFlowInfo = {};

void VSTK_RMLCM_SetOverrideFlag(u32 logic_port, u32 flag) {
  if (!leaf::IsLogicPortId(logic_port)) return;
  g_stLeafUpFlowInfo.OverrideFlag[logic_port - 1] = flag;
  log::Debug("[INFO][LCM]  : Set LogicPort %d Override Flag %d.\r\n", logic_port, flag);
}

u32 VSTK_RMLCM_GetOverrideFlag(u32 logic_port) {
  return leaf::IsLogicPortId(logic_port) ? g_stLeafUpFlowInfo.OverrideFlag[logic_port - 1] : kLcmCallFailed;
}

void VSTK_RMLCM_SetSubtrunkFlag(u32 logic_port, u32 flag) {
  if (!leaf::IsLogicPortId(logic_port)) return;
  g_stLeafUpFlowInfo.SubtrunkFlag[logic_port - 1] = flag;
  log::Debug("[INFO][LCM]  : Set LogicPort %d Sub Trunk Flag %d.\r\n", logic_port, flag);
}

u32 VSTK_RMLCM_GetSubtrunkFlag(u32 logic_port) {
  if (!leaf::IsLogicPortId(logic_port)) return kLcmCallFailed;
  if (VSTK_ADP_IsDeviceDoubleChip3955() == 1) return leaf::kSteeringUndone;
  return g_stLeafUpFlowInfo.SubtrunkFlag[logic_port - 1];
}

void VSTK_RMLCM_SetRemoteRouteFlag(u32 unit, u32 flag) {
  if (unit >= vstk::kMaxChipUnits) {
    log::Debug("[INFO][LCM]  : Wrong chip id %u when set remote route flag %u.\r\n", unit, flag);
    return;
  }
  g_stLeafUpFlowInfo.RemoteRouteFlag[unit] = flag;
  log::Debug("[INFO][LCM]  : Set chip %u Remote Route Flag %d.\r\n", unit, flag);
}

u32 VSTK_RMLCM_GetRemoteRouteFlag(u32 unit) {
  if (unit < vstk::kMaxChipUnits) return g_stLeafUpFlowInfo.RemoteRouteFlag[unit];
  log::Debug("[INFO][LCM]  : Wrong chip id %u when get remote route flag.\r\n", unit);
  return 0;
}

void VSTK_RMLCM_SetMaxUpFlowFlag(u32 mode) {
  if (STK_GetDeviceTypeVar() != kDeviceZE3910DO || STK_GetChipCount() != 1) return;
  g_stLeafUpFlowInfo.MaxUpFlowFlag = mode;
  log::Debug("[INFO][LCM]  : Set Uplink Flow mode %d.\r\n\r\n", mode);
}

u32 VSTK_RMLCM_GetMaxUpFlowFlag() { return g_stLeafUpFlowInfo.MaxUpFlowFlag; }

}  // namespace swarm
