#include "vstk/common/adaptation/start.h"

#include <algorithm>

#include "adp/chip/groups.h"
#include "adp/chip/isolation.h"
#include "adp/other_devices.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/model.h"
#include "cfg/board_names.h"
#include "cfg/forward_model.h"
#include "platform/board_driver.h"
#include "pub/board/driver.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/os/threads.h"
#include "vstk/common/adaptation/thread.h"
#include "vstk/common/adaptation/tipc.h"
#include "vstk/common/chip/control_acl.h"
#include "vstk/common/chip/port_list.h"
#include "vstk/common/config/dump.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/common/config/saved_config.h"
#include "vstk/common/config/serdes_conflict.h"
#include "vstk/common/mode/boot_mode.h"

namespace swarm {
namespace {

static_assert(cfg::kSerialNumberSize >= vstk::kSerialNumberLength);

void PrepareChipForControlTraffic() {
  if (Model().IsCellFabricOrNetworkProcessor()) {
    STK_ADP_CreateAdpThread();
    return;
  }
  STK_CreateL2MCGroup(vstk::kFabricTipcGroup);
  VSTK_PortAddDelTipcGroup(vstk::kCpuPort, vstk::kFabricTipcGroup, vstk::kTipcGroupAdd);
  VSTK_ADP_CreateCpcarGroup();
  VSTK_ADP_CreateIsolateAclEntry();
}

}  // namespace

STK_ERRCODE VSTK_ADP_Init() {
  if (vstk::SwitchMode() == STK_RUNNING_STATE_TYPE_SWITCH) {
    VSTK_ADP_SetParentAbilityRole();
    log::Debug("[INFO][VADP] : Set device info while device in running state, RetCode:%u.\r\n", STK_SetDrvDevInfo());
  }
  u32 role = 0;
  if (VSTK_GetLTFAbilityRole(&role) != kOk) {
    log::Debug("[ERR][VADP]  : Get ltf ability role failed.\r\n");
    return kOk;
  }
  log::Debug("[INFO][VADP] : VSTK adp begin to initial and ltf ability role is %u.(1: Remote, 2: Switch)\r\n", role);
  if (role == VSTK_ABILITY_ROLE_PARENT) {
    VSTK_ADP_InitPr();
  } else if (role == VSTK_ABILITY_ROLE_REMOTE) {
    VSTK_ADP_InitRm();
    VSTK_ACL_SetRule();
  }
  PrepareChipForControlTraffic();
  return kOk;
}

STK_ERRCODE VSTK_ADP_InitPr() {
  VSTK_ADP_ConstructPortInfo();
  VSTK_ADP_InitAdpGlobal();
  STK_ADP_InitForwarModel();
  if (VSTK_ADP_ReadVstkCfg() != kOk) log::Debug("[ERR]        : failed to get vstack config\r\n");
  VSTK_ADP_CheckWapCore();
  VSTK_ADP_PrintAllCofigInfo();
  if (const STK_ERRCODE rc = STK_PthreadCreate(kModuleAdp, VSTK_ADP_ThreadEntry, 0, &g_stParAdpLocal.AdpThread);
      rc != kOk) {
    log::Debug("[ERR]        : failed to create adp thread. Ret: %x.\r\n", rc);
    return rc;
  }
  log::Debug("[INFO][LCM]  : Create adp thread. THREADID: %d.\r\n", g_stParAdpLocal.AdpThread)
      .NoticeRecord(log::kAdp)
      .Debug(log::kInfo);
  return kOk;
}

STK_ERRCODE VSTK_ADP_InitRm() {
  VSTK_GetEnableModeFromEnv();
  u8 serial_number[cfg::kSerialNumberSize] = {};
  if (VSTK_GetDevSerialNumber(serial_number) == kOk) STK_SetSerialNumber(serial_number);
  VSTK_ADP_ConstructPortInfo();
  return kOk;
}

STK_ERRCODE VSTK_GetDevSerialNumber(u8* serial_number) {
  if (serial_number == nullptr) return kNullArgument;
  u8 value[sizeof(STK_BOARD_ATTR_RSP_S)] = {};
  u32 length = 0;
  if (STK_GetBoardAttribute(TLV_IOFI_BOARD_SERIAL_NUMBER, sizeof value, value, &length) != kOk) return kFailed;
  std::copy_n(value, vstk::kSerialNumberLength, serial_number);
  return kOk;
}

}  // namespace swarm
