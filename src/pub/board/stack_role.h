#pragma once

#include "base/codes.h"
#include "base/memory.h"
#include "base/types.h"

namespace swarm {

using STK_TIPC_LOST_CHASSIS_FUNC = u32 (*)(u32 chassis_slot);

STK_API u32 g_abSetRoleModule[kModuleCount];  // 1 once the module has reported the role
STK_API u32 g_bSetVthMac;
STK_API u32 g_bMasterToStandBy;
STK_API STK_TIPC_LOST_CHASSIS_FUNC g_pfTipcLostChassisReg;

// A module reports that the role is settled. The board driver is told once the protocol, the link manager and, where it
// takes part, the fabric link manager have all done so.
STK_API STK_ERRCODE STK_SetStackRoleByModule(u32 module);
// Counts the fabric link manager as having reported, where it takes no part.
STK_API void STK_CheckIfSetModuleRole();

STK_API STK_ERRCODE STK_SetStackRole(u32 role);
STK_API STK_ERRCODE STK_SetSlotid(u32 slot);
STK_API STK_ERRCODE STK_SetChassisLeafBoardStatus(u32 status);

STK_API void STK_SetRoleChgInfo(u32 master_to_standby);
STK_API u32 STK_GetRoleChgInfo();
// How often the flag has been set since load: one more at every change of this board from master to standby. Written
// by the protocol thread, read by the link thread.
STK_API u32 STK_GetRoleChgCount();

// For the host.
STK_API u32 STK_ADP_GetStackRole();
STK_API u32 STK_PUB_IsChassisLTF(u32 id, u32 second, u32 third);
STK_API STK_ERRCODE STK_PUB_GetTorStartMode(u32 first_id, u32 second_id, u32 third, u32 fourth, u32* start_mode);
STK_API STK_ERRCODE STK_NotifyTipcLostChassisReg(STK_TIPC_LOST_CHASSIS_FUNC callback);
STK_API STK_TIPC_LOST_CHASSIS_FUNC STK_GetTipcLostChassisReg();

}  // namespace swarm
