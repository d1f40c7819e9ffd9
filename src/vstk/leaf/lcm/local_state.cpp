#include "vstk/leaf/lcm/local_state.h"

#include "vstk/leaf/lcm/walks.h"

namespace swarm {

VSTK_RMLCM_LOCAL_S g_stRMLCMLocal;
VSTK_RMLCM_PAR_INFO_S g_astRMLCMParInfo[vstk::kLeafLogicPortCount];
u8 g_ucParentPreReboot;

VSTK_RMLCM_PAR_INFO_S* VSTK_RMLCM_GetParInfo() { return g_astRMLCMParInfo; }

u32* VSTK_RMLCM_GetLostParTime() { return &g_stRMLCMLocal.LostParTime; }

u32 VSTK_RMLCM_GetRemoteSlotId() { return g_stRMLCMLocal.LocatedSlotID; }

u32 VSTK_RMLCM_GetLocalFabricPort() { return g_stRMLCMLocal.LocalFabricPort; }

STK_ERRCODE VSTK_RMLCM_GetUintState(u32 unit, u32* state) {
  if (unit >= vstk::kMaxChipUnits) return kBadParameter;
  if (state == nullptr) return kNullArgument;
  *state = g_stRMLCMLocal.UnitState[unit];
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetInterRoute(u32* needed, u32* unit) {
  if (needed == nullptr || unit == nullptr) return kLcmNullArgument;
  const bool first_up = g_stRMLCMLocal.UnitState[0] == leaf::kPortUp;
  const bool second_up = g_stRMLCMLocal.UnitState[1] == leaf::kPortUp;
  *needed = first_up != second_up ? 1 : 0;
  if (first_up != second_up) *unit = first_up ? 1 : 0;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_GetDetectTimeOut(u32 logic_port, u32* periods) {
  if (periods == nullptr) return kLcmNullArgument;
  *periods = leaf::kDefaultDetectTime;
  if (!leaf::IsLogicPortId(logic_port) || leaf::ParentOf(logic_port).ValidFlag != leaf::kParentValid) return kFailed;
  *periods = leaf::ParentOf(logic_port).DetectTime;
  return kOk;
}

void VSTK_RMLCM_SetPreReboot(u8 announced) { g_ucParentPreReboot = announced; }

u8 VSTK_RMLCM_GetPreReboot() { return g_ucParentPreReboot; }

}  // namespace swarm
