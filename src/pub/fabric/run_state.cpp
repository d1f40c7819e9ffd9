/*
 * Holds the run state of the switch, gives access to its fields and derives the switch mode from
 * it. The stored run mode counts only on a model with the leaf ability; others report SWITCH.
 * STK_GetSwitchMode finds out and stores the device type when it is not known yet, whereas
 * STK_GetSwitchModeForTimer only reads that variable and so depends on it having been set before.
 */
#include "pub/fabric/run_state.h"

#include "adp/board/identity.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/fabric/ability_role.h"
#include "pub/mng/channel.h"

namespace swarm {

// The fields not named start at zero, so LeafEnableMode begins as VSTK_ENABLE_MODE_NONE.
STK_DEV_RUN_STATE_S g_stDevRunState = {.DevStartMode = STK_DEV_START_MODE_NEGO,
                                       .DevRunMode = STK_RUNNING_STATE_TYPE_UNKNOWN,
                                       .DevNegoState = STK_DEV_NEGO_STATE_IDLE};
u32 g_ulPoapAutoFlag = 0;

namespace {

// Compares with exactly 1 because VSTK_ADP_IsRemoteAbilityRole may also return kFailed, which
// counts here as no leaf ability and gives SWITCH.
u32 ModeForAbility(u32 is_remote) {
  return is_remote == 1 ? g_stDevRunState.DevRunMode : u32{STK_RUNNING_STATE_TYPE_SWITCH};
}

}  // namespace

STK_DEV_RUN_STATE_S* STK_GetAdpDevRunState() { return &g_stDevRunState; }

u32 STK_GetDevStartState() { return g_stDevRunState.DevStartMode; }

u32 STK_SetDevStartState(u32 mode) {
  if (!Numbers(STK_DEV_START_MODE_LEAF, STK_DEV_START_MODE_NEGO).Contains(mode)) {
    log::Debug("[ERR]        : Invalid device start mode, DevStartMode: %u\r\n", mode);
  }
  g_stDevRunState.DevStartMode = mode;
  return kOk;
}

u32 STK_GetDevRunState() { return g_stDevRunState.DevRunMode; }

u32 STK_SetDevRunState(u32 mode) {
  if (!Numbers(STK_RUNNING_STATE_TYPE_LEAF, STK_RUNNING_STATE_TYPE_TOR_LEAF).Contains(mode)) {
    log::Debug("[ERR]        : Invalid device run mode, DevRunMode: %u\r\n", mode);
  }
  g_stDevRunState.DevRunMode = mode;
  return kOk;
}

u32 STK_GetDevNegoState() { return g_stDevRunState.DevNegoState; }

u32 STK_SetDevNegoState(u32 state) {
  if (!Numbers(STK_DEV_NEGO_STATE_IDLE, STK_DEV_NEGO_STATE_NOT_NEED).Contains(state)) {
    log::Debug("[ERR]        : Invalid device negotiate state, DevNegoState: %u.\r\n", state);
  }
  g_stDevRunState.DevNegoState = state;
  return kOk;
}

u32 STK_GetDevCfgState() { return g_stDevRunState.DevCfgState; }

u32 STK_SetDevCfgState(u32 flag) {
  // Must come before the assignment, since it prints the old value.
  log::Debug("[INFO]       : Config flag, change from %d to %d\r\n", g_stDevRunState.DevCfgState, flag);
  g_stDevRunState.DevCfgState = flag;
  return kOk;
}

// A flag stored earlier is kept and shows once the management process runs.
u32 STK_GetPoapPortFixedState() { return pub::IsMngRunning() ? g_stDevRunState.PoapPortFixed : 1; }

STK_ERRCODE STK_SetPoapPortFixedState(u32 flag) {
  // Unlike the mode setters above, this one refuses a bad value and keeps the old one.
  if (flag > 1) return kFailed;
  g_stDevRunState.PoapPortFixed = flag;
  return kOk;
}

STK_ERRCODE STK_SetPoapAutoFlag(u32 flag) {
  u32 device_type = kDeviceUnknown;
  if (!vstk::ReadOwnType(&device_type)) return kFailed;
  // On other models the flag is dropped and the call still returns kOk.
  if (Model(device_type).CanAutoProvision()) g_ulPoapAutoFlag = flag;
  return kOk;
}

u32 STK_GetIsPoapAutoAbility() {
  u32 device_type = kDeviceUnknown;
  return vstk::ReadOwnType(&device_type) && Model(device_type).CanAutoProvision() && g_ulPoapAutoFlag == 1;
}

u32 STK_GetNegoTime() { return g_stDevRunState.NegoTime; }

u32 STK_ClearNegoTime() {
  g_stDevRunState.NegoTime = 0;
  return kOk;
}

u32 STK_AddNegoTime() {
  ++g_stDevRunState.NegoTime;
  return kOk;
}

STK_ERRCODE STK_GetSwitchMode(u32* mode) {
  if (mode == nullptr) return kNullArgument;
  // Values from kDeviceUnknown upwards mean that the type is not known yet. It is then derived
  // from the board type, which STK_GetDeviceType delivers despite its name, and stored so that
  // later calls can skip this step.
  if (STK_GetDeviceTypeVar() >= kDeviceUnknown) {
    u32 board_type = 0;
    u32 device_type = kDeviceUnknown;
    if (STK_GetDeviceType(&board_type) != kOk || STK_ChgProductType(board_type, &device_type) != kOk) return kFailed;
    STK_SetDeviceVar(device_type);
  }
  *mode = ModeForAbility(VSTK_ADP_IsRemoteAbilityRole());
  return kOk;
}

STK_ERRCODE STK_GetSwitchModeForTimer(u32* mode) {
  if (mode == nullptr) return kNullArgument;
  // The type is not looked up here, so the call fails until it has been stored elsewhere.
  if (STK_GetDeviceTypeVar() >= kDeviceUnknown) return kFailed;
  *mode = ModeForAbility(VSTK_ADP_IsRemoteAbilityRoleForTimer());
  return kOk;
}

u32 vstk::SwitchMode() {
  // BUTT survives a failed read and so tells the caller that there is no mode.
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  STK_GetSwitchMode(&mode);
  return mode;
}

}  // namespace swarm
