#include "vstk/parent/link/mng/notices.h"

#include "adp/chip/isolation.h"
#include "base/log.h"
#include "lcm/mng/port_commands.h"
#include "lcm/mng/settings.h"
#include "pub/fabric/ability_role.h"
#include "pub/os/queue.h"
#include "vstk/parent/link/detect/config_sync.h"
#include "vstk/parent/link/detect/verdicts.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/send.h"

namespace swarm {

STK_ERRCODE VSTK_PRLCM_NotifyUpdateAclRule(u32 is_new_rule) {
  if (is_new_rule > 1) return kFailed;
  if (is_new_rule == STK_ADP_GetIsNewAclFlag()) {
    log::Debug("[INFO][LCM]  : resend seturn OK. uiMsgType: %u\r\n", is_new_rule);
    return kOk;
  }
  u32 role = VSTK_ABILITY_ROLE_NONE;
  if (VSTK_GetLTFAbilityRole(&role) != kOk || role != VSTK_ABILITY_ROLE_PARENT) return kFailed;

  log::Debug("[INFO][LCM]  : Rev fei change acl rule msg. uiMsgType: %u\r\n", is_new_rule);
  i32 queue = pub::kNoQueue;
  if (const STK_ERRCODE rc = VSTK_PRLCM_GetMsgQue(&queue); rc != kOk) {
    log::Debug("[INFO][LCM]  : NotifyUpdateAclRule uiRet: %#x \r\n", rc);
    return kFailed;
  }
  auto message = New<VSTK_PRLCM_ACL_RULE_MSG_S>(kModuleVstkLcm);
  if (!message) return kLcmNoMemory;
  *message = {{kPrlcmMsgAclRule, sizeof(message->IsNewRule)}, is_new_rule};
  if (pub::PostPadded(queue, *message, pub::kWakeFabricLcm) != kOk) {
    log::Debug("[INFO][LCM]  : send update acl rule msg to Lcm failed\r\n");
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_UpdateEnhashInfo(const void* message) {
  if (message == nullptr) return kLcmNullArgument;
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;

  const auto& hash = *static_cast<const lcm::EnhancedHashMessage*>(message);
  for (auto [number, port] : parent::FabricPorts(*local)) {
    port.EnhashMode = hash.HashMode;
    port.EnhashOffset = hash.HashOffset;
    log::Debug("[INFO][LCM]  : Fabric port save enhash info.HashMode: %d, HashOffset: %d, LogicPort: %d\r\n",
               hash.HashMode, hash.HashOffset, number);
    if (local->Neighbours.NbrFlag[number - 1] == 1) VSTK_PRLCM_LogPortCfgSync(static_cast<u8>(number));
  }
  return kOk;
}

STK_ERRCODE STK_PRLCM_RcvMngOpticalPresent(const void* message) {
  if (message == nullptr) return kLcmNullArgument;
  if (VSTK_PRLCM_GetLCMLocalInfo() == nullptr) return kNullArgument;

  const STK_PANEL_PORT port = static_cast<const lcm::OpticalMessage*>(message)->PanelPort;
  for (const u32 fabric_port : parent::FabricPortIds()) {
    if (STK_LCM_MEMPORT_S* member = parent::FindMember(fabric_port, port)) member->CheckRet = parent::kCheckNone;
  }
  return kOk;
}

}  // namespace swarm
