#include "vstk/parent/link/start.h"

#include "adp/board/system_mac.h"
#include "base/log.h"
#include "cfg/image.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/stack/member_record.h"
#include "pub/stack/nvram_layout.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/parent/link/port/init.h"
#include "vstk/parent/link/ports.h"
#include "vstk/parent/link/queues.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/topology/events.h"

namespace swarm {

u32 g_uiVSTKEnable = 0;
u32 g_uiVstkStart = parent::kNotStarted;

STK_ERRCODE VSTK_PRLCM_Init() {
  log::Debug("[INFO][LCM]  : Prlcm init: begin to apply vstack memory.\r\n");
  if (VSTK_PRLCM_GlobalVarInit() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to init global var\r\n\r\n");
    VSTK_PRLCM_GlobalVarFree();
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Prlcm init: begin to init vstack topo.\r\n");
  if (VSTK_PRTOPO_PUB_Construct() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to construct topo or init port\r\n\r\n");
    VSTK_PRLCM_GlobalVarFree();
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Prlcm init: begin to apply vstack queue.\r\n");
  if (VSTK_PRLCM_CreateVstackQue() != kOk) {
    log::Debug("[ERR][LCM]   : Failed to create message queue\r\n\r\n");
    VSTK_PRLCM_MsgQueueFree();
    VSTK_PRLCM_GlobalVarFree();
    VSTK_PRTOPO_PUB_Destruct();
    return kFailed;
  }
  VSTK_PRLCM_SetEnableFlag(1);
  log::Debug("[INFO][LCM]  : Prlcm init: apply vstack resource over.\r\n");
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GlobalVarInit() {
  const STK_NVRAM_CFG_S* nvram = STK_GetNvramCfg();
  if (nvram == nullptr) {
    log::Debug("[ERR][LCM]   : Local nvram info is NULL!\r\n\r\n");
    return kNoConfigRecord;
  }
  const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(0);
  if (spine == nullptr) {
    log::Debug("[ERR][LCM]   : Local vstack info is NULL!\r\n\r\n");
    return kNoConfigRecord;
  }
  VSTK_PRLCM_LOCAL_INFO_S* local = parent::NewLocalInfo();
  if (local == nullptr) {
    log::Debug("[ERR][LCM]   : failed to apply vstack port info\r\n\r\n");
    return kLcmNoMemory;
  }

  local->DeviceType = STK_GetDeviceTypeVar();
  local->EnableFlag = spine->EnableFlag;
  local->DomainId = nvram->DomainID;
  local->StackId = nvram->StackID;
  local->Priority = nvram->Priority;
  local->StackRole = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  STK_GetStackMAC(Mac::kSize, &local->MAC);
  for (auto [number, port] : parent::FabricPorts(*local)) {
    port.id = number;
    port.BlockSrcSlotID = parent::kUnset;
    port.SendPort = kInvalidPort;
    port.PortBlockState = parent::kBlockAll;
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GlobalVarFree() {
  parent::FreeLocalInfo();
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_IsStartVstack() {
  if (g_uiVstkStart == parent::kStarted) return kOk;
  if (VSTK_PRLCM_Init() != kOk) return kFailed;
  g_uiVstkStart = parent::kStarted;
  VSTK_PRLCM_ReqShutdownCfg();
  return kOk;
}

u32 VSTK_PRLCM_VstkStartOK() { return g_uiVSTKEnable == 1 && g_uiVstkStart == parent::kStarted; }

void VSTK_PRLCM_SetEnableFlag(u32 enable) { g_uiVSTKEnable = enable; }

u32 VSTK_PRLCM_GetEnableFlag() { return g_uiVSTKEnable; }

}  // namespace swarm
