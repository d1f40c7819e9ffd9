#pragma once

#include "base/codes.h"

namespace swarm {

using STK_SLOT_CHANGE_HOOK = u32 (*)(u32 new_stack_id);

STK_API STK_SLOT_CHANGE_HOOK pfuncStackIdChangeHook;

// Stores the ID that the master gave, then takes it at once or, on some models, by a reset.
STK_API STK_ERRCODE STK_PRO_ChangeStackIDPro(u32 new_stack_id);
// Disables every stack member port of a switch that the master refused.
STK_API STK_ERRCODE STK_PRO_ShutdownHgPort();
STK_API STK_ERRCODE STK_PRO_ClearOldStackID();
// 1 when the saved configuration has interfaces of that member.
STK_API u32 STK_PRO_IsNeedClearOldStackID(u32 stack_id);

STK_API STK_ERRCODE STK_SlotChangeHookReg(STK_SLOT_CHANGE_HOOK hook);
STK_API STK_ERRCODE STK_SlotChangeHookCall(u32 new_stack_id);

}  // namespace swarm
