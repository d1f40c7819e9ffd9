/*
 * Brings up the leaf's link manager, and from here also the stack protocol and the parent side.
 * VSTK_RMLCM_Init is called once per stage, in ascending order, since the thread of the last stage
 * works on what the earlier ones built. VSTK_RMLCM_PortInit instead goes through allocation,
 * channels and port configuration in a single call while the switch negotiates. The remaining
 * functions start the stack protocol, turn the switch into a possible parent, or run the leaf
 * under a fixed stack ID.
 */
#include "vstk/leaf/lcm/start_up.h"

#include "adp/board/identity.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "pro/election/state_machine.h"
#include "pro/thread.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/os/threads.h"
#include "pub/stack/member_record.h"
#include "pub/startup.h"
#include "vstk/common/adaptation/start.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/front/link_front.h"
#include "vstk/leaf/lcm/channels.h"
#include "vstk/leaf/lcm/nego/construction.h"
#include "vstk/leaf/lcm/nego/port_setup.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/lcm/run_state.h"
#include "vstk/leaf/lcm/thread.h"

namespace swarm {
namespace {

// The lambda fits the entry function, which takes and returns a pointer, to the form the creating
// call expects. The ID is used for the logs alone.
STK_ERRCODE StartThread() {
  u32 id = 0;
  const STK_ERRCODE rc = STK_PthreadCreate(
      kModuleLcm, [] { VSTK_RMLCM_ThreadEntry(nullptr); }, 0, &id);
  if (rc != kOk) return rc;
  log::Debug("[INFO][LCM]  : Create RMLCM thread success. THREADID: %#x.\r\n", id);
  log::Notice(log::kLcm, "Create RMLCM thread. THREADID: %#x.", id).Startup();
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_Init(u32 stage) {
  log::Debug("[INFO][LCM]  : VSTK RMLCM begin to initial, InitStage: %d.\r\n", stage);
  STK_ERRCODE rc = kOk;
  switch (stage) {
    case pub::kStageAllocate:
      rc = VSTK_RMLCM_GlobalVarInit();
      break;
    case pub::kStageRestore:
      rc = VSTK_RMLCM_LeafTypeInit();
      break;
    case pub::kStageThreads:
      rc = StartThread();
      break;
    default:
      log::Debug("[ERR][LCM]   : RMLcm init stage invalid.(enInitStage=%d)\r\n\r\n", stage);
      // An unknown stage leaves here, before the clean-up below, so it does not disturb what
      // earlier stages have built.
      return kFailed;
  }
  if (rc == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Lcm init failed, free global var\r\n\r\n");
  // A failure in any of the three stages frees the channel state, not just what that stage made,
  // and the caller sees kFailed in place of the specific code.
  VSTK_RMLCM_FreeChanelGlobalVar();
  return kFailed;
}

STK_ERRCODE VSTK_RMLCM_PortInit() {
  // Both early exits answer kOk, so a caller cannot tell a skipped rebuild from a finished one.
  if (const u32 mode = STK_GetDevRunState(); !vstk::IsNegotiatingMode(mode)) {
    log::Debug("[ERR][LCM]   : Not in unknown running mode, DevRunMode: %u\r\n", mode);
    return kOk;
  }
  // The protocol state matters only while the management process is not running: a state beyond
  // electing then keeps the records from being rebuilt.
  if (const u32 state = STK_PRO_GetStkStatus(0); !pub::IsMngRunning() && state > STK_STATE_ELECTING) {
    log::Debug("[ERR][LCM]   : Invalid run state, RunState: %u\r\n", state);
    return kOk;
  }

  log::Debug("[INFO][LCM]  : begin to port init!!!\r\n");
  // Each step needs the one before it, and each failure has its own release call, matching how far
  // the set-up had come.
  if (VSTK_RMLCM_GlobalVarInit() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to init global var\r\n\r\n");
    VSTK_RMLCM_GlobalVarFree();
    return kFailed;
  }
  if (VSTK_RMLCM_ChanelGlobalVarInit() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to construct port link\r\n\r\n");
    VSTK_RMLCM_FreeChanelGlobalVar();
    return kFailed;
  }
  if (VSTK_RMLCM_PortCfgInit() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to enable vstk port\r\n\r\n");
    VSTK_RMLCM_FreeAllMemPort();
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_StartProModule() {
  // A stage starts only after the one before has succeeded. The first failure runs the common
  // failure routine and skips the rest.
  for (u32 stage : Numbers(pub::kStageAllocate, pub::kStageThreads)) {
    if (STK_PRO_Init(stage) == kOk) continue;
    log::Debug("[ERR][LCM]   : PRO Start Init failed, InitStage: %d\r\n\r\n", stage);
    STK_InitFailFunc();
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_StartParentModule() {
  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::Debug("[ERR]        : Failed to get device type.\r\n");
    return kFailed;
  }
  // A model that cannot be a parent is no error: the call succeeds and changes nothing.
  if (!Model(device_type).CanAutoProvision()) {
    log::Debug("[INFO]       : Need not init parent, device type %u.\r\n", device_type);
    return kOk;
  }

  VSTK_ADP_SetParentAbilityRole();
  if (VSTK_LCM_CreateThreadMsgQue() != kOk) {
    log::Debug("[ERR][LCM]   : Parent failed create vstack message queue.\r\n\r\n");
  }
  VSTK_ADP_Init();
  VSTK_LCM_CreateTrunk();
  VSTK_ADP_ConstructParentPort();
  log::DebugAndKey("[INFO][LCM]  : Init parent module success\r\n");
  return kOk;
}

void VSTK_RMLCM_StartStub() {
  constexpr u32 kStubStackId = 1;
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return;
  // The ID goes into the configuration, if there is one, and into the local info. Both must come
  // before VSTK_RMLCM_SetSdkDrvInfo, which for a leaf reads StackId from the local info.
  if (STK_NVRAM_CFG_S* config = STK_GetNvramCfg()) config->StackID = kStubStackId;
  local->StackId = kStubStackId;
  VSTK_RMLCM_SetSdkDrvInfo();
}

}  // namespace swarm
