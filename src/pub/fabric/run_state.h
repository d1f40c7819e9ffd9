#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "pub/fabric/modes.h"

namespace swarm {

// How the switch started and what it runs as. Its words are independent of each other and read without a lock.
struct STK_DEV_RUN_STATE_S {
  u32 DevStartMode;  // STK_DEV_START_MODE_E
  u32 DevRunMode;    // STK_RUNNING_STATE_TYPE_E
  u32 NegoTime;      // negotiation checks made so far
  u32 DevNegoState;  // STK_DEV_NEGO_STATE_E
  u32 DevCfgState;   // 1 when configuration settled the mode
  u32 PoapPortFixed;
  u8 LeafEnableMode;  // VSTK_ENABLE_MODE_E
  u32 AclEntryId[vstk::kMaxChipUnits];
  u32 AclGroupId[vstk::kMaxChipUnits];
};

STK_API STK_DEV_RUN_STATE_S g_stDevRunState;
STK_API u32 g_ulPoapAutoFlag;  // 1 while zero-touch provisioning negotiates

STK_API STK_DEV_RUN_STATE_S* STK_GetAdpDevRunState();

// These three setters log a value that is out of range and store it all the same.
STK_API u32 STK_SetDevStartState(u32 mode);
STK_API u32 STK_SetDevRunState(u32 mode);
STK_API u32 STK_SetDevNegoState(u32 state);
STK_API u32 STK_GetDevStartState();
STK_API u32 STK_GetDevRunState();
STK_API u32 STK_GetDevNegoState();

STK_API u32 STK_GetDevCfgState();
STK_API u32 STK_SetDevCfgState(u32 flag);

// 1 until the management process runs, whatever is stored.
STK_API u32 STK_GetPoapPortFixedState();
STK_API STK_ERRCODE STK_SetPoapPortFixedState(u32 flag);
// The flag counts only on the models that can take either fabric role.
STK_API STK_ERRCODE STK_SetPoapAutoFlag(u32 flag);
STK_API u32 STK_GetIsPoapAutoAbility();

STK_API u32 STK_GetNegoTime();
STK_API u32 STK_ClearNegoTime();
STK_API u32 STK_AddNegoTime();

// A model without the leaf ability is always a stack switch. On failure *mode is left alone.
STK_API STK_ERRCODE STK_GetSwitchMode(u32* mode);
// The same for the timer's context: it never touches the board device.
STK_API STK_ERRCODE STK_GetSwitchModeForTimer(u32* mode);

namespace vstk {

// The switch mode, or STK_RUNNING_STATE_TYPE_BUTT when it cannot be read.
u32 SwitchMode();

}  // namespace vstk

}  // namespace swarm
