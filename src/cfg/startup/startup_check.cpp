#include "cfg/startup/startup_check.h"

#include <algorithm>

#include "base/log.h"
#include "base/port_codes.h"
#include "base/stack_limits.h"
#include "cfg/defaults.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/member_port_table.h"
#include "cfg/ports/port_legality.h"
#include "pub/mng/trouble.h"
#include "upg/stored/persistence.h"

namespace swarm {
namespace {

constexpr u32 kFastUpgradeRebooted = 1;

void CheckStoredPorts() {
  STK_NVRAM_CFG_S block{};
  // A block that could not be read must not be written back over the stored attributes.
  const STK_ERRCODE read_result = STK_ReadStackConfig(&block, sizeof(block));
  STK_ERRCODE rc = STK_ReadNvramPhyportCfg(&block);
  if (rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get physical port configuration from NVRAM.");
    log::Debug("[ERR]        : Read member port configuration from NVRAM failed.\r\n");
  }
  if (rc != adp::kConfigConflict) {
    for (const u32 number : StackPortIds()) STK_ReadNvramStackportCfg(&block, number);
  }
  rc = read_result == kOk ? STK_WriteStackConfig(&block, sizeof(block)) : read_result;
  if (rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to write physical port configuration from NVRAM.");
    log::Debug("[ERR]        : Write member port configuration from NVRAM failed.\r\n");
  }
}

}  // namespace

STK_ERRCODE STK_ReadNvramCfg() {
  if (STK_NvramCfgVar() != kOk) return kFailed;
  u32 magic = 0;
  if (cfg::ReadRow(cfg::kRowMagic, &magic) != kOk || magic != cfg::kBlockMagic) {
    log::DebugAndKey("[ERR]        : Read magical word(%x) of configuration from NVRAM failed!\r\n", magic);
    log::Notice(log::kAdp, "Magic word in NVRAM of basal configuration is invalid. MAGIC: %#x.", magic);
    return STK_InitAsDefaultNVRAMCfg();
  }
  STK_ReadNvramVersion();
  STK_TroubleInit();
  if (STK_IsNotSupportStack() == kOk) {
    log::Debug("[INFO]       : The device is not support stack.\r\n");
    return STK_InitAsDefaultNVRAMCfg();
  }
  STK_ReadNvramAttrCfg();
  CheckStoredPorts();
  g_pstStkLocalInfo->Magic = cfg::kBlockMagic;
  return kOk;
}

STK_ERRCODE STK_CFG_Check() {
  if (STK_NvramCfgVar() != kOk) return kFailed;
  STK_StackAttrCfgCheck();
  log::Debug("[INFO]       : Read fast update configuration from NVRAM return 0x%x.\r\n", STK_UPG_InitUpgInfo());
  STK_CFG_StackPhyPortCheck();
  for (const u32 number : StackPortIds()) STK_StackLogicPortCheck(number);

  STK_NVRAM_CFG_S& image = *g_pstStkLocalInfo;
  if (image.StkFastUpgradeFlag == kFastUpgradeRebooted && STK_IsStackPort1HaveMemPort() == 0) {
    log::Key(": Modify stack upgrade state from after to over mode for member port num is 0.\r\n");
    image.StkFastUpgradeFlag = 0;
  }
  image.Magic = cfg::kBlockMagic;
  return kOk;
}

u32 STK_IsStackPort1HaveMemPort() {
  const STK_ALL_STACKPORT_CFG_S* table = STK_ADP_GetAllPortCfgVar();
  return table != nullptr && std::ranges::any_of(table->MemPort, [](const auto& port) {
           return port.ExistPort == 1 && port.StackPort == 1;
         });
}

}  // namespace swarm
