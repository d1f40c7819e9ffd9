/*
 * Brings up the configured fabric ports of a parent. PortInit decides whether the board may start,
 * then has the ports converted into stack ports in batches, the fabric port records built from the
 * config, and the ports enabled. Progress lives in g_stPortInitState, which carries the count of
 * converted ports from one batch to the next and notes when the walk is over. Enabling must wait
 * for that note, and the start state is set last.
 */
#include "vstk/parent/link/port/init.h"

#include "adp/chip/blocks.h"
#include "adp/port/port_state.h"
#include "adp/port/port_type.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "cfg/image.h"
#include "cfg/startup/startup_check.h"
#include "lcm/local_info.h"
#include "lcm/member_port.h"
#include "lcm/port/config_change.h"
#include "platform/ports.h"
#include "pro/election/state_machine.h"
#include "pro/records.h"
#include "pub/board/stack_role.h"
#include "pub/mng/channel.h"
#include "pub/mng/port_config_message.h"
#include "pub/stack/member_record.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/config/exchange.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/parent/link/port/lookup.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/link/table/report.h"
#include "vstk/parent/topology/events.h"

namespace swarm {

// PortInit returns at once when this holds parent::kPortsStarted, so setting it early would leave
// the ports unbuilt.
u32 g_uiVstkPortStart = 0;

namespace {

constexpr u8 kNoPortConfig = 0xFF;
constexpr u32 kBatchSize = 5;

// The configured stack-mode ports, up to the end marker.
Entries<const be32> StackModePorts(const VSTK_SPINE_CFG_S& spine) {
  u32 count = 0;
  while (count < spine.StackModePortCount() && spine.StackModePort[count] != kInvalidPort) ++count;
  return {spine.StackModePort, count};
}

// Reports the port's new mode to the stack link manager by calling its handler directly. The port
// is announced with kNoLogicPort, and the handler's result is not looked at.
void TellStackLinkManager(STK_PANEL_PORT port) {
  STACKMNG_PORT_CFG_CHG_S change = {};
  change.ProtChgMode = lcm::kModeHg;
  change.LogicPort = lcm::kNoLogicPort;
  change.PanelPort = port;
  STK_LCM_RcvMngPortCfgChg(&change, lcm::kPortConfigLength);
}

// True when the walk reached the end of the ports.
bool ConvertBatch(const VSTK_SPINE_CFG_S& spine) {
  const Entries<const be32> ports = StackModePorts(spine);
  // A reference into the shared state, so the count survives the return and the next call goes on
  // from it.
  u32& converted = g_stPortInitState.InitOverPortCnt;
  u32 failures = 0;
  for (u32 position = converted; position < ports.count; ++position) {
    const STK_PANEL_PORT port = ports.first[position];
    // A port that cannot be converted does not hold up the others: it is counted and the walk goes
    // on to the next one.
    if (VSTK_PRLCM_EthChgIntoHGPort(port) != kOk) {
      ++failures;
      continue;
    }
    ++converted;
    TellStackLinkManager(port);
    // Ends the batch at each multiple of five. With seven good ports the first call converts five
    // and returns false, the second converts two and returns true. With exactly five, a second
    // call is needed that finds nothing left and returns true.
    if (converted % kBatchSize == 0) {
      log::Debug("[INFO][LCM]  : The number of change into hg port is %u.\r\n", converted);
      return false;
    }
    log::Debug("[INFO][LCM]  : HG port initialize succeeded. (PanelPort = 0x%x)\r\n\r\n", port).Startup(log::kTwoEnds);
  }
  if (failures != 0 && failures == spine.PhyPortNum) {
    log::Debug("[ERR][LCM]   : All of the configured physical ports initial failed.\r\n\r\n");
  }
  return true;
}

// A port that already serves a stack logic port must not be converted. EthChgIntoHGPort answers
// kFailed for it, so ConvertBatch counts it as a failure and does not announce it.
bool IsInStackPort(STK_PANEL_PORT port) {
  const lcm::LocatedMember found = lcm::LocateMember(port);
  if (found.Member == nullptr) return false;
  log::Debug("[INFO][LCM]  : Success to get the StackPort(%u) of the port(0x%x)\r\n\r\n", found.StackPort, port);
  log::Debug("[INFO][LCM]  : The port(%x) is already in stack logic port, no need to change again.\r\n\r\n", port);
  return true;
}

// False without memory.
bool BuildFabricPort(VSTK_PRLCM_FABRIC_PORT_S& port, const VSTK_LOGIC_PORT_CFG_S& config) {
  // The record starts out down, with empty lists, no up members and no send port. The counts must
  // match that, since the takedown of a member later lowers ProUpNum.
  parent::EmptyLists(port);
  port.id = config.FabricPort;
  port.MemberNum = config.PhyPortNum;
  port.BindSlot = config.BindSlot;
  port.ProState = lcm::kPortDown;
  port.NegotiationFlag = 0;
  port.PhyUpNum = 0;
  port.ProUpNum = 0;
  port.SendPort = kInvalidPort;
  // A fabric port without a config is no error: it stays in place as an empty record.
  if (!config.Exists() || config.PhyPortNum == kNoPortConfig) return true;

  for (const STK_PANEL_PORT panel_port : FirstOf(config.MemberPort, config.PhyPortNum)) {
    // A bad panel port is left out and the remaining members are still built. Running out of
    // memory, in contrast, ends the whole build.
    if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(panel_port); rc != kOk) {
      log::Debug("[ERR][LCM]   : Wrong panelport from config! The panelport is %x\r\n\r\n", panel_port);
      log::FailureRecord(log::kLcm, rc, "Invalid panel port when LCM initialize global. PANELPORT: %#x.", panel_port);
      continue;
    }
    STK_LCM_MEMPORT_S* member = parent::NewMember(panel_port);
    if (member == nullptr) return false;
    parent::AppendMember(port, *member);
  }
  return true;
}

// The light comes first, and a port whose light cannot be switched on is not enabled either.
bool Enable(STK_PANEL_PORT port) {
  if (STK_SetPortLightEnable(port, adp::kLightOn) != kOk) {
    log::Debug("[ERR][LCM]   : Enable port lighting failed. (PanelPort = %x)\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to enable port lighting. PANELPORT: %x.", port);
    return false;
  }
  if (const STK_ERRCODE rc = STK_SetPortEnable(port, adp::kEnabled); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set vstk port enable failed. (PanelPort = %x), ulRet: 0x%x\r\n\r\n", port, rc);
    log::FailureRecord(log::kLcm, rc, "Failed to set port enable. PANELPORT: %x.", port);
    return false;
  }
  return true;
}

// Runs the first batch and builds the fabric ports, whether or not the batch finished the walk.
STK_ERRCODE StartPorts() {
  if (const STK_ERRCODE rc = VSTK_PRLCM_MemberPortCfgInit(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to initialize fabric member ports.\r\n\r\n");
    return rc;
  }
  if (const STK_ERRCODE rc = VSTK_PRLCM_FabricPortCfgInit(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to initialize fabric logic ports.\r\n\r\n");
    return rc;
  }
  // While batches are outstanding this is a normal end. The ports are neither enabled nor marked
  // as started, and the result is still kOk.
  if (g_stPortInitState.PortInitOver != 1) return kOk;
  // With a management run state other than 0 the ports are not enabled from here, yet they are
  // marked as started.
  if (STK_ADP_GetMngRunstate() == 0 && VSTK_PRLCM_SetPortEnable() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to enable vstack port when init port\r\n\r\n");
    return kFailed;
  }
  VSTK_PRLCM_SetPortInitState(parent::kPortsStarted);
  return kOk;
}

bool IsMasterBoard() { return STK_PRO_GetBoardStkRole(pro::kLocalRecord) == STK_ROLE_MASTER; }

}  // namespace

u32 VSTK_PRLCM_GetPortInitState() { return g_uiVstkPortStart; }

void VSTK_PRLCM_SetPortInitState(u32 state) { g_uiVstkPortStart = state; }

// kOk does not mean that the ports are up. It is also returned when the stack ID is out of range,
// while the config is still awaited and while a start is under way. Use
// VSTK_PRLCM_GetPortInitState to learn whether the start is complete.
STK_ERRCODE VSTK_PRLCM_PortInit() {
  if (VSTK_PRLCM_GetPortInitState() == parent::kPortsStarted) return kOk;
  log::Debug("[INFO][LCM]  : PRLCM begin to initialize fabric ports.\r\n");
  if (const u32 stack_id = STK_GetAdpStackID(); stack_id > vstk::kLastParentSlot) {
    log::Debug("[INFO][LCM]  : Do not initialize port for stackID %u bigger than 4\r\n", stack_id);
    return kOk;
  }
  // A board that is not master first asks for the links. Until its config is synchronised it also
  // asks the master for that and leaves, so a later call has to carry on from here.
  if (!IsMasterBoard()) {
    VSTK_PRLCM_SlaveReqAllLink();
    if (VSTK_ADP_GetCfgSyncFlag() != 1) {
      VSTK_ADP_ReqCfgFromMaster();
      return kOk;
    }
  }
  VSTK_PRLCM_PORT_INIT_STATE_S& state = g_stPortInitState;
  if (state.Initiating == 1) {
    log::Debug("[INFO][LCM]  : Port is initiating, PortInitOver: %d, InitOverPortCnt: %u\r\n", state.PortInitOver,
               state.InitOverPortCnt);
    return kOk;
  }
  // Set before the work starts, so that a further call returns above instead of building the
  // fabric ports a second time.
  state.Initiating = 1;
  const STK_ERRCODE rc = StartPorts();
  if (rc != kOk) VSTK_PRTOPO_PUB_Destruct();
  return rc;
}

STK_ERRCODE VSTK_PRLCM_MemberPortCfgInit() {
  if (VSTK_PRLCM_GetLCMLocalInfo() == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : Begin to initialize fabric member ports from cfg.\r\n");
  VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(0);
  // kNoPortConfig has to be tested before the limit below, or 0xFF would pass for a count of 255
  // ports. Without a config PortInitOver is left alone.
  if (spine == nullptr || spine->PhyPortNum == kNoPortConfig) return kOk;
  if (spine->PhyPortNum > vstk::kMaxStackModePorts) {
    log::Debug("[INFO][LCM]  : Total number of HG port in vstack info exceed. (number = %u)\r\n\r\n",
               spine->PhyPortNum);
    // The cut is made in the config record itself, so later readers of it see the lowered number
    // too.
    spine->PhyPortNum = vstk::kMaxStackModePorts;
  }
  VSTK_PRLCM_PORT_INIT_STATE_S& state = g_stPortInitState;
  log::Debug("[INFO][LCM]  : The number of changed into HG port is %u, TotalNum: %u.\r\n", state.InitOverPortCnt,
             spine->PhyPortNum);
  if (!ConvertBatch(*spine)) return kOk;

  log::Debug("[INFO][LCM]  : All port change over, InitOverPortCnt: %u.\r\n", state.InitOverPortCnt);
  // Set before the role is requested: a failure there returns kFailed although the walk over the
  // ports is complete.
  state.PortInitOver = 1;
  if (STK_SetStackRoleByModule(kModuleVstkLcm) != kOk) {
    log::Debug("[ERR][LCM]   : Slave VLCM SetBoardStackRole failed!\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Slave set board stack role of vstack lcm success.\n\r\n");
  return kOk;
}

// Checks the port, then changes its type, then blocks it. ConvertBatch counts a port as converted
// when this gives kOk.
STK_ERRCODE VSTK_PRLCM_EthChgIntoHGPort(STK_PANEL_PORT port) {
  if (STK_LCM_GetLCMLocalInfo() == nullptr) return kFailed;
  if (const STK_ERRCODE rc = STK_NVRAM_PortCheck(port); rc != kOk) {
    log::Debug("[ERR][LCM]   : Wrong panelport(%x) from NVRAM!\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Invalid panel port when TOR initialize stack port. PANELPORT: %#x.", port);
    return rc;
  }
  if (IsInStackPort(port)) return kFailed;
  u8 fabric_port = 0;
  u32 state = lcm::kPortDown;
  // A port that is up in a fabric port is left untouched and counts as converted. One that is
  // known there but down goes through the change again.
  if (VSTK_PRLCM_GetStackportByPhyport(port, &fabric_port, &state) == kOk && state == lcm::kPortUp) {
    log::Debug("[INFO][LCM]  : The port(%x) is already in fabric port and up, no need to change again.\r\n\r\n", port);
    return kOk;
  }
  if (const STK_ERRCODE rc = STK_SetPortType(port, platform::kStackPort); rc != kOk) {
    log::Debug("[ERR][LCM]   : Set port type to HG port failed, the panel port is %x\r\n\r\n", port);
    log::Notice(log::kLcm, "Failed to set port type to HG port, the panel port is %x.", port);
    return rc;
  }
  // It stays blocked until its link has been checked.
  const STK_ERRCODE rc = VSTK_ADP_SetPhyPortSTPBlock(port, adp::kBlock);
  // The type has already been changed at this point and is not set back. The caller sees the error
  // and counts the port as failed.
  if (rc != kOk) {
    log::Debug("[ERR][LCM]   : Set port two direction block failed. (PanelPort = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, rc, "Failed to set port two direction block. PANELPORT: %x.", port);
  }
  return rc;
}

STK_ERRCODE VSTK_PRLCM_FabricPortCfgInit() {
  VSTK_PRLCM_LOCAL_INFO_S* local = VSTK_PRLCM_GetLCMLocalInfo();
  const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(0);
  if (local == nullptr || spine == nullptr) return kLcmNullArgument;
  log::Debug("[INFO][LCM]  : Begin to initialize fabric logic ports.\r\n");
  for (auto [number, port] : parent::FabricPorts(*local)) {
    // Fabric ports are numbered from 1 and the config array from 0: port 1 reads LogicPort[0],
    // port 2 reads LogicPort[1].
    if (BuildFabricPort(port, spine->LogicPort[number - 1])) continue;
    log::Debug("[ERR][LCM]   : STK_LCM_GlobalInit malloc pstLCMMemport failed\r\n\r\n");
    // Frees the whole local record, including fabric ports already built, so neither local nor
    // port may be used after this.
    parent::FreeLocalInfo();
    return kLcmNoMemory;
  }
  return kOk;
}

// Ports that cannot be enabled are counted for the log, and the result is still kOk. A caller that
// must know has to check the ports itself.
STK_ERRCODE VSTK_PRLCM_SetPortEnable() {
  if (pub::IsMngRunning()) {
    log::Debug("[INFO][LCM]  : stackmng has started, need not enable again\r\n");
    return kOk;
  }
  VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(0);
  if (spine == nullptr) return kLcmNullArgument;
  if (spine->PhyPortNum == kNoPortConfig) {
    log::Debug("[INFO][LCM]  : have no port config\r\n");
    return kOk;
  }
  if (spine->PhyPortNum > vstk::kMaxStackModePorts) {
    log::Debug("[INFO][LCM]  : Total number of HG port in local NVRAM information exceed. (number = %d)\r\n\r\n",
               spine->PhyPortNum);
    log::Notice(log::kLcm, "Total number of HG port in local NVRAM information exceed. NUMBER: %d.", spine->PhyPortNum);
    spine->PhyPortNum = vstk::kMaxStackModePorts;
  }
  u32 failures = 0;
  for (const STK_PANEL_PORT port : StackModePorts(*spine)) {
    if (!Enable(port)) ++failures;
  }
  log::Debug("[INFO][LCM]  : Prlcm set port(TotalNum: %u) enable success, wrong process %u port.\r\n",
             spine->PhyPortNum, failures);
  return kOk;
}

// The request goes out while the stack is still collecting and this board is not the master.
// Otherwise nothing is sent, and the result is kOk either way.
STK_ERRCODE VSTK_PRLCM_ReqShutdownCfg() {
  if (STK_PRO_GetStkStatus(pro::kLocalRecord) == STK_STATE_COLLECTING && !IsMasterBoard()) VSTK_ADP_ReqShutdownCfg();
  return kOk;
}

}  // namespace swarm
