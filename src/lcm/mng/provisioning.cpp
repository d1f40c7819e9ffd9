#include "lcm/mng/provisioning.h"

#include "adp/board/identity.h"
#include "base/log.h"
#include "base/model.h"
#include "lcm/mng/message.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "vstk/common/chip/control_acl.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/front/link_front.h"
#include "vstk/leaf/lcm/nego/device_mode.h"

namespace swarm {
namespace {

constexpr lcm::MessageForm kAutoResultForm{"RcvAutoResult", 28};

STK_ERRCODE StartNegotiating() {
  STK_SetDevNegoState(STK_DEV_NEGO_STATE_WAIT);
  STK_LCM_AutoNegoChangeRole(lcm::kStartNegotiation);
  VSTK_ACL_CreateGroup();
  VSTK_ACL_AddEntry();

  const STK_ERRCODE rc = VSTK_LCM_StartNegotiation();
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Start LTF auto negotiate failed, Ret: %d.\r\n", rc)
        .NoticeRecord(log::kLcm)
        .Debug(log::kInfo);
    log::Key(": Failed to start poap auto negotiation, Ret: %d.\r\n", rc);
  }
  return rc;
}

STK_ERRCODE StopNegotiating() {
  log::Debug("[INFO][LCM]  : LTF auto negotiate failed.\r\n");
  log::Notice(log::kLcm, "LTF auto negotiate failed");
  VSTK_ACL_DeleteEntry();
  VSTK_ACL_DeleteGroup();

  if (const STK_ERRCODE rc = VSTK_LCM_StopNegotiation(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Stop LTF auto negotiate failed, Ret: %d.\r\n", rc);
    return rc;
  }
  STK_LCM_AutoNegoChangeRole(lcm::kStopNegotiation);
  return kOk;
}

}  // namespace

STK_ERRCODE STK_LCM_RcvAutoResult(void* message, u32 length) {
  const auto* command = lcm::ViewMessage<lcm::AutoResultMessage>(message, length, kAutoResultForm);
  if (command == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : Receive mng poap negotiation message, AutoResult: %d\r\n", command->AutoResult);

  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to get myself device type.\r\n");
    return kFailed;
  }
  if (VSTK_ADP_IsRemoteAbilityRole() == 0 && !Model(device_type).CanAutoProvision()) {
    log::Debug("[ERR][LCM]   : Invalid device type, DeviceType: %d.\r\n", device_type);
    return kFailed;
  }
  if (command->AutoResult == lcm::kStartNegotiation) return StartNegotiating();
  return command->AutoResult == lcm::kStopNegotiation ? StopNegotiating() : kOk;
}

STK_ERRCODE STK_LCM_AutoNegoChangeRole(u32 result) {
  if (result == lcm::kStopNegotiation) {
    log::Debug("[KEY]        : Ztp negoation stop, Switch running state set to STK_RUNNING_STATE_TYPE_SWITCH.\r\n\r\n")
        .Key();
    STK_SetDevRunState(STK_RUNNING_STATE_TYPE_SWITCH);
  } else if (result == lcm::kStartNegotiation) {
    log::Debug(
        "[KEY]        : Ztp negoation start, Switch running state set to STK_RUNNING_STATE_TYPE_UNKNOWN.\r\n\r\n")
        .Key();
    STK_SetDevRunState(STK_RUNNING_STATE_TYPE_UNKNOWN);
  }

  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR]        : Failed to get device type.\r\n");
    return kFailed;
  }
  if (!Model(device_type).CanAutoProvision()) return kOk;

  if (result == lcm::kStopNegotiation) {
    VSTK_ADP_SetParentAbilityRole();
    VSTK_ADP_ConstructParentPort();
    STK_SetPoapAutoFlag(0);
  } else if (result == lcm::kStartNegotiation) {
    VSTK_ADP_SetRemoteAbilityRole();
    VSTK_ADP_Construct2400RemotePort();
    STK_SetPoapAutoFlag(1);
  }
  return kOk;
}

u32 STK_LCM_IsStartPoap() {
  u32 role = VSTK_ABILITY_ROLE_NONE;
  if (VSTK_GetLTFAbilityRole(&role) != kOk || role != VSTK_ABILITY_ROLE_REMOTE) return 0;
  const u32 state = STK_GetDevNegoState();
  if (!vstk::IsNegotiatingMode(STK_GetDevRunState()) || state == STK_DEV_NEGO_STATE_IDLE) return 0;
  if (state == STK_DEV_NEGO_STATE_RUNNING || STK_GetPoapPortFixedState() == 1) return 1;

  STK_SetPoapPortFixedState(1);
  if (const STK_ERRCODE rc = VSTK_LCM_StartNegotiation(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Start LTF auto negotiate failed when port fixed, Ret: %d.\r\n", rc)
        .NoticeRecord(log::kLcm)
        .Debug(log::kInfo);
    log::Key(": Failed to start poap auto negotiation when port fixed, Ret: %d.\r\n", rc);
  }
  return 1;
}

}  // namespace swarm
