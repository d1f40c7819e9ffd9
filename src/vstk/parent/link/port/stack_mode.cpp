/*
 * Turns panel ports into stack ports and back, and drives the start-up of the fabric member ports
 * batch by batch. Both conversions check the port first and touch the chip only if it passes. The
 * batch step marks the ports as started through g_uiVstkPortStart once initialisation has
 * finished, and tears the topology part down if a step fails.
 */
#include "vstk/parent/link/port/stack_mode.h"

#include "adp/chip/port_settings.h"
#include "adp/port/port_type.h"
#include "base/log.h"
#include "cfg/startup/startup_check.h"
#include "platform/ports.h"
#include "pub/mng/channel.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/parent/link/port/init.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/topology/events.h"

namespace swarm {

// Each step runs only if the one before it succeeded: check, change of type, block. kOk therefore
// means that the port is a stack port and blocked. A failure is logged with the code of the call,
// while the caller just gets kFailed.
STK_ERRCODE VSTK_PRLCM_MemportStackEnable(STK_PANEL_PORT port) {
  if (const STK_ERRCODE result = STK_NVRAM_PortCheck(port); result != kOk) {
    log::FailureRecord(log::kLcm, result, "Panel port check failed when stack enable. PANELPORT: %#x.", port);
    log::Debug("[INFO][LCM]  : VPanel-port check failed. (Panel-port = %x)\r\n\r\n", port);
    return kFailed;
  }
  if (const STK_ERRCODE result = STK_SetPortType(port, platform::kStackPort); result != kOk) {
    log::FailureRecord(log::kLcm, result, "XE->HG failed. PANELPORT: %#x.", port);
    log::Debug("[ERR][LCM]   : Set panel-port to HG port failed. (Panelport: %x, Ret: %x)\r\n\r\n", port, result);
    return kFailed;
  }
  if (const STK_ERRCODE result = VSTK_ADP_SetPhyPortSTPBlock(port, vstk::kBlock); result != kOk) {
    log::Debug("[ERR][LCM]   : Set panel-port two-direction-block block failed. (Panel-port = %x)\r\n\r\n", port);
    log::FailureRecord(log::kLcm, result, "Set HG port STP block failed. PANELPORT: %#x.", port);
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Enable memberport succeed. (Panelport = %x)\r\n\r\n", port);
  return kOk;
}

// Only the port check and the change of type decide the result. Failing to set the block state or
// the MAC learning mode is logged and passed over, so the port still gets its service type back.
STK_ERRCODE VSTK_PRLCM_MemportStackDisable(STK_PANEL_PORT port) {
  if (const STK_ERRCODE result = STK_NVRAM_PortCheck(port); result != kOk) {
    log::FailureRecord(log::kLcm, result, "Panel port of vstack check failed NVRAM before HG->XE. PANELPORT: %#x.",
                       port);
    return kFailed;
  }
  if (VSTK_ADP_SetPhyPortInitBlock(port) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set port block state. (PanelPort: %x)\r\n\r\n", port);
  }
  if (const STK_ERRCODE result = STK_SetPanelportMACLearningMode(port, adp::kLearnAndForward); result != kOk) {
    log::Debug(
        "[ERR][LCM]   : Set port's MAC learning mode as forward and auto learning failed. (errno: 0x%x, port: 0x%x)\r\n\r\n",
        result, port);
    log::FailureRecord(log::kLcm, result,
                       "Set port's MAC learning mode as forward and auto learning failed. PANELPORT: %#x.", port);
  }
  if (const STK_ERRCODE result = STK_SetPortType(port, platform::kServicePort); result != kOk) {
    log::FailureRecord(log::kLcm, result, "Set port's panel port to XE failed. PANELPORT: %#x.", port);
    return kFailed;
  }
  return kOk;
}

// Meant to be called repeatedly. While PortInitOver is not 1, a good batch returns kOk with
// g_uiVstkPortStart untouched, so kOk alone does not mean that the ports have started.
STK_ERRCODE VSTK_PRLCM_BatchInitPort() {
  if (const STK_ERRCODE result = VSTK_PRLCM_MemberPortCfgInit(); result != kOk) {
    log::Debug("[ERR][LCM]   : Failed to initialize fabric member ports.\r\n\r\n");
    VSTK_PRTOPO_PUB_Destruct();
    return result;
  }
  if (g_stPortInitState.PortInitOver != 1) return kOk;
  // The ports are enabled here only when the run state is 0. With any other value the call is
  // skipped by the short circuit, and the ports still count as started below.
  if (STK_ADP_GetMngRunstate() == 0 && VSTK_PRLCM_SetPortEnable() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to enable vstack port\r\n\r\n");
    VSTK_PRTOPO_PUB_Destruct();
    return kFailed;
  }
  g_uiVstkPortStart = parent::kPortsStarted;
  return kOk;
}

}  // namespace swarm
