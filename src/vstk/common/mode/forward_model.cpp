/*
 * Keeps the forward mode that a leaf takes from its parent and passes it on to the environment.
 * The setter refuses values past hybrid and may store another mode than the one asked for, while
 * the getter gives out the stored mode just for a switch in leaf mode that is no chassis LTF.
 */
#include "vstk/common/mode/forward_model.h"

#include "base/log.h"
#include "base/model.h"
#include "cfg/forward_model.h"
#include "pub/board/device_type.h"
#include "pub/fabric/run_state.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {

u32 g_uiRmForwardModel = kForwardDistributed;

STK_ERRCODE VSTK_ADP_SetRemoteForward(u32 model) {
  if (model > kForwardHybrid) {
    log::Debug("[ERR]        : The device forward mode is invalid. Forward mode:%d\r\n\r\n", model);
    return kFailed;
  }
  // This model cannot forward on its own.
  if (model == kForwardDistributed && STK_GetDeviceTypeVar() == kDeviceZA2410DO) {
    g_uiRmForwardModel = kForwardHybrid;
    log::Debug("[INFO]       : The device forward mode of leaf is %d.(0: Distri, 1: Center, 2: Hybrid)\r\n",
               kForwardHybrid);
  } else {
    g_uiRmForwardModel = model;
  }
  // Built from the variable and not from the argument: a kDeviceZA2410DO asked for mode 0 has
  // stored 2 and passes on "2".
  STK_ADP_SetForwardEnv(log::Text("%u", g_uiRmForwardModel).c_str());
  log::Debug("[INFO][VADP] : Set leaf forward mode to %d.(0: Distri, 1: Center, 2: Hybrid)\r\n", model);
  return kOk;
}

u32 VSTK_ADP_GetRemoteForward() {
  if (VSTK_RMLCM_IsChassisLTF() == 1 || !vstk::IsLeafMode(vstk::SwitchMode())) return kForwardDistributed;
  return g_uiRmForwardModel;
}

}  // namespace swarm
