#pragma once

#include "base/types.h"

namespace swarm {

// The switch mode, as STK_GetSwitchMode reports it.
enum STK_RUNNING_STATE_TYPE_E : u32 {
  STK_RUNNING_STATE_TYPE_LEAF = 1,
  STK_RUNNING_STATE_TYPE_SWITCH = 2,
  STK_RUNNING_STATE_TYPE_UNKNOWN = 3,  // auto-negotiation
  STK_RUNNING_STATE_TYPE_CHASSIS_LEAF = 4,
  STK_RUNNING_STATE_TYPE_CHASSIS_UNKNOWN = 5,  // auto-negotiation of the fixed leaf model
  STK_RUNNING_STATE_TYPE_TOR_LEAF = 6,
  STK_RUNNING_STATE_TYPE_BUTT = 7,  // no mode; what a variable holds until a mode is read into it
};

enum STK_DEV_START_MODE_E : u32 {
  STK_DEV_START_MODE_LEAF = 1,
  STK_DEV_START_MODE_STACK = 2,
  STK_DEV_START_MODE_NEGO = 3,
};

enum STK_DEV_NEGO_STATE_E : u32 {
  STK_DEV_NEGO_STATE_IDLE = 1,
  STK_DEV_NEGO_STATE_WAIT = 2,  // the switch needs negotiating
  STK_DEV_NEGO_STATE_RUNNING = 3,
  STK_DEV_NEGO_STATE_NOT_NEED = 4,  // the mode was fixed by configuration
};

// What the model can be in a fabric.
enum VSTK_ABILITY_ROLE_E : u32 {
  VSTK_ABILITY_ROLE_REMOTE = 1,  // leaf
  VSTK_ABILITY_ROLE_PARENT = 2,
  VSTK_ABILITY_ROLE_NONE = 3,
};

enum VSTK_ENABLE_MODE_E : u8 {
  VSTK_ENABLE_MODE_NONE = 0,
  VSTK_ENABLE_MODE_LEAF = 1,    // leaf of a chassis parent
  VSTK_ENABLE_MODE_PARENT = 2,  // a parent, or a leaf of box parents
};

namespace vstk {

constexpr bool IsLeafMode(u32 switch_mode) {
  return switch_mode == STK_RUNNING_STATE_TYPE_LEAF || switch_mode == STK_RUNNING_STATE_TYPE_CHASSIS_LEAF ||
         switch_mode == STK_RUNNING_STATE_TYPE_TOR_LEAF;
}

constexpr bool IsNegotiatingMode(u32 switch_mode) {
  return switch_mode == STK_RUNNING_STATE_TYPE_UNKNOWN || switch_mode == STK_RUNNING_STATE_TYPE_CHASSIS_UNKNOWN;
}

}  // namespace vstk
}  // namespace swarm
