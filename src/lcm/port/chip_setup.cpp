/*
 * Prepares the configured member ports at start-up and repeats the steps that could not finish
 * then. STK_LCM_ChipPortInit takes one of two paths by model: the usual one gives each port its
 * stack type, disables, lights and blocks it, while the cell-fabric one sets a port attribute and
 * sorts the ports through the invalid queue. Both end by creating the trunks, after which
 * STK_LCM_SetPortEnable can enable the ports. A port that fails is logged and the walk goes on to
 * the next, so kOk does not mean that each port was set up.
 */
#include "lcm/port/chip_setup.h"

#include "adp/board/box_answers.h"
#include "adp/board/identity.h"
#include "adp/chip/blocks.h"
#include "adp/chip/port_settings.h"
#include "adp/chip/trunks.h"
#include "adp/chip/vlans.h"
#include "adp/other_devices.h"
#include "adp/port/port_state.h"
#include "adp/port/port_type.h"
#include "base/device_set.h"
#include "base/log.h"
#include "base/model.h"
#include "base/ranges.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_arrays.h"
#include "cfg/ports/port_options.h"
#include "lcm/flags.h"
#include "lcm/port/stored_lists.h"
#include "platform/ports.h"
#include "pro/election/state_machine.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/board/port_facts.h"
#include "pub/fabric/ability_role.h"
#include "pub/stack/member_record.h"
#include "pub/stack/nvram_layout.h"
#include "upg/state.h"

namespace swarm {
namespace {

constexpr DeviceSet kWithSettableSipSpeed{kDeviceKM93504, kDeviceKM93508, kDeviceKM93516};

// Calls `use` with each configured member port, under the own stack ID.
template <typename Use>
void ForEachConfiguredPort(STK_NVRAM_CFG_S& nvram, Use use) {
  for (STK_PANEL_PORT stored : cfg::CountedMemberPorts(nvram)) {
    // The first free entry ends the walk, even when the stored count reaches further.
    if (stored == cfg::kFreePort) break;
    use(PanelPort(stored).WithSlot(nvram.StackID));
  }
}

// Either value marks the end of a stored list.
bool EndsList(STK_PANEL_PORT port) { return port == 0 || port == cfg::kFreePort; }

// The fallback sits in the variable that the lookup writes to, so it is the answer when the lookup
// writes nothing. The callers choose different ones: kDeviceInvalid for the choice of path,
// kDeviceUnknown for the trunks.
u32 OwnDeviceType(u32 fallback) {
  STK_GetSelfDeviceType(&fallback);
  return fallback;
}

bool Disable(STK_PANEL_PORT port) {
  if (STK_SetPortEnable(port, adp::kDisabled) == kOk) return true;
  log::Debug("[ERR][LCM]   : Set port disable failed. (PanelPort = %x)\r\n\r\n", port);
  log::Notice(log::kLcm, "Set port disable failed. the panel port is %x", port);
  return false;
}

STK_ERRCODE Light(STK_PANEL_PORT port) {
  const STK_ERRCODE rc = STK_SetPortLightEnable(port, adp::kLightOn);
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Enable port lighting failed. (PanelPort = %x)\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to enable port lighting. PANELPORT: %x.", port);
  }
  return rc;
}

// The card and the port are checked before the type is touched. False means that the port did not
// get its stack type, and SetUpPort then leaves it alone.
bool GiveStackType(STK_PANEL_PORT port) {
  if (STK_IfPortOfCardUsable(port) != 1) {
    log::Debug("[ERR][LCM]   : Failed to chang port to HG port, the card is not usable. uiPanelPort:0x%x.\r\n", port)
        .NoticeRecord(log::kLcm)
        .Debug(log::kInfo);
    return false;
  }
  if (STK_IsCardPortForStackPort(port) != kOk) {
    log::Debug(
        "[ERR][LCM]   : Failed to change port to HG port, the port on the card cannot change port to HG port. uiPanelPort:0x%x.\r\n",
        port)
        .NoticeRecord(log::kLcm)
        .Debug(log::kInfo);
    return false;
  }
  if (STK_SetPortType(port, platform::kStackPort) != kOk) {
    log::Debug("[ERR][LCM]   : Set port type to HG port failed, the panel port is %x\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to set port type to HG port, the panel port is %x.", port);
    return false;
  }
  return true;
}

// A port whose copper mode cannot be read keeps the `copper_mode` of the port before it.
void SetUpPort(STK_PANEL_PORT port, u32 device_type, u8& copper_mode) {
  if (!GiveStackType(port)) return;
  STK_AddPortToReport(port);
  STK_CFG_GetPortAttri(port, kPortAttrCopperMode, &copper_mode);
  STK_ADP_SetPortSR4(port, copper_mode);
  // While the upgrade state is standby, the CR4 mode is set as well, whatever copper mode was
  // configured.
  if (g_stUpgradeInfo.FsmState == STK_UPG_STATE_STANDBY) STK_ADP_SetPortSR4CR4(port, cfg::kCopperModeCr4);

  if (!Disable(port)) return;
  // Optics that are not ready do not count as a failure. The flag makes STK_LCM_ReLightEnable
  // repeat the lighting later, and the setup of this port goes on. Another error ends it here.
  if (const STK_ERRCODE rc = Light(port); rc == lcm::kOpticsNotReady) {
    STK_LCM_SetOptNotReadyFlag(1);
  } else if (rc != kOk) {
    return;
  }

  STK_SetPhyPortTwoDirBlock(port);
  // The role is tested first, so a device without it skips the VLAN step and logs no failure for
  // it.
  if (VSTK_ADP_IsTorParentAbilityRole(device_type) == 1 && STK_AddPhyPortInAllVlan(port, adp::kUntagged, 1) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to add port in all vlan. (PanelPort: %x)\r\n", port);
  }
  if (STK_LCM_SetMacLearningMode(port) == kOk) log::Debug("[INFO][LCM]  : LCM init chip port %#x success.\r\n", port);
}

// The port gets its stack type later, in the link negotiation.
bool SetUpCellFabricPort(STK_PANEL_PORT port) {
  STK_SetPortAttribute(port, platform::kStackPort);
  if (STK_DelPhyPortInVlan(port, adp::kDefaultVlan) == kOk) {
    log::Debug("[INFO][LCM]  : Port chg to stack and del vlan 1 success. Port:%#x\r\n", port);
  }
  // Each port enters the invalid queue here. STK_LCM_KM2470ChipPortInit afterwards takes out those
  // that belong to a logical stack port.
  STK_PortAddDelInvalidQue(port, lcm::kAddToInvalidQueue);
  STK_SetPhyPortTwoDirBlock(port);
  return Light(port) == kOk && Disable(port);
}

// Bounded by the count of this one list, not by nvram.TotalNum, which bounds g_auiStackModePort.
auto ListedPorts(const STK_NVRAM_CFG_S& nvram, u32 stack_port) {
  const STK_NVRAM_LOGIC_PORT_S& list = nvram.LogicPort(stack_port);
  return FirstOf(list.MemPort, list.TotalNum);
}

}  // namespace

STK_ERRCODE STK_LCM_ChipPortInit() {
  STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;
  const u32 device_type = OwnDeviceType(kDeviceInvalid);
  // Cell-fabric models leave here, so none of the steps below runs for them.
  if (Model(device_type).IsCellFabric()) return STK_LCM_KM2470ChipPortInit();

  lcm::LimitStackModePorts(*nvram);
  STK_LCM_InitMemPortSwitchType();
  // Lives outside the walk and is passed by reference, because SetUpPort carries the value from
  // one port to the next. The first port starts from 0.
  u8 copper_mode = 0;
  ForEachConfiguredPort(*nvram, [&](STK_PANEL_PORT port) { SetUpPort(port, device_type, copper_mode); });
  return STK_LCM_CreateParentTrunk();
}

// Works in two passes. The first puts the stack-mode ports into the invalid queue, the second
// takes out those that a logical stack port lists, so the ports left in it are in stack mode
// without a stack port. With three ports in stack mode and two of them listed, the third stays
// queued. In the reverse order the listed ports would end up queued as well. Errors are counted
// and logged once, and do not change the result.
STK_ERRCODE STK_LCM_KM2470ChipPortInit() {
  const STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;

  u32 errors = 0;
  for (STK_PANEL_PORT port : FirstOf(g_auiStackModePort, nvram->TotalNum)) {
    if (EndsList(port)) break;
    if (!SetUpCellFabricPort(port)) ++errors;
  }
  for (u32 stack_port : StackPortIds()) {
    for (STK_PANEL_PORT port : ListedPorts(*nvram, stack_port)) {
      if (EndsList(port)) break;
      STK_PortAddDelInvalidQue(port, lcm::kDeleteFromInvalidQueue);
    }
  }
  if (errors != 0) log::Debug("[ERR][LCM]   : Failed to process port, ErrCnt: %u\r\n", errors);
  return STK_LCM_CreateParentTrunk();
}

// The ability role decides how many trunks there are: up to adp::kLastLogicPort with it, otherwise
// one for each stack port. Logical ports count from 1 and the trunk IDs in the log from 0, so
// logical port 1 appears as trunk 0. A trunk that cannot be created is logged, the rest are still
// tried, and the result is kOk.
STK_ERRCODE STK_LCM_CreateParentTrunk() {
  const bool with_fabric_ports = VSTK_ADP_IsTorParentAbilityRole(OwnDeviceType(kDeviceUnknown)) == 1;
  const u32 count = with_fabric_ports ? adp::kLastLogicPort : kStackPortCount;
  for (u32 logic_port : Numbers(1, count)) {
    const u32 trunk = logic_port - 1;
    if (const STK_ERRCODE rc = STK_CreateTrunk(logic_port); rc != kOk) {
      log::Debug("[ERR][LCM]   : Create trunk failed. (trunkID = %d)\r\n\r\n", trunk);
      log::FailureRecord(log::kFcma, rc, "Failed to create trunk. TRUNKID: %d.", trunk);
    } else {
      log::Startup("[STK_LOG_SWITCH_STARTUP]Create trunk succeeded. (trunkID = %d)\r\n\r\n", trunk);
    }
  }
  log::Debug("[INFO][LCM]  : Create parent trunk succeeded, TrunkCnt: %d.\r\n", count);
  return kOk;
}

// Reaches only ports that a logical stack port lists; those in stack mode alone are left as they
// are. Later changes keep the same rule: MoveToStackPort turns negotiation off for a port that
// joins, and LetNegotiate turns it on for one that leaves.
STK_ERRCODE STK_LCM_InitMemPortSwitchType() {
  const STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;

  log::Debug("[INFO]       : Notify cpm Set 40GE stackport no negoation.\r\n");
  for (u32 stack_port : StackPortIds()) {
    for (STK_PANEL_PORT port : ListedPorts(*nvram, stack_port)) {
      log::Debug("[INFO]       : Init stack memberport 0x%x (LogicPort %u)no negoation.\r\n", port, stack_port - 1);
      STK_SetPortSwitchType(port, lcm::kNotNegotiating);
    }
  }
  return kOk;
}

// Logs both outcomes itself and passes the result on, so a caller need not log the failure again.
STK_ERRCODE STK_LCM_SetMacLearningMode(STK_PANEL_PORT port) {
  const STK_ERRCODE rc = STK_SetPanelportMACLearningMode(port, adp::kForwardOnly);
  if (rc == kOk) {
    log::Debug("[INFO][LCM]  : Succeeded int setting port's MAC learning mode as forward.panelPort=%x\r\n", port);
  } else {
    log::Debug("[ERR][LCM]   : Failed to set port's MAC learning mode as forward. (PanelPort = %x, ret = %x)\r\n\r\n",
               port, rc);
    log::FailureRecord(log::kLcm, rc, "Failed to set port's MAC learning mode as forward. PANELPORT: %x.", port);
  }
  return rc;
}

STK_ERRCODE STK_LCM_SetPortEnable() {
  STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;
  // Too high a count is lowered in the configuration itself, before the walk below, so later
  // readers see the lowered number too.
  if (nvram->TotalNum > STK_GetMaxStackPortNum()) {
    log::Debug("[INFO][LCM]  : Total number of HG port in local NVRAM information exceed. (number = %d)\r\n\r\n",
               nvram->TotalNum);
    log::Notice(log::kLcm, "Total number of HG port in local NVRAM information exceed. NUMBER: %d.", nvram->TotalNum);
    nvram->TotalNum = static_cast<u8>(STK_GetMaxStackPortNum());
  }

  ForEachConfiguredPort(*nvram, [](STK_PANEL_PORT port) {
    if (const STK_ERRCODE rc = STK_SetPortEnable(port, adp::kEnabled); rc != kOk) {
      log::Debug("[ERR][LCM]   : Set port enable failed. (PanelPort = %x)\r\n\r\n", port);
      log::FailureRecord(log::kLcm, rc, "Failed to set port enable. PANELPORT: %x.", port);
    } else {
      // Done only for a port that was really enabled.
      STK_ADP_SetNPPortInfo(port);
    }
  });
  return kOk;
}

// Each stack port is tried even when the one before it failed. Failures show in the log, not in
// the result.
STK_ERRCODE STK_LCM_ChipPortInit41700SipBlock() {
  for (u32 stack_port : StackPortIds()) {
    if (const STK_ERRCODE rc = STK_SetLogPortSTPBlock(stack_port, adp::kBlock); rc != kOk) {
      log::Debug("[ERR][LCM]   : Set Stack port STP block failed when initial port. (Stack port = %d)\r\n\r\n",
                 stack_port);
      log::FailureRecord(log::kLcm, rc, "Set Stack port STP block failed when initial port. STACKPORT: %d.",
                         stack_port);
    } else {
      log::Debug("[INFO][LCM]  : Set Stack port STP block succeeded when initial port. (Stack port = %d)\r\n\r\n",
                 stack_port);
    }
  }
  return kOk;
}

STK_ERRCODE STK_LCM_ReLightEnable() {
  STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) return kFailed;
  // Works only while the flag is set and the device is electing. In another state the flag stays
  // set, so the lighting is tried again once an election is under way.
  if (STK_LCM_GetOptNotReadyFlag() != 1 || STK_PRO_GetStkStatus(pro::kLocalRecord) != STK_STATE_ELECTING) return kOk;

  log::Debug("[INFO]       : FUNC:Enter STK_LCM_ReLightEnable!\r\n");
  // Only kOpticsNotReady keeps the flag, and with it the next try. If one port lights and another
  // fails with a different error, the flag is cleared. Ports that were already lit are lit again
  // in each round.
  bool complete = true;
  ForEachConfiguredPort(*nvram, [&](STK_PANEL_PORT port) {
    if (STK_IfPortOfCardUsable(port) != 1) {
      log::Debug("[ERR][LCM]   : Failed to chang port to HG port, the card is not usable. uiPanelPort:0x%x.\r\n", port);
    } else if (const STK_ERRCODE rc = STK_SetPortLightEnable(port, adp::kLightOn); rc != kOk) {
      log::Debug("[ERR][LCM]   : Re Enable port lighting failed. PanelPort = %x，ulRet = %x\r\n", port, rc);
      if (rc == lcm::kOpticsNotReady) complete = false;
    }
  });
  if (complete) {
    log::Debug("[INFO]       : FUNC:All stack ports have light success!\r\n");
    STK_LCM_SetOptNotReadyFlag(0);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_935SipSetSpeed() {
  if (!kWithSettableSipSpeed.Contains(STK_GetDeviceTypeVar())) return kOk;
  for (u32 index = 0; index < kStackPortCount; ++index) {
    // The flag is kept per stack port, counted from 0, so a port whose speed is set is left alone
    // while another is still retried on the next call.
    if (STK_LCM_GetOptSpeedReadyFlag(index) == 1) continue;
    log::Debug("[INFO]       : Begin to reset sip speed, LogicPort: %u.\r\n", index);
    if (STK_SIPIF_SetPortSpeed(index) == kOk) STK_LCM_SetOptSpeedReadyFlag(index, 1);
  }
  return kOk;
}

}  // namespace swarm
