#pragma once

#include "base/codes.h"

namespace swarm {

enum STK_DEV_MODE_USER_CFG_E : u32 {
  STK_DEV_MODE_USER_CFG_SWITCH = 0,
  STK_DEV_MODE_USER_CFG_LEAF = 1,
  STK_DEV_MODE_USER_CFG_AUTO = 2,
};

// Gives the operator of a leaf-capable switch three seconds to open the switch-mode menu. May reset the board.
STK_API STK_ERRCODE STK_ModifyDevMode(int console);
STK_API STK_ERRCODE STK_UserSwitchMode(int console);
// Handles a key while the digit *pending waits for ENTER. 0 when the menu is done, 0x62 to go on reading.
STK_API STK_ERRCODE STK_ProcUserInput1To4(int console, u8* pending, u8* key, u32* choice, u32* changed);
STK_API void STK_ProcAfterUserSwitchMode(u32 choice, u32 polls, u32 changed);
STK_API STK_ERRCODE STK_JudgeModeChgNeedReboot(u32 choice, u32* need_reboot);
// '0', '1' or '-' for each of "vstack_mode_user", "vstack_startup_mode" and "vstack_mode". Not terminated.
STK_API STK_ERRCODE STK_GetCurDevModeInfo(char info[3]);
STK_API void STK_SetDevEnvVar(u32 choice);

}  // namespace swarm
