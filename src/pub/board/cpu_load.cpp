#include "pub/board/cpu_load.h"

#include "base/log.h"
#include "base/ranges.h"
#include "platform/host.h"
#include "pub/board/device_type.h"
#include "pub/fabric/ability_role.h"
#include "vstk/common/adaptation/thread.h"
#include "vstk/common/config/fabric_config.h"

namespace swarm {

STK_ERRCODE STK_RecordCPUOccupyInfo() {
  const u32 cores = OSK_CpupCoreNumGet();
  const u32 average = OSK_CpupUseRateGet();
  u32 rates[8] = {};
  for (u32 core = 0; core < cores && core < CountOf(rates); ++core) {
    if (const u32 rc = OSK_CpupCoreUseRateGet(core, &rates[core]); rc != kOk) {
      log::Debug("[ERR]        : Get cpu core use rate failed, ErrCode:%#x, TotalCore:%u, CoreSeq:%u\r\n", rc, cores,
                 core);
    }
  }
  log::Debug(
      "[INFO]       : Get current CPU occupancy information. CORENUM: %u, AVERCPU: %4u/100, CPU0=%6u/10k, CPU1=%6u/10k, CPU2=%6u/10k, CPU3=%6u/10k\r\n",
      cores, average, rates[0], rates[1], rates[2], rates[3]);
  return kOk;
}

STK_ERRCODE STK_RecordCPUOccupy() {
  u32 fabric_enabled = 0;
  if (VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) != 0) VSTK_ADP_GetEnableFlagPr(&fabric_enabled);
  if (fabric_enabled != 1) return STK_RecordCPUOccupyInfo();
  VSTK_ADP_SetPrintCpuInfo();
  return kOk;
}

}  // namespace swarm
