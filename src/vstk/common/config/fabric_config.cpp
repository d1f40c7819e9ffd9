#include "vstk/common/config/fabric_config.h"

#include <cstring>

#include "adp/board/identity.h"
#include "adp/port/chip_port.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/model.h"
#include "base/ranges.h"
#include "base/record_pool.h"
#include "base/shared_count.h"
#include "base/stack_limits.h"
#include "cfg/image.h"
#include "pub/board/limits.h"
#include "pub/board/trunks.h"
#include "pub/fabric/ability_role.h"
#include "pub/os/environment.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "vstk/common/front/dispatch.h"

namespace swarm {

VSTK_CFG_S g_stVstkCfg;
VSTK_ADP_LOCAL_S g_stParAdpLocal = {.AdpThread = pub::kNoThread, .MsgQueID = pub::kNoQueue};

const u32 g_auiVLogPortMapTrunk[vstk::kFabricPortCount] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                           14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

namespace {

constexpr u8 kUnsetByte = 0xFF;
constexpr STK_ERRCODE kTimeOutNotSet = 0x61;

// The spare records let a replaced one rest while its readers finish.
constexpr u32 kSpareSpines = 4;
RecordPool<VSTK_SPINE_CFG_S, kMaxMembers + kSpareSpines> spine_pool;

VSTK_SPINE_CFG_S* NewSpine() {
  VSTK_SPINE_CFG_S* spine = spine_pool.Take(kModuleAdp);
  if (spine == nullptr) return nullptr;
  std::memset(static_cast<void*>(spine), kUnsetByte, sizeof *spine);
  spine->PhyPortNum = 0;
  for (VSTK_LOGIC_PORT_CFG_S& entry : spine->LogicPort) vstk::ClearLogicPort(entry);
  return spine;
}

void ReplaceSpine(u32 stack_id, VSTK_SPINE_CFG_S* spine) {
  VSTK_SPINE_CFG_S* old = std::exchange(g_stVstkCfg.apstSpine[stack_id - 1], spine);
  if (old != nullptr) spine_pool.Release(kModuleAdp, old);
}

bool HasStackModePort(const VSTK_SPINE_CFG_S* spine, STK_PANEL_PORT port) {
  if (spine == nullptr) return false;
  for (STK_PANEL_PORT listed : FirstOf(spine->StackModePort, spine->PhyPortNum)) {
    if (adp::SameOnBoard(listed, port)) return true;
  }
  return false;
}

}  // namespace

void vstk::ClearLogicPort(VSTK_LOGIC_PORT_CFG_S& entry) {
  std::memset(static_cast<void*>(&entry), kUnsetByte, sizeof entry);
  entry.PhyPortNum = 0;
  entry.BindSlot = 0;
}

VSTK_SPINE_CFG_S* vstk::EnsureSpine(u32 stack_id) {
  if (IsMemberSlot(stack_id) && SpineOf(stack_id) == nullptr) ReplaceSpine(stack_id, NewSpine());
  return SpineOf(stack_id);
}

STK_ERRCODE VSTK_ADP_InitAdpGlobal() {
  const u32 stack_id = g_stParAdpLocal.StackId = STK_GetAdpStackID();
  g_stVstkCfg.EnableFlag = 0;
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[ERR]        : Invalid stackID when init adp, StackId: %u\r\n", stack_id);
    return kFailed;
  }
  VSTK_SPINE_CFG_S* spine = NewSpine();
  if (spine == nullptr) {
    log::Debug("[ERR]        : Failed to apply memory, stackID: %u\r\n", stack_id);
    return kFailed;
  }
  ReplaceSpine(stack_id, spine);
  return kOk;
}

STK_ERRCODE VSTK_ADP_ClearGlobalVar() {
  for (u32& flag : g_stParAdpLocal.CfgReqFlag) StoreShared(flag, vstk::kCfgNotAsked);
  g_stVstkCfg.EnableFlag = 0;
  for (u32 stack_id : MemberIds()) ReplaceSpine(stack_id, nullptr);
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetLocalVarStackIDInfo(u32 stack_id) {
  if (!pub::IsLegalStackId(stack_id)) {
    log::Debug("[ERR]        : Invalid new stackID, StackID: %u\r\n", stack_id);
    return kFailed;
  }
  g_stParAdpLocal.StackId = stack_id;
  if (vstk::IsParentSlot(stack_id) && VSTK_ADP_InitAdpGlobal() != kOk) {
    log::Debug("[ERR]        : Failed to init global var, StackID: %u\r\n", stack_id);
    return kFailed;
  }
  return kOk;
}

VSTK_CFG_S* VSTK_ADP_GetVStkGlobalConfig() { return &g_stVstkCfg; }

VSTK_SPINE_CFG_S* VSTK_ADP_GetVstkCfg(u32 stack_id) {
  return vstk::Role() == VSTK_ABILITY_ROLE_PARENT ? VSTK_ADP_GetVstkCfgPr(stack_id) : nullptr;
}

VSTK_SPINE_CFG_S* VSTK_ADP_GetVstkCfgPr(u32 stack_id) {
  if (stack_id == vstk::kOwnStackId) {
    const u32 own = g_stParAdpLocal.StackId;
    return pub::IsLegalStackId(own) ? vstk::SpineOf(own) : nullptr;
  }
  if (!vstk::IsMemberSlot(stack_id)) log::Debug("[ERR]        : invalid stackID, StackId: %u\r\n", stack_id);
  return vstk::SpineOf(stack_id);
}

STK_ERRCODE VSTK_ADP_GetEnableFlagPr(u32* flag) {
  if (flag == nullptr) return kFailed;
  *flag = g_stVstkCfg.EnableFlag;
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetEnableFlag(u32 flag) {
  if (flag > 1) return kFailed;
  if (flag == g_stVstkCfg.EnableFlag) return kOk;
  log::DebugAndKey("[INFO]       : Change VSTK enable state from %d as %d.\r\n\r\n", g_stVstkCfg.EnableFlag, flag)
      .Startup(log::kTwoEnds);
  g_stVstkCfg.EnableFlag = flag;
  pub::WriteEnvNumber(pub::Env::kMemory, "BOOT3_ENABLE", flag);
  pub::SaveEnv(pub::Env::kMemory);
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetSyncEnableFlag(u32* flag) {
  if (flag == nullptr) return kFailed;
  *flag = g_stVstkCfg.SyncEnableFlag;
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetSyncEnableFlag(u32 flag) {
  if (flag > 1) return kFailed;
  if (flag == g_stVstkCfg.SyncEnableFlag) return kOk;
  log::DebugAndKey("[INFO]       : Change SYNC VSTK enable state from %d as %d.\r\n\r\n", g_stVstkCfg.SyncEnableFlag,
                   flag);
  g_stVstkCfg.SyncEnableFlag = flag;
  return kOk;
}

u32 VSTK_ADP_IsVstackEnable() {
  const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfgPr(vstk::kOwnStackId);
  if (spine == nullptr) return 0;
  for (const VSTK_LOGIC_PORT_CFG_S& entry : spine->LogicPort) {
    if (entry.Exists()) return 1;
  }
  return 0;
}

STK_ERRCODE VSTK_ADP_AddTrunkCfg(u32 fabric_port, u32 operation) {
  if (!vstk::IsFabricPort(fabric_port)) {
    log::Debug("[ERR]        : Invalid logport when trunk change, TrunkId: %u, AddOrDel: %u\r\n", fabric_port,
               operation);
    return kFailed;
  }
  vstk::ForEachSpine([&](u32 stack_id, VSTK_SPINE_CFG_S& spine) {
    VSTK_LOGIC_PORT_CFG_S& entry = spine.LogicPort[fabric_port - 1];
    if (operation == vstk::kTrunkCreate) {
      if (entry.Exists())
        log::Debug("[INFO]       : The port have exist, stackId: %u, trunk: %u\r\n", stack_id, fabric_port);
      entry.Valid = vstk::kLogicPortValid;
      entry.FabricPort = fabric_port;
      VSTK_ADP_SetEnableFlag(1);
    } else if (operation == vstk::kTrunkDelete) {
      vstk::ClearLogicPort(entry);
    } else {
      log::Debug("[ERR]        : Invalid trunk change mode, TrunkId: %u, AddOrDel: %u\r\n", fabric_port, operation);
    }
    log::Debug("[INFO][VADP] : Add a logport, stackId: %u, trunk: %u, OpType: %u(0: DEL, 1: CREATE).\r\n", stack_id,
               fabric_port, operation);
  });
  return kOk;
}

STK_ERRCODE VSTK_ADP_SetDetectTimeOut(u32 time_out, u32 fabric_port) {
  if (!Numbers(vstk::kMinDetectTimeOut, vstk::kMaxDetectTimeOut).Contains(time_out)) return kTimeOutNotSet;
  if (!vstk::IsFabricPort(fabric_port)) return kFailed;
  vstk::ForEachSpine([&](u32, VSTK_SPINE_CFG_S& spine) {
    VSTK_LOGIC_PORT_CFG_S& entry = spine.LogicPort[fabric_port - 1];
    if (entry.Exists()) entry.DetectTimeOut = time_out;
  });
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetTrunkByPort(u32 logic_port, u32* trunk) {
  if (trunk == nullptr) {
    log::Debug("[ERR]        : VTrunk ID is NULL\r\n\r\n");
    return kNullArgument;
  }
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR]        : Invalid LogPort when query vstack trunk, LogPort: %u\r\n\r\n", logic_port);
    return kBadParameter;
  }
  u32 device_type = kDeviceUnknown;
  if (const STK_ERRCODE rc = STK_GetSelfDeviceType(&device_type); rc != kOk) return rc;
  if (VSTK_ADP_IsTorParentAbilityRole(device_type) != 1) {
    log::Debug("[ERR]        : Invalid logport when the device, LogPort: %u, DeviceType: %d\r\n\r\n", logic_port,
               device_type);
    return kFailed;
  }
  *trunk = g_auiVLogPortMapTrunk[logic_port - vstk::kFirstFabricLogicPort];
  log::Debug("[INFO][VADP] : The device type is %u, Logport: %u, VTrunkID: %u.\r\n", device_type, logic_port, *trunk);
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetHashTypeByPort(u32 logic_port, u32* hash_type) {
  if (hash_type == nullptr) {
    log::Debug("[ERR][VADP]  : HashType is NULL\r\n\r\n");
    return kNullArgument;
  }
  if (!vstk::IsFabricLogicPort(logic_port)) {
    log::Debug("[ERR][VADP]  : LogicPort%u is illegal\r\n\r\n", logic_port);
    return kFailed;
  }
  const u32 stack_id = STK_GetAdpStackID();
  if (!vstk::IsMemberSlot(stack_id)) {
    log::Debug("[ERR][VADP]  : StackID is illegal\r\n\r\n");
    return kFailed;
  }
  const VSTK_SPINE_CFG_S* spine = vstk::SpineOf(stack_id);
  const u8 stored = spine != nullptr ? spine->LogicPort[logic_port - vstk::kFirstFabricLogicPort].HashType : kUnsetByte;
  *hash_type = stored == kUnsetByte ? pub::kDefaultHashType : stored;
  return kOk;
}

STK_ERRCODE VSTK_ADP_IsVStackPhyPort(STK_PANEL_PORT port, u32* found) {
  if (found == nullptr) return kAdpNullArgument;
  const u32 stack_id = PanelPort(port).Slot();
  if (!pub::IsLegalStackId(stack_id)) return kFailed;
  if (HasStackModePort(vstk::SpineOf(stack_id), port)) *found = 1;
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetPanelPortType(STK_PANEL_PORT port, u32* type) {
  if (type == nullptr) return kNullArgument;
  *type = HasStackModePort(VSTK_ADP_GetVstkCfg(vstk::kOwnStackId), port);
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetUnitPortType(STK_PANEL_PORT port, u32* type) {
  if (type == nullptr) return kNullArgument;
  const VSTK_SPINE_CFG_S* spine = VSTK_ADP_GetVstkCfg(vstk::kOwnStackId);
  *type = HasStackModePort(spine, port);
  return spine != nullptr ? kOk : kFailed;
}

}  // namespace swarm
