/*
 * Reads and changes the state of single ports through the STK_CPM_ calls of the port and card
 * manager. The link, light and enable functions go to the manager only after
 * STK_ADP_CheckSlotOfPort has accepted the port. The light and enable setters read the link first
 * and use it to skip a write that would change nothing. The remaining functions cover protocol
 * state, CRC errors, copper mode and network processor ports, some of them only on certain models,
 * releases or roles.
 */
#include "adp/port/port_state.h"

#include <algorithm>
#include <string_view>

#include "adp/board/box_answers.h"
#include "adp/port/chip_port.h"
#include "adp/port/manager.h"
#include "base/board_types.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/model.h"
#include "base/port_codes.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/ports/port_options.h"
#include "lcm/queries.h"
#include "pub/board/attributes.h"
#include "pub/fabric/run_state.h"
#include "pub/os/environment.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

// After a boot from this release these boards have to be told their copper mode. The "x" is part of the name.
constexpr std::string_view kReleaseWithoutCopperMode = "REL-3.9.0-b007x";
constexpr u32 kBoardsWithCopperMode[] = {kBoardZA2450VIv3, kBoardZA2410DOv3, kBoardZI3955DOv1, kBoardZI3955DOv2,
                                         kBoardZU2451RI};

// Shared body of the two link getters, which differ only in the manager call passed as `query`.
// The output is zeroed before the slot check, so a refused port reads as 0, which is not
// kLinkIsUp.
STK_ERRCODE GetOwnLinkState(STK_ERRCODE (*query)(STK_PANEL_PORT, u32*), STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) {
    log::Debug("[ERR]        : PortState is NULL.\r\n");
    return kNullArgument;
  }
  *state = 0;
  if (STK_ADP_CheckSlotOfPort(port) != kOk) return kBadMemberId;
  return query(port, state);
}

}  // namespace

STK_ERRCODE STK_ADP_CheckSlotOfPort(STK_PANEL_PORT port) {
  const u32 own_id = STK_GetAdpStackID();
  const PanelPort fields(port);
  // A refusal needs two valid slot numbers that differ; otherwise the port is accepted. With own
  // id 3, slot 3 passes here, while slot 5 goes on to the test below and passes only in a leaf
  // mode with a chassis field of 3.
  if (!vstk::IsSlot(own_id) || !vstk::IsSlot(fields.Slot()) || fields.Slot() == own_id) return kOk;

  // The leaf of a chassis is named like a chassis of its own.
  const u32 mode = vstk::SwitchMode();
  const bool may_be_chassis_leaf = mode == STK_RUNNING_STATE_TYPE_LEAF || mode == STK_RUNNING_STATE_TYPE_CHASSIS_LEAF;
  return may_be_chassis_leaf && fields.Chassis() == own_id ? kOk : kBadMemberId;
}

STK_ERRCODE STK_GetPortLinkState(STK_PANEL_PORT port, u32* state) {
  return GetOwnLinkState(STK_CPM_GetPortLinkState, port, state);
}

STK_ERRCODE STK_GetPortLinkStateByHoldTime(STK_PANEL_PORT port, u32* state) {
  return GetOwnLinkState(STK_CPM_GetPortLinkStateByHoldTime, port, state);
}

STK_ERRCODE STK_PhyPortStatusCheck(STK_PANEL_PORT port) {
  return adp::PhyPortStatusCheck(port, adp::ChipPortForLinkState(port));
}

STK_ERRCODE adp::PhyPortStatusCheck(STK_PANEL_PORT port, const ChipPort& chip) {
  u32 link = 0;
  // An unreadable link and a link that is down give different codes, so a caller can tell a failed
  // query from a real answer.
  if (const STK_ERRCODE rc = LinkStateOf(port, chip, &link); rc != kOk) {
    log::Debug("[ERR]        : Get link state fail. Port: %x, Ret:0x%x.\r\n", port, rc);
    return AdpError(kLinkUnreadable);
  }
  return link == kLinkIsUp ? kOk : AdpError(kLinkDown);
}

STK_ERRCODE STK_SetPortLightEnable(STK_PANEL_PORT port, u32 operation) {
  // On is 0 and off is 1, the reverse of kEnabled and kDisabled, so the two pairs of constants are
  // not interchangeable.
  if (operation > adp::kLightOff) {
    log::Debug("[ERR]        : OperType(%u) is invalid, PanelPort: 0x%x\r\n", operation, port);
    return kBadParameter;
  }
  if (STK_ADP_CheckSlotOfPort(port) != kOk) return kBadMemberId;
  u32 link = 0;
  if (const STK_ERRCODE rc = STK_CPM_GetPortLinkState(port, &link); rc != kOk) {
    log::Debug("[ERR]        : Failed to get port(0x%x) physical state when set port lighting enable, uiRet: 0x%x\r\n",
               port, rc);
    return kFailed;
  }
  // A link that is up counts as proof that the light is on. Switching off has no such shortcut,
  // but a link that cannot be read stops both operations.
  if (operation == adp::kLightOn && link == adp::kLinkIsUp) {
    log::Debug(
        "[ERR]        : The lighting state is already enable, no need to set again, PanelPort: 0x%x, Type: %u.\r\n",
        port, operation);
    return kOk;
  }
  return STK_CPM_SetPortLightEnable(port, operation);
}

STK_ERRCODE STK_GetPortEnableState(STK_PANEL_PORT port, u32* state) {
  if (state == nullptr) return kAdpNullArgument;
  // The slot check comes before the first write, so a port of another member leaves `*state` as
  // the caller had it, unlike in the link getters.
  if (STK_ADP_CheckSlotOfPort(port) != kOk) return kBadMemberId;
  *state = adp::kEnableUnknown;
  // The manager writes to a local, so what reaches the caller is 0, 1 or the preset
  // kEnableUnknown. An answer of 2 or more ends in kFailed with `*state` still 2.
  u32 value = adp::kEnableUnknown;
  if (const STK_ERRCODE rc = STK_CPM_GetPortEnableState(port, &value); rc != kOk) {
    log::Debug("[ERR]        : Failed to get port phy state, Panelport:0x%x (Ret: 0x%x)\r\n", port, rc);
    return rc;
  }
  if (value > adp::kEnabled) {
    log::Debug("[ERR]        : Unknown physical enable state(%d) from port enable, Panelport: 0x%x\r\n", value, port);
    return kFailed;
  }
  *state = value;
  return kOk;
}

STK_ERRCODE STK_SetPortEnable(STK_PANEL_PORT port, u32 enable) {
  if (STK_GetNvramCfg() == nullptr) {
    log::FailureRecord(log::kLcm, kNullArgument, "Failed to get local NVRAM configuration.");
    return kNullArgument;
  }
  if (enable > adp::kEnabled) {
    log::Debug("[ERR]        : Enable port(%x) type(%u) error.\r\n", port, enable);
    return kBadParameter;
  }
  if (STK_ADP_CheckSlotOfPort(port) != kOk) return kBadMemberId;

  u32 link = 0;
  if (const STK_ERRCODE rc = STK_CPM_GetPortLinkState(port, &link); rc != kOk) {
    log::Debug("[ERR]        : Failed to get port(%x) phy state, uiRet: 0x%x\r\n", port, rc);
    log::Failure(log::kAdp, rc, "Set port enable failed. PORT: 0x%x.", port);
    return kFailed;
  }
  // Link up implies enabled, so the write is skipped. Link down proves nothing, since an enabled
  // port without a partner is down too, and the write goes out.
  if (enable == adp::kEnabled && link == adp::kLinkIsUp) {
    log::Debug(
        "[INFO]       : The enable is already enable, no need to set again, PanelPort: 0x%x, EnableType: %u.\r\n", port,
        enable);
    return kOk;
  }
  if (const STK_ERRCODE rc = STK_CPM_SetPortEnable(port, enable); rc != kOk) {
    log::Debug("[ERR]        : Failed to set port(0x%x) enable-state as %u(Enable: 1, Disable: 0), uiRet: 0x%x\r\n",
               port, enable, rc);
    log::Failure(log::kAdp, rc, "Set port enable failed. PORT: 0x%x, ENABLE: %u.", port, enable);
    return kFailed;
  }
  log::Debug("[INFO]       : Succeeded to set port(0x%x) enable-state as %u(Enable: 1, Disable: 0).\r\n", port, enable);
  return kOk;
}

STK_ERRCODE STK_ADP_GetPortCrcErrPktStat(STK_PANEL_PORT port, u32* count) {
  if (count == nullptr) return kNullArgument;
  *count = 0;
  // On a chassis only a board with the role kClusterPortHolder asks the manager. Any other role,
  // including the preset kClusterMaster, gives kOk with a count of 0, which looks the same as a
  // port without errors.
  if (Model().IsChassis()) {
    u32 role = adp::kClusterMaster;
    STK_GetBoardBSWRole(&role);
    if (role != adp::kClusterPortHolder) return kOk;
  }
  const STK_ERRCODE rc = STK_CPM_GetPortCrcErrPktStat(port, count);
  if (rc != kOk) log::Debug("[ERR]        : Failed to query crc error packet stat, Port:%#x, Ret: 0x%x\r\n", port, rc);
  return rc;
}

STK_ERRCODE STK_ADP_GetPortProState(u32 unit, u32 port, u32* state) {
  STK_PANEL_PORT panel_port = kInvalidPort;
  if (STK_GetPanelPortInfo(unit, port, &panel_port) != kOk) return kCallFailed;
  u8 stack_port = 0;
  const STK_ERRCODE rc = STK_GetStackportByPhyport(panel_port, lcm::kStateOfMemberPort, &stack_port, state);
  if (rc == kOk) return kOk;
  const STK_ERRCODE fabric_rc = VSTK_LCM_GetPhyPortState(panel_port, state);
  // The fabric's answer counts only when the stack side said kPortNotFound; any other stack error
  // gives kFailed even if the fabric query succeeded. On the fabric side just kFailed is an error,
  // and other codes pass as kOk.
  return rc == LcmError(adp::kPortNotFound) && fabric_rc != kFailed ? kOk : kFailed;
}

STK_ERRCODE STK_ADP_SetPortSR4(STK_PANEL_PORT port, u8 mode) {
  if (mode != cfg::kCopperModeSr4 && mode != cfg::kCopperModeCr4) {
    log::Debug("[ERR]        : Type(%u) is invalid, PanelPort: 0x%x\r\n", mode, port);
    return kBadParameter;
  }
  if (PanelPort(port).Type() != kIf40Ge) return kBadParameter;
  if (STK_CPM_SetPortSR4(port, mode) == kOk) return kOk;
  log::Debug("[ERR]        : Failed to set port SR4. Panleport is %#x, SR4Cfg is %d.\r\n", port, mode);
  return kFailed;
}

STK_ERRCODE STK_ADP_SetPortSR4CR4(STK_PANEL_PORT port, u32 mode) {
  u32 board_type = kBoardUnknown;
  if (STK_GetDeviceType(&board_type) != kOk) log::Debug("[ERR]        : Failed to get device type when set CR4.\r\n");
  const pub::EnvValue last_release = pub::ReadEnv(pub::Env::kMemory, "last_bootile_pkgver");
  if (!last_release) {
    log::Debug("[ERR]        : Get last boot file from environment failed. (Ret=0x%x)\r\n", last_release.Result);
  }
  // Both tests must hold. The release is compared as a prefix, so REL-3.9.0-b007x2 matches and
  // REL-3.9.0-b0072 does not.
  if (TextOf(last_release.Text).starts_with(kReleaseWithoutCopperMode) &&
      std::count(std::begin(kBoardsWithCopperMode), std::end(kBoardsWithCopperMode), board_type) != 0) {
    STK_ADP_SetPortSR4(port, mode);
  }
  return kOk;
}

STK_ERRCODE STK_ADP_SetNPPortInfo(STK_PANEL_PORT port) {
  if (!Model().HasNetworkProcessorPorts()) {
    log::Debug("[INFO]       : It is not NP_device, DeviceType: %u\r\n", g_enDeviceType);
    return kOk;
  }
  const adp::ChipPort chip = adp::ChipPortOf(port);
  if (!chip) return kFailed;
  // The parameters go in before negotiation is switched on, and the result is that of the
  // negotiation call.
  STK_CPM_SetPortParam(chip.Unit, chip.Port);
  return STK_CPM_SetPortNego(chip.Unit, chip.Port, adp::kEnabled);
}

}  // namespace swarm
