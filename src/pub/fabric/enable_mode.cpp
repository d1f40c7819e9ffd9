/*
 * Keeps the enable mode of a leaf, mirrors it into the memory environment and works out whether
 * the fabric is enabled. A parent's mode follows from its role alone; a leaf's is LeafEnableMode
 * in g_stDevRunState, which VSTK_GetEnableModeFromEnv can restore from the environment. The enable
 * flag is a separate matter: it is dispatched by role, and on a leaf it depends on the switch mode
 * and the negotiation state.
 */
#include "pub/fabric/enable_mode.h"

#include "base/log.h"
#include "pub/fabric/run_state.h"
#include "pub/os/environment.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/front/dispatch.h"

namespace swarm {
namespace {

constexpr char kLinkTypeKey[] = "productlinktype";
constexpr u8 kChassisLeafLinkType = 4;

}  // namespace

STK_ERRCODE VSTK_GetVStkEnableMode(u8* mode) {
  if (mode == nullptr) return kNullArgument;
  switch (vstk::Role()) {
    case VSTK_ABILITY_ROLE_PARENT:
      *mode = VSTK_ENABLE_MODE_PARENT;
      return kOk;
    case VSTK_ABILITY_ROLE_REMOTE:
      *mode = g_stDevRunState.LeafEnableMode;
      return kOk;
    default:
      return kFailed;
  }
}

u8 VSTK_PRO_GetAndRerutnVStkEnableMode() {
  // Preset because a failed read leaves the variable alone.
  u8 mode = VSTK_ENABLE_MODE_NONE;
  VSTK_GetVStkEnableMode(&mode);
  return mode;
}

STK_ERRCODE VSTK_SetVStkEnableMode(u8 mode) {
  // Stored before the environment is written, so the new mode is in force even when the write
  // fails and kFailed is returned.
  g_stDevRunState.LeafEnableMode = mode;
  char link_type[4] = {};
  // Other modes write an empty text, so the environment does not tell NONE from PARENT.
  if (mode == VSTK_ENABLE_MODE_LEAF) log::FormatTo(link_type, "%d", kChassisLeafLinkType);
  if (const u32 rc = pub::WriteEnv(pub::Env::kMemory, kLinkTypeKey, link_type); rc != kOk) {
    log::Debug("[ERR]        : Set leaf enable mode to env failed, Env:%s, Ret:%#x\r\n", link_type, rc);
    return kFailed;
  }
  log::Debug("[INFO][VADP] : Set leaf enable mode to Product link type env %s success.\r\n", link_type);
  return kOk;
}

STK_ERRCODE VSTK_GetEnableModeFromEnv() {
  const pub::EnvValue link_type = pub::ReadEnv(pub::Env::kMemory, kLinkTypeKey);
  if (!link_type) {
    log::Debug("[ERR]        : Set leaf enable mode to env failed, Ret:%#x\r\n", link_type.Result);
    return kFailed;
  }
  // Any other value leaves LeafEnableMode as it was and still returns kOk.
  if (static_cast<u8>(link_type.Number()) == kChassisLeafLinkType)
    g_stDevRunState.LeafEnableMode = VSTK_ENABLE_MODE_LEAF;
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetEnableFlag(u32* flag) {
  if (flag == nullptr) return kLcmNullArgument;
  return vstk::ByRole(vstk::Sides{VSTK_ADP_GetEnableFlagPr, VSTK_ADP_GetEnableFlagRm, kFailed, kFailed}, flag);
}

STK_ERRCODE VSTK_ADP_GetEnableFlagRm(u32* flag) {
  if (flag == nullptr) return kAdpNullArgument;
  *flag = 0;
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  // From here a leaf mode such as TOR_LEAF gives 1 whatever the negotiation state. A negotiating
  // mode such as UNKNOWN gives 1 in state RUNNING but 0 in WAIT. If the mode cannot be read, the
  // flag stays 0.
  if (STK_GetSwitchMode(&mode) != kOk) return kFailed;
  *flag =
      vstk::IsLeafMode(mode) || (vstk::IsNegotiatingMode(mode) && STK_GetDevNegoState() == STK_DEV_NEGO_STATE_RUNNING);
  return kOk;
}

u32 VSTK_GetLTFEnableState() { return 0; }

u32 VSTK_ADP_GetVSID() { return 0; }

bool vstk::IsFabricEnabled() {
  u32 flag = 0;
  return VSTK_ADP_GetEnableFlag(&flag) == kOk && flag == 1;
}

}  // namespace swarm
