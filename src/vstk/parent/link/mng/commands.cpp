#include "vstk/parent/link/mng/commands.h"

#include <cstring>

#include "adp/chip/isolation.h"
#include "adp/port/port_state.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "lcm/member_port.h"
#include "vstk/common/chip/isolate_acl.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/leaf_preconfig.h"
#include "vstk/parent/link/alarm/protocol_down.h"
#include "vstk/parent/link/conditions.h"
#include "vstk/parent/link/port/isolation.h"
#include "vstk/parent/link/port/saved_shutdown.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/records.h"

namespace swarm {

namespace {

// Whole messages, with their head.
constexpr u32 kDetectTimeoutLength = 24;
constexpr u32 kEnablePortLength = 40;
constexpr u32 kLeafMemberInfoLength = 104;
constexpr u32 kPortStateLength = 40;
constexpr u32 kAclRuleLength = 12;

// Null for a null message. A short one is handled all the same.
template <typename Body>
const Body* ViewCommand(const void* message, u32 length, u32 full_length, const char* name) {
  if (message != nullptr) log::IsShort(length, full_length, name);
  return static_cast<const Body*>(message);
}

VSTK_PRLCM_LOCAL_INFO_S* CheckedLocalInfo() {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  if (local == nullptr) log::Debug("[ERR][LCM]   : Failed to get local vstack info\r\n");
  return local;
}

bool IsOwnStackModePort(STK_PANEL_PORT port) {
  if (!parent::IsOwnPort(port)) return false;
  u32 found = 0;
  VSTK_ADP_IsVStackPhyPort(port, &found);
  return found == 1;
}

bool HasLink(STK_PANEL_PORT port) {
  u32 state = lcm::kPortDown;
  return STK_GetPortLinkState(port, &state) == kOk && state != lcm::kPortDown;
}

}  // namespace

STK_ERRCODE VSTK_PRLCM_RecvMngVstkEnableCfgChg(void* /*message*/, u32 /*length*/) { return kOk; }

STK_ERRCODE VSTK_PRLCM_RecvMngDetectTimerChg(void* message, u32 length) {
  const auto* timeout = ViewCommand<be32>(message, length, kDetectTimeoutLength, "RecvMngDetectTimerChg");
  if (timeout == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : New detect timeout, DetectTimeOut: %u\r\n", *timeout);
  if (!parent::IsDetectTimeout(*timeout)) {
    log::Debug("[ERR][LCM]   : Invalid detect timerout, DetectTimeOut: %u\r\n", *timeout);
    return kFailed;
  }
  return CheckedLocalInfo() != nullptr ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRLCM_RecvEnablePort(void* message, u32 length) {
  const auto* command = ViewCommand<VSTK_PRLCM_ENABLE_PORT_MSG_S>(message, length, kEnablePortLength, "RecvEnablePort");
  if (command == nullptr) return kLcmNullArgument;
  const STK_PANEL_PORT port = command->PanelPort;
  VSTK_PRLCM_SaveShutdownCfgOfPort(port, 0);
  if (command->Enable == 0 || !IsOwnStackModePort(port) || HasLink(port)) return kOk;
  if (STK_SetPortEnable(port, adp::kEnabled) != kOk) {
    log::Debug("[INFO][LCM]  : Failed enable port, PanelPort: %x\r\n", port);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvMNGLeafMemberInfo(void* message, u32 length) {
  const auto* info = ViewCommand<VSTK_LEAF_CFG_INFO_S>(message, length, kLeafMemberInfoLength, "RecvMNGLeafMemberInfo");
  if (info == nullptr) return kLcmNullArgument;
  // The sender may have used the terminator's place for one more character.
  char serial_number[vstk::kSerialNumberLength + 1];
  std::memcpy(serial_number, info->acSerialNumber, vstk::kSerialNumberLength);
  serial_number[vstk::kSerialNumberLength] = info->Terminator;
  log::Debug("[INFO][LCM]  : LeafMemID: %u, stDevType: %u, acSerialNumber: %s, uiUpLinkMode: %u\r\n", info->LeafMemID,
             info->stDevType, serial_number, info->uiUpLinkMode);
  VSTK_ADP_UpdateLeafMemInfo(info);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvMngFabPortPhyState(void* message, u32 length) {
  const auto* report =
      ViewCommand<VSTK_PRLCM_FAB_PORT_STATE_MSG_S>(message, length, kPortStateLength, "RecvMngFabPortPhyState");
  if (report == nullptr) return kLcmNullArgument;
  VSTK_PRLCM_LOCAL_INFO_S* local = CheckedLocalInfo();
  if (local == nullptr) return kFailed;
  if (!parent::IsActiveMaster()) return kOk;
  for (auto [number, port] : parent::FabricPorts(*local)) {
    if (port.id != report->FabricPort) continue;
    port.PhyUpNum = report->PhyState;
    if (report->PhyState != lcm::kPortDown) continue;
    log::Debug("[INFO][LCM]  : Fabric-Port alarm resume. (Fabric-Port = %u)\r\n", number);
    VSTK_PRLCM_FabPortProtocolAlarmResume(&port);
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvUpdateACLRule(void* message, u32 length) {
  const auto* is_new_rule = ViewCommand<be32>(message, length, kAclRuleLength, "RecvUpdateACLRule");
  if (is_new_rule == nullptr) return kLcmNullArgument;
  if (*is_new_rule > 1) {
    log::Debug("[INFO][LCM]  : Receive error fei msg type(%u).\r\n", *is_new_rule);
    return kFailed;
  }
  STK_ADP_SetIsNewAclFlag(*is_new_rule);
  log::Debug("[INFO][LCM]  : g_bIsNewAclRule = %u.\r\n", STK_ADP_GetIsNewAclFlag());
  if (*is_new_rule == 1) {
    VSTK_ADP_CreateIsolateAclEntry();
    log::Debug("[INFO][LCM]  : Add new acl rule begin.\r\n");
  }
  VSTK_PRLCM_SetBroadcastIsolate();
  VSTK_ADP_DelCPCARAclEntry();
  log::Debug("[INFO][LCM]  : Add new acl rule end.\r\n");
  return kOk;
}

}  // namespace swarm
