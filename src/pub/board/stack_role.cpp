#include "pub/board/stack_role.h"

#include <atomic>

#include "adp/board/system_mac.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/port_arrays.h"
#include "pro/mng/notify.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/driver.h"
#include "pub/board/limits.h"
#include "pub/debug_log.h"
#include "pub/fabric/ability_role.h"
#include "pub/fabric/board_model.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/os/mutex.h"
#include "pub/stack/member_record.h"
#include "vstk/leaf/lcm/records.h"

namespace swarm {
namespace {

// What the host is told.
enum HostRole : u32 { kHostRoleSystem = 1, kHostRoleLeaf = 2 };
enum TorStartMode : u32 { kStartAsSwitch = 1, kStartAsBoxLeaf = 2, kStartAsChassisLeaf = 3 };

// Gives the internal interface its address, once. A failure is tried again at the next role write.
void SetInterfaceMac(u32 stack_id, log::Format<u32> success) {
  if (g_bSetVthMac == 1) return;
  if (STK_SetVth0Mac(stack_id) != kOk) {
    log::Debug("[ERR]        : Failed to set vth0mac.\r\n");
    log::Failure(log::kAdp, kAdpCallFailed, "Failed to set VTH0 MAC.");
    return;
  }
  log::Debug(success, stack_id);
  g_bSetVthMac = 1;
}

u32 ConfiguredStackId() {
  if (const STK_NVRAM_CFG_S* config = STK_GetNvramCfg(); config != nullptr) return config->StackID;
  u32 stack_id = 0;
  const STK_ERRCODE rc = cfg::ReadRow(cfg::kRowStackId, &stack_id);
  if (rc == kOk && pub::IsLegalStackId(stack_id)) return stack_id;
  log::Debug("[ERR]        : Read StackID(%u) from NVRAM failed, consider as 1, uiRet:0x%x\r\n", stack_id, rc);
  return cfg::kDefaultStackId;
}

// Each module reports from its own thread, and the one that finds all three reported commits the role. The flags are
// atomic, in one order for every thread: of two modules that report at once, at least one sees the other's flag.
std::atomic_ref<u32> ReportFlag(u32 module) { return std::atomic_ref(g_abSetRoleModule[module]); }

bool HasReported(u32 module) { return ReportFlag(module).load() == 1; }

std::atomic<u32> g_master_to_standby_count{0};

// Two modules that report at once can both find all three reported, as the protocol finishing its election alone and
// the link manager settling the topology of a member alone do: they commit one after the other, so that the board's
// role and the image's are written by one thread at a time, each the role as it is when its turn comes, so that the
// last commit is of the newest role.
pthread_mutex_t g_commit_lock = PTHREAD_MUTEX_INITIALIZER;

STK_ERRCODE CommitRole(STK_NVRAM_CFG_S& config, u32 role) {
  if (const STK_ERRCODE rc = STK_SetStackRole(role); rc != kOk) {
    log::Debug("[ERR]        : Set stack role failed, the role is %d\r\n", role);
    log::Failure(log::kAdp, rc, "Failed to set stack role.");
    return kCallFailed;
  }
  log::Debug("[KEY]        : Set stack role succeeded. (role=%u), LogCnt :%d.\r\n\r\n", role, STK_GetLogCnt());
  log::Key(": Set stack role succeeded. (role=%u), LogCnt :%d.\r\n", role, STK_GetLogCnt());
  STK_PRO_NotifySRV();

  const u32 status = role == STK_ROLE_MASTER ? pub::kBoardStatusMaster : pub::kBoardStatusOther;
  if (const STK_ERRCODE rc = STK_SetBoardStatus(status); rc != kOk) {
    log::Debug("[ERR]        : Set board role failed, the role is %d\r\n", status);
    log::Failure(log::kAdp, rc, "Failed to set board status.");
    return kCallFailed;
  }
  log::Debug("[INFO]       : Begin to set stack port mask, StackRole: %d(1: MASTER, 2: STANDBY).\r\n", role);
  STK_SetStackPortMaskValidity(role);
  config.ChassisRole = static_cast<u8>(role);
  return kOk;
}

}  // namespace

u32 g_abSetRoleModule[kModuleCount];
u32 g_bSetVthMac;
u32 g_bMasterToStandBy;
STK_TIPC_LOST_CHASSIS_FUNC g_pfTipcLostChassisReg;

STK_ERRCODE STK_SetStackRoleByModule(u32 module) {
  const u32 role = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  STK_NVRAM_CFG_S* config = STK_GetNvramCfg();
  if (config == nullptr) {
    log::Debug("[ERR]        : Stack local information is NULL.\r\n");
    return kFailed;
  }
  log::Debug("[INFO]       : Set stack role by module: get and set stack role(module: %d, role: %d).\r\n", module,
             role);
  log::Startup("[STK_LOG_SWITCH_STARTUP]Set stack role by module: get and set stack role(module: %d, role: %d)\r\n\r\n",
               module, role);
  {
    // Every module reports from its own thread, and the commit below sets the address too.
    const pub::ScopedLock commit(g_commit_lock);
    log::Debug("[INFO]       : Begin to set vth0mac, StackID: %d, VthMacSetFlag: %d.\r\n", config->StackID,
               g_bSetVthMac);
    SetInterfaceMac(config->StackID, "[INFO]       : Success to set vth0mac, StackID: %d\r\n");
  }

  if (pub::RunsAsLineCard()) return kOk;
  if (role > STK_ROLE_SLAVE) return kFailed;
  if (module != kModulePro && module != kModuleLcm && module != kModuleVstkLcm) return kBadParameter;

  STK_CheckIfSetModuleRole();
  if (HasReported(module)) log::Debug("[INFO]       : Module(%d) has set before.\r\n", module);
  ReportFlag(module).store(1);
  if (!HasReported(kModulePro) || !HasReported(kModuleVstkLcm) || !HasReported(kModuleLcm)) return kOk;
  const pub::ScopedLock commit(g_commit_lock);
  // The role as it stands now: one read before another module committed a newer role would put back the old one.
  const u32 current = STK_PRO_GetBoardStkRole(pro::kLocalRecord);
  if (current > STK_ROLE_SLAVE) return kFailed;
  return CommitRole(*config, current);
}

void STK_CheckIfSetModuleRole() {
  const bool takes_part = VSTK_ADP_IsTorParentAbilityRole(STK_GetDeviceTypeVar()) != 0 &&
                          STK_PRO_GetBoardStkRole(pro::kLocalRecord) != STK_ROLE_MASTER &&
                          STK_PRO_GetLocalStackID() <= vstk::kLastParentSlot && VSTK_ADP_IsDevice2450T() != 1;
  if (!takes_part) ReportFlag(kModuleVstkLcm).store(1);
}

STK_ERRCODE STK_SetStackRole(u32 role) {
  SetInterfaceMac(ConfiguredStackId(), "[INFO]       : Success to set vth0mac, uiStackID: %d\r\n");
  return STK_SetBoardAttribute(role, TLV_IOFI_BOARD_STACK_ROLE) == kOk ? kOk : kCallFailed;
}

STK_ERRCODE STK_SetSlotid(u32 slot) {
  if (!pub::IsLegalStackId(slot)) {
    log::Debug("[ERR]        : Wrong slot id: %u\r\n", slot);
    return kFailed;
  }
  if (const STK_ERRCODE rc = STK_SetBoardSlot(slot); rc != kOk) return rc;
  log::Debug("[INFO]       : Set slot id %u succeeded.\r\n", slot).Startup(log::kTwoEnds);
  return kOk;
}

STK_ERRCODE STK_SetChassisLeafBoardStatus(u32 status) {
  if (VSTK_RMLCM_IsChassisLTF() != 1) return kOk;
  if (STK_SetBoardAttribute(status, TLV_IOFI_BOARD_STATUS) != kOk) {
    log::Debug("[ERR]        : Chassis leaf Set Board Status failed.\r\n");
    return kCallFailed;
  }
  log::Debug("[INFO]       : Chassis leaf Set Board Status succeeded.\r\n");
  return kOk;
}

void STK_SetRoleChgInfo(u32 master_to_standby) {
  std::atomic_ref(g_bMasterToStandBy).store(master_to_standby);
  if (master_to_standby != 0) g_master_to_standby_count.fetch_add(1);
}

u32 STK_GetRoleChgInfo() { return std::atomic_ref(g_bMasterToStandBy).load(); }

u32 STK_GetRoleChgCount() { return g_master_to_standby_count.load(); }

u32 STK_ADP_GetStackRole() {
  u32 ability = VSTK_ABILITY_ROLE_NONE;
  if (VSTK_GetLTFAbilityRole(&ability) != kOk) {
    log::Debug("[ERR]        : Get ltf ability role failed.\r\n");
    return kHostRoleSystem;
  }
  return ability == VSTK_ABILITY_ROLE_REMOTE && vstk::IsLeafMode(vstk::SwitchMode()) ? kHostRoleLeaf : kHostRoleSystem;
}

u32 STK_PUB_IsChassisLTF(u32 id, u32 /*second*/, u32 /*third*/) {
  return VSTK_GetLTFEnableState() == 1 && vstk::IsLeafSlot(id);
}

STK_ERRCODE STK_PUB_GetTorStartMode(u32 first_id, u32 second_id, u32 third, u32 /*fourth*/, u32* start_mode) {
  if (start_mode == nullptr) return kNullArgument;
  if (vstk::IsLeafSlot(second_id)) {
    *start_mode = kStartAsBoxLeaf;
  } else {
    *start_mode = STK_PUB_IsChassisLTF(first_id, second_id, third) == 1 ? kStartAsChassisLeaf : kStartAsSwitch;
  }
  return kOk;
}

STK_ERRCODE STK_NotifyTipcLostChassisReg(STK_TIPC_LOST_CHASSIS_FUNC callback) {
  if (callback == nullptr) {
    log::Debug("[ERR]        : TIPC has not registered callback functions about chassis lost.\r\n");
    return kFailed;
  }
  log::Debug("[INFO]       : TIPC has already registered callback functions about chassis lost.\r\n").Startup();
  g_pfTipcLostChassisReg = callback;
  return kOk;
}

STK_TIPC_LOST_CHASSIS_FUNC STK_GetTipcLostChassisReg() { return g_pfTipcLostChassisReg; }

}  // namespace swarm
