/*
 * Decides at start-up whether the device becomes a leaf or goes on as a switch.
 * VSTK_RMLCM_StartNegotiation moves the state from WAIT to RUNNING; from there a detect request
 * makes the device a leaf, the time-out makes it a switch, and VSTK_LCM_StopNegotiation breaks
 * off. The device's negotiation state guards these entry points, so a call in the wrong state
 * returns kOk and changes nothing. The protocol status decides how the change is made: the
 * protocol module is started if there is no status yet, and the board restarts if the protocol is
 * already running.
 */
#include "vstk/leaf/lcm/nego/device_mode.h"

#include "base/log.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "pro/election/state_machine.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/reboot.h"
#include "pub/board/stack_role.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/reply.h"
#include "pub/os/console.h"
#include "pub/os/startup_stamp.h"
#include "pub/stack/member_record.h"
#include "vstk/common/mode/boot_mode.h"
#include "vstk/common/packets/detect.h"
#include "vstk/leaf/lcm/channels.h"
#include "vstk/leaf/lcm/nego/console_progress.h"
#include "vstk/leaf/lcm/nego/construction.h"
#include "vstk/leaf/lcm/nego/port_setup.h"
#include "vstk/leaf/lcm/nego/port_type.h"
#include "vstk/leaf/lcm/nego/records.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/start_up.h"

namespace swarm {
namespace {

// The braces make the compiler reject a state value that does not fit the one-byte row.
void StoreLeafResult() { cfg::WriteRow(cfg::kRowLeafNegoResult, u8{STK_RUNNING_STATE_TYPE_LEAF}); }

// Resets the time as well, so that a later negotiation counts from the start.
void EndNegotiation() {
  STK_SetDevStartState(STK_DEV_START_MODE_STACK);
  STK_SetDevNegoState(STK_DEV_NEGO_STATE_IDLE);
  STK_ClearNegoTime();
}

// Gives the result of telling the driver.
STK_ERRCODE ContinueAsSwitch() {
  // The run state and the negotiation state are settled first, and the driver is told last.
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_UNKNOWN);
  EndNegotiation();
  return STK_SetDrvDevInfo();
}

// Only a type that is still open is marked as timed out. With VSTK_LEAF_NEGO_INIT the state stays
// as it is, but the current type goes back to tor in both cases.
void GiveUpLeafType() {
  if (VSTK_RMLCM_GetLeafNegoState() == VSTK_LEAF_NEGO_START) {
    VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_TIMEOUT);
    VSTK_RMLCM_ClearLeafNegoTime();
  }
  VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_TOR);
}

bool StartProtocol() {
  if (VSTK_RMLCM_StartProModule() == kOk) return true;
  log::Debug("[ERR][LCM]   : Failed to start protocol module\r\n");
  return false;
}

bool TellDriver() {
  const STK_ERRCODE rc = STK_SetDrvDevInfo();
  if (rc != kOk) log::Debug("[ERR][LCM]   : Failed to set device info!!!! uiRet: 0x%x\r\n", rc);
  return rc == kOk;
}

void ShowNegotiationDone() {
  STK_OutPut2Console("\rCompleting auto-negotiation................................... DONE\r\n");
}

// Returns false only if the driver could not be told, and then nothing has been stored and no
// reset follows.
bool RestartAsLeaf() {
  constexpr u32 kSecondsBeforeReset = 5;
  log::Key(": Negotiating as remote and need to reset!!!!\n\r\n");
  if (!TellDriver()) return false;
  // Written before the reset, because the run state held in memory does not outlive a restart.
  StoreLeafResult();
  // Its result is ignored: a report that fails must not hold up the restart.
  VSTK_RMLCM_ReportNegotiation();
  // The pause comes between the report and the reset, which leaves the message time to go out.
  STK_SleepXSecond(kSecondsBeforeReset);
  STK_SelfBoardReset(kRebootNegotiatedAsRemote);
  return true;
}

STK_ERRCODE BecomeLeaf(u32 protocol_state) {
  STK_SetDevRunState(STK_RUNNING_STATE_TYPE_LEAF);
  // Without a protocol status the module is started here. With a running one the board restarts as
  // a leaf. Any other status needs neither step and goes straight to storing the result.
  if (protocol_state == pro::kNoValue) {
    ShowNegotiationDone();
    STK_OutPut2Console("Switch mode auto-negotiation result........................... LEAF\r\n");
    if (!StartProtocol()) return kLcmQueryFailed;
  } else if (protocol_state == STK_STATE_RUNNING && !RestartAsLeaf()) {
    // This path and the one above leave before EndNegotiation, so the negotiation stays in RUNNING
    // and the next detect request can try again.
    return kLcmQueryFailed;
  }
  EndNegotiation();
  StoreLeafResult();
  log::Key(": Negotiating as remote!!!!\n\r\n");
  return kOk;
}

bool StartStackAfterTimeOut() {
  constexpr u32 kCurrentModeStamp = 0x0400001A;
  ShowNegotiationDone();
  STK_OutPut2Console("Switch mode auto-negotiation result........................... TIMEOUT\r\n");
  STK_OutPut2Console("Current switch mode   ........................................ STACK\r\n");
  pub::AddStartupStamp(kCurrentModeStamp, "STACK");
  // The member ports of the leaf are freed before the parent side is started.
  VSTK_RMLCM_FreeAllMemPort();
  VSTK_RMLCM_StartParentModule();
  return StartProtocol();
}

bool BuildRecords() {
  if (const STK_ERRCODE rc = VSTK_RMLCM_GlobalVarInit(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to apply ltf nego channel memory, Ret: %x\r\n", rc);
    // Clears away what a failed set-up may have built before the caller falls back to switch mode.
    VSTK_RMLCM_GlobalVarFree();
    return false;
  }
  if (const STK_ERRCODE rc = VSTK_RMLCM_ChanelGlobalVarInit(); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to construct port link, Ret: %x\r\n", rc);
    return false;
  }
  return true;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_StartNegotiation() {
  // Only WAIT lets a negotiation start. The state becomes RUNNING below, so a second call does
  // nothing.
  if (STK_GetDevNegoState() != STK_DEV_NEGO_STATE_WAIT) return kOk;
  STK_OutPut2Console("\r\nInitializing auto-negotiation ................................ DONE\r\n");
  if (!BuildRecords()) {
    // Falls back to running as a switch. The caller still gets kFailed, even if the fallback
    // works.
    VSTK_RMLCM_FailedStartNego();
    return kFailed;
  }
  // Returns with the state still at WAIT, so a later call can start again.
  if (const STK_ERRCODE rc = VSTK_RMLCM_LeafPortInit(); rc != kOk) return rc;

  const u32 mode = vstk::SwitchMode();
  log::Debug("[INFO][LCM]  : start nego and vstack switch mode is %d.\r\n", mode);
  // Here the chassis form is already known, so only that construction is built. In the fully
  // unknown mode below, both are built and the type stays open.
  if (mode == STK_RUNNING_STATE_TYPE_CHASSIS_UNKNOWN) {
    VSTK_RMLCM_ChassisLeafConstruct();
    VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_CHASSIS);
    VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_INIT);
  } else if (mode == STK_RUNNING_STATE_TYPE_UNKNOWN) {
    VSTK_RMLCM_LeafConstruct();
    VSTK_RMLCM_SetCurrentNegoType(VSTK_LEAF_TYPE_TOR);
    VSTK_RMLCM_SetLeafNegoState(VSTK_LEAF_NEGO_START);
  }
  STK_SetDevNegoState(STK_DEV_NEGO_STATE_RUNNING);
  VSTK_RMLCM_StartPortNego();
  return kOk;
}

STK_ERRCODE VSTK_LCM_StopNegotiation() {
  const u32 state = STK_GetDevNegoState();
  // Once the negotiation has ended there is nothing to take back, and a leaf that is already
  // settled keeps its trunks.
  if (state != STK_DEV_NEGO_STATE_WAIT && state != STK_DEV_NEGO_STATE_RUNNING) return kOk;
  GiveUpLeafType();
  log::Debug("[INFO][LCM]  : Set current nego type tor when poap nego stop.\r\n");
  VSTK_RMLCM_LeafDestruct();
  VSTK_RMLCM_FreeAllMemPort();
  STK_SetDevNegoState(STK_DEV_NEGO_STATE_IDLE);
  STK_SetPoapPortFixedState(0);
  STK_ClearNegoTime();
  VSTK_RMLCM_StopPortNego();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_LTFNegotiationProc(const VSTK_DETECT_PKT_S* request) {
  if (request == nullptr) return kLcmNullArgument;
  const u32 state = STK_GetDevNegoState();
  const u32 protocol_state = STK_PRO_GetStkStatus(0);
  // The device needed no negotiation, so the first request only has the driver told. The state
  // then becomes IDLE and later requests fall through; if the driver call fails, the state stays
  // and the next request repeats it.
  if (state == STK_DEV_NEGO_STATE_NOT_NEED && protocol_state == STK_STATE_RUNNING) {
    log::Key(": Device negotiate state is NOTIFY.\r\n\r\n");
    if (!TellDriver()) return kLcmCallFailed;
    STK_SetDevNegoState(STK_DEV_NEGO_STATE_IDLE);
    return kOk;
  }
  if (state != STK_DEV_NEGO_STATE_RUNNING) return kOk;
  // A request counts if the sender's port is up. With a chassis parent it counts whatever state
  // the sender gives.
  if (request->Ctrl.SendPortState != leaf::kPortUp && !leaf::HasChassisParent()) return kOk;
  return BecomeLeaf(protocol_state);
}

STK_ERRCODE VSTK_RMLCM_LTFNegoTimeOutCheck() {
  if (STK_GetDevNegoState() != STK_DEV_NEGO_STATE_RUNNING) return kOk;
  // The limit is in seconds and this call takes no amount, so the check has to run once a second.
  STK_AddNegoTime();
  // The limit itself is already a time-out: with a limit of 200, second 199 still updates the
  // progress line and second 200 goes on below.
  if (STK_GetNegoTime() < leaf::kNegotiationLimitSeconds) {
    VSTK_RMLCM_PrintLeftTime2Console();
    return kOk;
  }
  const u32 protocol_state = STK_PRO_GetStkStatus(0);
  // A device whose protocol runs does not time out. The negotiation stays in RUNNING, so a later
  // detect request can still turn it into a leaf.
  if (protocol_state == STK_STATE_RUNNING) return kOk;
  if (protocol_state == pro::kNoValue && !StartStackAfterTimeOut()) return kFailed;

  GiveUpLeafType();
  log::Debug("[INFO][LCM]  : Set current nego type tor when nego timeout.\r\n");
  // Takes down what the negotiation built for a possible leaf before the device is declared a
  // switch.
  VSTK_RMLCM_LeafDestruct();
  if (ContinueAsSwitch() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set device info when timeout!!!!\r\n");
    return kFailed;
  }
  // The slot is set from the stack ID only after the change to switch mode, so an error here
  // leaves that change in force.
  const u32 stack_id = STK_GetAdpStackID();
  if (const STK_ERRCODE rc = STK_SetSlotid(stack_id); rc != kOk) {
    log::Debug("[ERR]        : STK Set Slotid %u failed when negotiating time out\r\n\r\n", stack_id);
    return rc;
  }
  log::Key(": Negotiating timeout, continue as switch!!!!\n\r\n");
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_FailedStartNego() {
  // The protocol comes first: if it does not start, the member ports, the parent module and the
  // run state are left alone.
  if (!StartProtocol()) return kFailed;
  VSTK_RMLCM_FreeAllMemPort();
  VSTK_RMLCM_StartParentModule();
  if (ContinueAsSwitch() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set device info when failed start negotiate!!!!\r\n");
    return kFailed;
  }
  log::Debug("[KEY]        : Failed to start negotiation, continue as switch!!!!\r\n\r\n").Key();
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_ReportNegotiation() {
  u32 product = 0;
  if (STK_GetProductType(&product) != kOk) {
    log::Debug("[ERR]        : Failed to get product type, TYPE: %d\r\n", product);
    return kFailed;
  }
  // Other products have nothing to report, and that counts as success.
  if (product != pub::kProductBox) return kOk;

  const pub::Report<be32> report(kModuleLcm, pub::kMngNegotiatedAsLeaf);
  if (!report) {
    log::Debug("[ERR][LCM]   : Failed to apply memory for report port information\n\r\n");
    return kLcmCallFailed;
  }
  // No body field is filled in here; the message number itself tells that the device became a
  // leaf.
  if (const STK_ERRCODE rc = report.Send(); rc != kOk) {
    log::Debug("[ERR]        : Failed to report member information, Ret: 0x%x\n\r\n", rc);
    return kFailed;
  }
  return kOk;
}

}  // namespace swarm
