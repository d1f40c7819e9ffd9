#pragma once

#include "base/codes.h"
#include "pub/fabric/modes.h"

namespace swarm {

namespace vstk {

inline constexpr u32 kAbilityTableSize = 16;

// Reads the own device type, and logs when it cannot.
bool ReadOwnType(u32* device_type);

// Whether this switch is a parent that is not a chassis.
bool IsTorParent();

}  // namespace vstk

// The device types that can be a parent, and a leaf. 0 is an empty slot.
STK_API u32 g_aulLTFAbilityParent[vstk::kAbilityTableSize];
STK_API u32 g_aulLTFAbilityRemote[vstk::kAbilityTableSize];

// *role becomes a VSTK_ABILITY_ROLE_E, and is left alone on failure.
STK_API STK_ERRCODE VSTK_GetLTFAbilityRole(u32* role);
STK_API STK_ERRCODE VSTK_ADP_GetLTFAbilityRoleForTimer(u32* role);
// The role for zero-touch provisioning, in which a model that can take either role is always a leaf.
STK_API STK_ERRCODE VSTK_ADP_GetZTPAbilityRole(u32* role);

// 1 or 0, but kFailed when the device type cannot be read: compare with 1.
STK_API u32 VSTK_ADP_IsRemoteAbilityRole();
STK_API u32 VSTK_ADP_IsRemoteAbilityRoleForTimer();
STK_API u32 VSTK_ADP_IsParentAbilityRole(u32 device_type);
// A parent that is not a chassis.
STK_API u32 VSTK_ADP_IsTorParentAbilityRole(u32 device_type);
STK_API u32 VSTK_ADP_IsDeviceTorRemote(u32 device_type);

// Move the own device type into one table and out of the other, if the model can take either role.
STK_API STK_ERRCODE VSTK_ADP_SetParentAbilityRole();
STK_API STK_ERRCODE VSTK_ADP_SetRemoteAbilityRole();

}  // namespace swarm
