/*
 * Publishes the identity of this switch, to the driver through the memory environment and to the
 * system through a notice of the master's slot. The stack enable flag steers both: with stacking
 * the chassis ID is the stack ID, without it the chassis ID is 1, and the notice is sent only
 * without stacking.
 */
#include "adp/board/box_answers.h"
#include "base/log.h"
#include "cfg/image.h"
#include "platform/host.h"
#include "pub/board/attributes.h"
#include "pub/fabric/enable_mode.h"
#include "pub/os/environment.h"
#include "pub/startup.h"

namespace swarm {
namespace {

constexpr u32 kOnlyChassis = 1;

// The result is only logged, so a failed write does not stop the ones after it.
void SetDriverKey(const char* key, const char* value) {
  STK_InitMemEnvToDrvToLog(pub::WriteEnv(pub::Env::kMemory, key, value));
}

}  // namespace

void STK_InitMemEnvToDrv() {
  const STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) return;
  const log::Text stack_id("%u", config->StackID);

  // With StackID 2, stacking gives chassisid 2 and productLinkType 3. Without stacking chassisid
  // is 1, while stackid below is 2 in both cases.
  if (STK_GetStackEnableFlag() == 1) {
    SetDriverKey("chassisid", stack_id.c_str());
    log::Key(": Set env to drv. (chassisid = %s)\r\n", stack_id.c_str());
    SetDriverKey("productLinkType", "3");
    log::Key(": Set env to drv. (productLinkType = 3)\r\n");
  } else {
    SetDriverKey("chassisid", "1");
    log::Key(": Set env to drv. (chassisid = 1)\r\n");
    // On a chassis leaf productLinkType is not written here.
    if (!vstk::IsChassisLeaf()) {
      SetDriverKey("productLinkType", "1");
      log::Key(": Set env to drv. (productLinkType = 1)\r\n");
    }
  }
  pub::WriteEnv(pub::Env::kMemory, "stackid", stack_id.c_str());
  pub::WriteEnv(pub::Env::kMemory, "ltfEnableCheckResult", "");
  pub::WriteEnv(pub::Env::kMemory, "BOOT3_ENABLE", "1");
  // Saves once, after all the writes above.
  STK_InitMemEnvToDrvToLog(pub::SaveEnv(pub::Env::kMemory));
}

void STK_InitMemEnvToDrvToLog(u32 result) {
  if (result == kOk) {
    log::Key(": Success to set env to drv.\r\n");
  } else {
    log::Key(": Set env to drv failed. Ret: %u\r\n", result);
  }
}

STK_ERRCODE STACK_NotifyChassisAndSlotToSRV() {
  if (STK_GetStackEnableFlag() == 1) return kFailed;
  u32 slot = 0;
  // Takes the own slot on the master board and the peer's slot otherwise, so either board names
  // the master.
  if ((STK_IsBoardMaster() != 0 ? STK_GetBoardSlotID(&slot) : STK_GetPeerBoardSlotID(&slot)) != kOk) return kFailed;
  CONCORD_SystemsMaster(kOnlyChassis, slot);
  log::Debug("[INFO]       : Notify SRV System Matser chassisid is 1 slotid is %d.\r\n", slot);
  return kOk;
}

}  // namespace swarm
