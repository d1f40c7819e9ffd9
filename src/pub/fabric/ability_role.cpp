/*
 * Decides whether this switch can be a parent, a leaf or neither by looking device types up in two
 * global tables. RoleOf combines those tables with the check for the fixed leaf board, which has
 * to come first because that board's device type stands in the parent table. The two setters move
 * the own type from one table to the other and so change what later lookups answer. The ForTimer
 * functions work from stored variables, while the others ask for the own device type and can fail.
 * Nothing here locks the tables.
 */
#include "pub/fabric/ability_role.h"

#include <algorithm>

#include "adp/board/identity.h"
#include "base/log.h"
#include "base/model.h"
#include "pub/board/device_type.h"
#include "pub/fabric/board_model.h"

namespace swarm {

// The zeros are free slots as well as the five slots after the last entry, so Enter starts filling
// at index 1.
u32 g_aulLTFAbilityParent[vstk::kAbilityTableSize] = {
    kDeviceKM2450EI, 0, 0, 0, 0, kDeviceKM1750EI, 0, 0, kDeviceKM2455HI, kDeviceKM1755EI, kDeviceKM2456HI};
u32 g_aulLTFAbilityRemote[vstk::kAbilityTableSize] = {kDeviceZE3910DO, kDeviceDA2410ZO, kDeviceZA2410DO,
                                                      kDeviceRI3950RI, kDeviceZI3955DO, kDeviceZA2450VI,
                                                      kDeviceZU2451RI};

namespace {

using AbilityTable = u32[vstk::kAbilityTableSize];

constexpr u32 kEmptySlot = 0;

// Compares the empty slots too, so 0 must not be passed as a device type: it would be found while
// any slot is free.
bool Lists(const AbilityTable& table, u32 device_type) {
  return std::find(std::begin(table), std::end(table), device_type) != std::end(table);
}

// True when the type was not there yet.
bool Enter(AbilityTable& table, u32 device_type) {
  for (u32& slot : table) {
    if (slot == device_type) return false;
    if (slot == kEmptySlot) {
      slot = device_type;
      return true;
    }
  }
  return false;
}

// True when the type was there.
bool Remove(AbilityTable& table, u32 device_type) {
  // The cleared slot becomes a hole that Enter can fill again; the other entries keep their
  // places.
  u32* slot = std::find(std::begin(table), std::end(table), device_type);
  if (slot == std::end(table)) return false;
  *slot = kEmptySlot;
  return true;
}

// The order of the tests matters. KM2450EI is in the parent table, yet with is_fixed_leaf 1 the
// answer is REMOTE, and with 0 it is PARENT. A type found in both tables counts as a parent.
u32 RoleOf(u32 device_type, u32 is_fixed_leaf) {
  if (is_fixed_leaf == 1) return VSTK_ABILITY_ROLE_REMOTE;
  if (Lists(g_aulLTFAbilityParent, device_type)) return VSTK_ABILITY_ROLE_PARENT;
  return Lists(g_aulLTFAbilityRemote, device_type) ? VSTK_ABILITY_ROLE_REMOTE : VSTK_ABILITY_ROLE_NONE;
}

}  // namespace

bool vstk::ReadOwnType(u32* device_type) {
  if (STK_GetSelfDeviceType(device_type) == kOk) return true;
  log::Debug("[ERR]        : Failed to get device type.\r\n");
  return false;
}

bool vstk::IsTorParent() {
  u32 device_type = kDeviceUnknown;
  STK_GetSelfDeviceType(&device_type);
  return VSTK_ADP_IsTorParentAbilityRole(device_type) == 1;
}

STK_ERRCODE VSTK_GetLTFAbilityRole(u32* role) {
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) return kFailed;
  *role = RoleOf(device_type, VSTK_ADP_IsDevice2450T());
  return kOk;
}

// Has no failure path, because both the device type and the board type come from variables.
STK_ERRCODE VSTK_ADP_GetLTFAbilityRoleForTimer(u32* role) {
  *role = RoleOf(STK_GetDeviceTypeVar(), VSTK_ADP_IsDevice2450TForTimer());
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetZTPAbilityRole(u32* role) {
  u32 device_type = kDeviceUnknown;
  if (!vstk::ReadOwnType(&device_type)) return kFailed;
  // Tested before the tables are consulted, so the answer stays REMOTE even after
  // VSTK_ADP_SetParentAbilityRole has moved the type to the parent table.
  if (Model(device_type).CanAutoProvision()) {
    *role = VSTK_ABILITY_ROLE_REMOTE;
    return kOk;
  }
  if (VSTK_GetLTFAbilityRole(role) == kOk) return kOk;
  log::Failure(log::kAdp, kFailed, "Failed to get ltf ability role.");
  return kFailed;
}

u32 VSTK_ADP_IsRemoteAbilityRole() {
  // The board type settles the fixed leaf without a device type; the table lookup below would miss
  // it.
  if (VSTK_ADP_IsDevice2450T() == 1) return 1;
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) return kFailed;
  return VSTK_ADP_IsDeviceTorRemote(device_type);
}

u32 VSTK_ADP_IsRemoteAbilityRoleForTimer() {
  if (VSTK_ADP_IsDevice2450TForTimer() == 1) return 1;
  const u32 device_type = STK_GetDeviceTypeVar();
  return Model(device_type).IsValid() && Lists(g_aulLTFAbilityRemote, device_type);
}

// The fixed leaf test asks about the own board, not about device_type, so on such a board the
// answer is 0 for whatever type is passed.
u32 VSTK_ADP_IsParentAbilityRole(u32 device_type) {
  return Model(device_type).IsValid() && VSTK_ADP_IsDevice2450TForTimer() != 1 &&
         Lists(g_aulLTFAbilityParent, device_type);
}

u32 VSTK_ADP_IsTorParentAbilityRole(u32 device_type) {
  return Model(device_type).IsBox() && VSTK_ADP_IsDevice2450T() != 1 && Lists(g_aulLTFAbilityParent, device_type);
}

u32 VSTK_ADP_IsDeviceTorRemote(u32 device_type) { return Lists(g_aulLTFAbilityRemote, device_type); }

STK_ERRCODE VSTK_ADP_SetParentAbilityRole() {
  u32 device_type = kDeviceUnknown;
  if (!vstk::ReadOwnType(&device_type)) return kFailed;
  // A model with one fixed role is left as it is and still gets kOk, so success does not mean that
  // a table changed.
  if (!Model(device_type).CanAutoProvision()) return kOk;
  // Entering before removing means that a lookup between the two steps finds a moving type in both
  // tables rather than in neither.
  if (Enter(g_aulLTFAbilityParent, device_type)) {
    log::Debug("[INFO]       : Add device to the parent ability table. TYPE: %d\r\n", device_type);
  }
  if (Remove(g_aulLTFAbilityRemote, device_type)) {
    log::Debug("[INFO]       : Remove device from the remote ability table. TYPE: %d\r\n", device_type);
  }
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetRemoteAbilityRole() {
  u32 device_type = kDeviceUnknown;
  if (!vstk::ReadOwnType(&device_type)) return kFailed;
  if (!Model(device_type).CanAutoProvision()) return kOk;
  // Until the Remove below, RoleOf still answers PARENT for a type that was a parent, because it
  // searches that table first.
  if (Enter(g_aulLTFAbilityRemote, device_type)) {
    log::Debug("[INFO]       : Add device to the remote ability table.TYPE: %d.\r\n", device_type);
  }
  if (Remove(g_aulLTFAbilityParent, device_type)) {
    log::Debug("[INFO]       : Remove device from the parent ability table. TYPE: %d.\r\n", device_type);
  }
  return kOk;
}

}  // namespace swarm
