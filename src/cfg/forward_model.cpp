#include "cfg/forward_model.h"

#include "adp/board/identity.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/modes.h"
#include "pub/os/environment.h"
#include "vstk/common/mode/forward_model.h"

namespace swarm {

u32 g_uiAdpForwardModel;
const char g_szForwardModel[3][12] = {"distributed", "centralized", "hybrid"};

STK_ERRCODE STK_ADP_InitForwarModel() {
  constexpr DeviceSet kHybridDevices = {kDeviceZA2450VI, kDeviceZU2451RI, kDeviceKM2455HI, kDeviceKM1755EI,
                                        kDeviceKM2456HI};
  u32 type = kDeviceInvalid;
  if (STK_GetSelfDeviceType(&type) != kOk) {
    log::Debug("[ERR]        : Get device type failed when forward model initial!\r\n");
    return kFailed;
  }
  STK_ADP_SetForwardModel(kHybridDevices.Contains(type) ? kForwardHybrid : kForwardDistributed);
  log::Debug("[INFO]       : Init forward mode is %d.\r\n", g_uiAdpForwardModel);
  return kOk;
}

STK_ERRCODE STK_ADP_SetForwardModel(u32 model) {
  if (model > kForwardHybrid) {
    log::Debug("[ERR]        : The device forward mode is invalid. Forward mode:%d\r\n", model);
    return kFailed;
  }
  g_uiAdpForwardModel = model;
  STK_ADP_SetForwardEnv(log::Text("%u", model).c_str());
  return kOk;
}

STK_ERRCODE STK_ADP_SetForwardEnv(const char* text) {
  if (text == nullptr) return kAdpNullArgument;
  const bool set = pub::WriteEnv(pub::Env::kPersistent, "vstack_forward_model", text) == kOk;
  if (!set) log::Debug("[ERR]        : Set env vstack_forward_model failed, the env is %s\r\n", text);
  if (pub::SaveEnv(pub::Env::kPersistent) != kOk) {
    log::Debug("[ERR]        : Save env vstack_forward_model failed, the env is %s\r\n", text);
  } else if (set) {
    log::Debug("[INFO]       : Set env vstack forward model as %s to env succeeded.\r\n", text);
  }
  return kOk;
}

u32 STK_ADP_GetForwardModel() {
  u32 role = VSTK_ABILITY_ROLE_NONE;
  if (VSTK_GetLTFAbilityRole(&role) != kOk) {
    log::Debug("[ERR]        : Get ltf ability role failed.\r\n");
    return kForwardDistributed;
  }
  if (role == VSTK_ABILITY_ROLE_PARENT) return g_uiAdpForwardModel;
  return role == VSTK_ABILITY_ROLE_REMOTE ? VSTK_ADP_GetRemoteForward() : kForwardDistributed;
}

const char* STK_ADP_GetForwardModelStr(u32 model) {
  return g_szForwardModel[model <= kForwardHybrid ? model : kForwardDistributed];
}

}  // namespace swarm
