#include "pub/startup.h"

#include "adp/board/box_answers.h"
#include "adp/chip/blocks.h"
#include "adp/chip/groups.h"
#include "adp/chip/vlans.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/text/attributes.h"
#include "lcm/thread.h"
#include "platform/host.h"
#include "pro/thread.h"
#include "pub/board/attributes.h"
#include "pub/board/limits.h"
#include "pub/board/stack_role.h"
#include "pub/debug_log.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/os/environment.h"
#include "pub/os/startup_stamp.h"
#include "pub/os/timer.h"
#include "pub/stack/member_record.h"
#include "vstk/common/adaptation/start.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

constexpr u32 kStartedStamp = 0x04000012;
constexpr u32 kCellFabricGroup = 4124;

void LogBanner() {
  const log::Event rule(
      "[INFO]       : ------------------------------------------------------------------------------\r\n\r\n");
  rule.Write(log::kDebugStream).Write(log::kDebugStream);
  log::Debug("[INFO]       : --------------------------- I am the Cutting Line ----------------------------\r\n\r\n");
  rule.Write(log::kDebugStream).Write(log::kDebugStream);
  log::Key(": -------------- I am the KeyEvent Cutting Line. --------------\r\n\r\n");
  log::Startup("[STK_LOG_SWITCH_STARTUP]-------------- I am the STARTUP Cutting Line. --------------\r\n\r\n");
}

STK_ERRCODE FallBack() {
  STK_InitFailFunc();
  return kFailed;
}

STK_ERRCODE PublishIdentity() {
  if (STK_SetLinkTypeEnv() != kOk) {
    log::Debug("[ERR]        : Set stack link type env failed!\r\n");
    return kFailed;
  }
  STK_DumpLinkTypeInfo();

  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return kFailed;
  pub::WriteEnvNumber(pub::Env::kMemory, "stackid", config->StackID);
  pub::SaveEnv(pub::Env::kMemory);
  return kOk;
}

u32 CpuGroup() {
  if (Model().IsCellFabric()) return kCellFabricGroup;
  return Model().IsNetworkProcessor() ? adp::kStackTipcGroup : adp::kStackGroup;
}

// Gives true, after logging it, when a step of the chip's set-up has failed.
bool Failed(STK_ERRCODE rc, log::Format<STK_ERRCODE> text) {
  if (rc != kOk) log::Debug(text, rc);
  return rc != kOk;
}

}  // namespace

STK_ERRCODE STK_Entry() {
  LogBanner();
  STK_SetLogSwitchByEnv();

  if (Failed(STK_ADP_Init(), "[ERR]        : Stack init:Adp init failed. (errno=%d)\r\n")) return FallBack();
  log::Debug("[INFO]       : Stack init: Adp init success.\r\n");
  log::Startup("[STK_LOG_SWITCH_STARTUP]Stack init:Adp init success\r\n\r\n");

  STK_CfgSyncProc();
  VSTK_ADP_Init();
  STK_ADP_BlockAllPanelPort(adp::kAllCards);
  if (PublishIdentity() != kOk) return kFailed;

  log::Debug("[INFO]       : Stack init: Begin to init global config.\r\n");
  if (Failed(STK_GlobalCfgSet(), "[ERR]        : Stack init: Set global config failed. (errorno=%d)\r\n"))
    return FallBack();
  log::Debug("[INFO]       : Stack init: Set global config succeeded.\r\n").Startup(log::kTwoEnds);

  STK_MsgInit();
  u32 switch_mode = 0;
  STK_GetSwitchMode(&switch_mode);
  if (STK_LCM_FCM_PRO_ThreeStagesInit(switch_mode) != kOk) return kFailed;
  VSTK_LCM_StartNegotiation();

  if (STK_Createtimer() != kOk) {
    log::Debug("[ERR]        : Stack init:Create timer failed.\r\n");
    return FallBack();
  }
  log::Debug("[INFO]       : Stack init:Create timer success.\r\n");
  log::Startup("[STK_LOG_SWITCH_STARTUP]Stack init:Create timer success\r\n\r\n");

  log::Debug("[INFO]       : Exit Stack Entry, turn out of the stack thread entry.\r\n");
  pub::AddStartupStamp(kStartedStamp);
  return kOk;
}

void STK_CfgSyncProc() {
  if (STK_IsBoardMaster() == 1) log::Event("The MPU-board is Master.").KeyEvent();
}

STK_ERRCODE STK_GlobalCfgSet() {
  const STK_ERRCODE rc = STK_SetStackIdToDrv();
  if (Failed(rc, "[ERR]        : Set stack id to drv failed. (errno=%d)\r\n")) return rc;

  const bool failed =
      Failed(STK_CreateVlan(adp::kStackVlan), "[ERR]        : Create stack vlan failed. (errno=%d)\r\n") ||
      Failed(STK_CreateAllVlan(), "[ERR]        : Create all vlan failed. (errno=%d)\r\n") ||
      Failed(STK_CreateL2MCGroup(CpuGroup()), "[ERR]        : Create L2 6th MC group failed. (errno=%d)\r\n") ||
      Failed(STK_CpuPortJoinL2MCGroup(CpuGroup()), "[ERR]        : Failed to add cpu port in group. (errno=%d)\r\n") ||
      Failed(STK_CreateAllMCGroup(), "[ERR]        : Create all MC group failed. (errno=%d)\r\n");
  return failed ? kCallFailed : kOk;
}

STK_ERRCODE STK_SetStackIdToDrv() {
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) {
    log::Debug("[ERR]        : stack local info is null.\r\n");
    return kNullArgument;
  }
  u32 switch_mode = ~0U;
  STK_GetSwitchMode(&switch_mode);

  const log::Event done("[INFO]       : Set stack id %u succeeded if it is remote. SwitchMode: %u\r\n", config->StackID,
                        switch_mode);
  if (switch_mode == STK_RUNNING_STATE_TYPE_SWITCH) {
    if (const STK_ERRCODE rc = STK_SetSlotid(config->StackID); rc != kOk) {
      log::Debug("[ERR]        : STK Set Slotid %u failed.\r\n", config->StackID);
      return rc;
    }
    done.Write(log::kDebugStream);
  }
  done.Startup(log::kTwoEnds);
  return kOk;
}

STK_ERRCODE STK_LCM_FCM_PRO_ThreeStagesInit(u32 switch_mode) {
  for (const u32 stage : Numbers(pub::kStageAllocate, pub::kStageThreads)) {
    log::Debug("[INFO]       : Stack init: Stack sub module init in stage %d.\r\n", stage);
    if (STK_LCM_Init(stage) != kOk) {
      log::Debug("[ERR]        : Stack init:LCM Start Init failed.\r\n");
      return FallBack();
    }
    if (!vstk::IsNegotiatingMode(switch_mode) && STK_PRO_Init(stage) != kOk) {
      log::Debug("[ERR]        : Stack init: PRO Start Init failed.\r\n");
      return FallBack();
    }
  }
  return kOk;
}

void STK_InitFailFunc() {
  u32 stack_id = 0;
  if (cfg::ReadRow(cfg::kRowStackId, &stack_id) == kOk && pub::IsLegalStackId(stack_id)) {
    log::Debug("[INFO]       : Read stackid from NVRAM succeeded! The stackid is %d.\r\n", stack_id);
  } else {
    log::Notice(log::kAdp, "Stack ID read from NVRAM is invalid, and initialize it as 1. STACKID: %d.", stack_id);
    stack_id = cfg::kDefaultStackId;
    cfg::WriteRow(cfg::kRowStackId, stack_id);
  }
  STK_SetStackRole(STK_ROLE_MASTER);
  STK_SetBoardStatus(pub::kBoardStatusMaster);
  STK_SetSlotPresentState(static_cast<u8>(stack_id), pub::kSlotPresent);
}

}  // namespace swarm
