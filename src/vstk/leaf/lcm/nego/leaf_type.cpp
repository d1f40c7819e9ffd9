#include "vstk/leaf/lcm/nego/leaf_type.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <cerrno>

#include "base/log.h"
#include "base/text.h"
#include "pro/election/state_machine.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/modes.h"
#include "pub/mng/port_config_message.h"
#include "pub/os/device_node.h"
#include "pub/stack/member_record.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/chip/control_acl.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/mode/boot_keys.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/nego/construction.h"
#include "vstk/leaf/lcm/nego/port_setup.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/nego/stored_ports.h"
#include "vstk/leaf/lcm/port/uplink_ports.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

void TakeDownLoser(u32 winner) {
  if (winner == VSTK_LEAF_TYPE_CHASSIS) {
    VSTK_RMLCM_TorLeafDestruct();
  } else if (winner == VSTK_LEAF_TYPE_TOR) {
    VSTK_RMLCM_ChassisLeafDestruct();
    VSTK_ACL_DeleteEntry();
    VSTK_ACL_DeleteGroup();
  }
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_LeafNegoTimePro() {
  if (VSTK_RMLCM_GetLeafNegoState() != VSTK_LEAF_NEGO_START) return kOk;
  VSTK_RMLCM_AddLeafNegoTime();
  if (VSTK_RMLCM_GetLeafNegoTime() >= VSTK_RMLCM_GetLeafNegoTimeOut() && STK_PRO_GetStkStatus(0) != STK_STATE_RUNNING) {
    VSTK_RMLCM_ChangeCurrentNegoType();
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ChangeCurrentNegoType() {
  if (VSTK_RMLCM_GetLeafNegoTimeLock() == 1) return kOk;
  VSTK_RMLCM_SetLeafNegoTimeLock(1);
  if (const u32 type = VSTK_RMLCM_GetCurrentNegoType(); type == VSTK_LEAF_TYPE_TOR) {
    log::Debug("[INFO][LCM]  : Current leaf nego type change to Chassis.\r\n");
    VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_CHASSIS);
    VSTK_RMLCM_ChangePortMode(lcm::kModeXe);
  } else if (type == VSTK_LEAF_TYPE_CHASSIS) {
    log::Debug("[INFO][LCM]  : Current leaf nego type change to TOR.\r\n");
    VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_TOR);
    VSTK_RMLCM_ChangePortMode(lcm::kModeHg);
  }
  VSTK_RMLCM_ClearLeafNegoTime();
  VSTK_RMLCM_SetLeafNegoTimeLock(0);
  log::Debug("[INFO][LCM]  : Current leaf nego type is %d.(TOR:1, CHASSIS:2)\r\n", VSTK_RMLCM_GetCurrentNegoType())
      .Startup();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_LTFLeafNegoProc(const VSTK_DETECT_BODY_S* body, const VSTK_DETECT_PKT_S* request) {
  if (body == nullptr || request == nullptr) return kLcmNullArgument;
  if (!leaf::HasChassisParent() && request->Ctrl.DownReason != leaf::kLinkValid) return kOk;
  VSTK_RMLCM_SetPannelPortInfo(body->AllocatedSlot, leaf::kSlotFromNegotiation);
  VSTK_RMLCM_SetNegoRst();

  const u32 state = VSTK_RMLCM_GetLeafNegoState();
  if (state != VSTK_LEAF_NEGO_START && state != VSTK_LEAF_NEGO_INIT) return kOk;
  VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_FINISH);
  const u32 type = VSTK_RMLCM_GetCurrentNegoType();
  if (state == VSTK_LEAF_NEGO_START) {
    VSTK_RMLCM_ClearLeafNegoTime();
    log::Debug(
        "[INFO][LCM]  : Success to set leaf nego finish (Result: %u, 1: TOR LEAF, 2: CHASSIS LEAF) and clear leaf nego time.\r\n",
        type)
        .Startup();
    TakeDownLoser(type);
  }
  if (type == VSTK_LEAF_TYPE_CHASSIS) VSTK_ACL_NotifyTipcAddEntry();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetNegoRst() {
  if (VSTK_RMLCM_GetLeafNegoState() == VSTK_LEAF_NEGO_FINISH) return kOk;
  if (const u32 type = VSTK_RMLCM_GetCurrentNegoType(); type == VSTK_LEAF_TYPE_TOR) {
    g_stLeafNegoInfo.NegoRst = type;
    VSTK_SetVStkEnableMode(VSTK_ENABLE_MODE_PARENT);
  } else if (type == VSTK_LEAF_TYPE_CHASSIS) {
    g_stLeafNegoInfo.NegoRst = type;
    VSTK_SetVStkEnableMode(VSTK_ENABLE_MODE_LEAF);
    VSTK_SetUplinkPortMacMove(1);
    VSTK_RMLCM_SetMTU();
  } else {
    log::Debug("[ERR]        : Invalid leaf current negotiate type, CurrentNegoType: %u\r\n", type);
  }
  VSTK_RMLCM_SetVstackModeEnv();
  VSTK_RMLCM_InitRemNvramCfgVar();
  log::Debug("[INFO][LCM]  : Negotiating as remote and Notice SDK CPM success.\r\n\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetVstackModeEnv() {
  if (vstk::ReadBootKey(vstk::kLastModeKey).Is(vstk::kLeafValue)) return kOk;
  vstk::WriteBootKey(vstk::kLastModeKey, vstk::kLeafValue);
  vstk::SaveBootKeys();
  log::Debug("[INFO][LCM]  : Success to set vstack_mode to 1\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetMTU() {
  constexpr i32 kEthernetMtu = 1500;
  const pub::DeviceNode handle(socket(AF_INET, SOCK_DGRAM, 0));
  if (!handle) {
    log::Debug("[ERR][LCM]   : Fail to set  MTU:open socket fail, errno %d.\r\n", errno);
    return kFailed;
  }
  ifreq request{};
  CopyText(request.ifr_name, "veth0");
  request.ifr_mtu = kEthernetMtu;
  if (ioctl(handle.Descriptor(), SIOCSIFMTU, &request) < 0) {
    log::Debug("[ERR][LCM]   : Fail to set  MTU, errno %d.\r\n", errno);
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Set Vth0 MTU value to 1500 success.\r\n");
  return kOk;
}

void VSTK_LCM_ProcPortTypeChgMsg(u32 port_mode) {
  u32 role = VSTK_ABILITY_ROLE_NONE;
  if (VSTK_GetLTFAbilityRole(&role) != kOk || role == VSTK_ABILITY_ROLE_PARENT) return;
  const u32 type = VSTK_RMLCM_GetCurrentNegoType();
  log::Debug("[INFO][LCM]  : Current negostate is %u\r\n", type);
  if (type == VSTK_LEAF_TYPE_TOR && port_mode == lcm::kModeHg) return;
  if (type == VSTK_LEAF_TYPE_CHASSIS && port_mode == lcm::kModeXe) return;
  VSTK_RMLCM_ChangeCurrentNegoType();
}

}  // namespace swarm
