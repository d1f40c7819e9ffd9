/*
 * Holds the protocol's shared records and gives them the values of a switch that starts alone.
 * STK_PRO_GlobalVarInit takes one block of storage and publishes pointers into it as globals, and
 * STK_PRO_GlobalVarFree sets those pointers back to null. STK_PRO_StackCfgInit runs later, on the
 * protocol thread, and fills the records from the NVRAM image, the system MAC and queries to the
 * board. It depends on the pointers being published and gives up when they are not.
 */
#include "pro/start_values.h"

#include <cstring>

#include "adp/board/identity.h"
#include "adp/board/member_boards.h"
#include "adp/board/system_mac.h"
#include "base/log.h"
#include "base/model.h"
#include "base/record_pool.h"
#include "cfg/image.h"
#include "pro/config/check.h"
#include "pro/config/clash.h"
#include "pro/config/exchange.h"
#include "pro/election/console.h"
#include "pro/election/timeouts.h"
#include "pro/member/chassis.h"
#include "pro/member/info_report.h"
#include "pro/member/present_bitmap.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/compatibility.h"
#include "pub/board/version.h"
#include "pub/fabric/enable_mode.h"
#include "pub/os/environment.h"
#include "pub/os/wake_pipe.h"

namespace swarm {
namespace {

// All records sit in one block, so they are taken and released together. Members and KeptIds have
// a fixed entry for this switch, and KeptIds is also indexed by member ID. An ID may be as high as
// kMaxMembers, so kRecordCount has to be greater than that.
struct Storage {
  STK_PRO_SWITCH_INFO_S Members[pro::kRecordCount];
  STK_PRO_STACKID_PREALLOC_S KeptIds[pro::kRecordCount];
  STK_PRO_GLOBAL_INFO_S Global;
  STK_PRO_TASK_INFO_S Task;
  STK_PRO_PRO_INFO_S Info;
  STK_PRO_CFG_PKT_S RequestedCfg;
  STK_PRO_CONFLICT_PORT_INFO_S ConflictPorts;
  STK_PRO_SHUTDOWN_LIST_S ShutdownList;
};

RecordPool<Storage> g_pool;
Storage* g_storage;

// A switch that starts in one of these modes yields to every other master.
constexpr u32 kLastYieldingStartupMode = 1;
constexpr char kUnreadVersionMark = 1;

// A version that cannot be read does not stop the start. The field is cleared, in case the call
// left part of a text in it, and its first byte is set to the mark, which is the byte value 1 and
// not the digit.
void ReadVersion(STK_PRO_SWITCH_INFO_S& local) {
  if (STK_GetVersion(pub::kPackageVersion, pro::kOwnVersionSize, local.Version) == kOk) return;
  log::FailureRecord(log::kPro, kProCallFailed, "Failed to get version.");
  std::memset(local.Version, 0, pro::kOwnVersionSize);
  local.Version[0] = kUnreadVersionMark;
}

// Fills the record in place, so a failure leaves it partly written. STK_PRO_MacCfgInit comes last
// and looks the records up itself to write the MAC into this same record.
STK_ERRCODE DescribeLocalSwitch(STK_PRO_SWITCH_INFO_S& local, const STK_NVRAM_CFG_S& image) {
  local.DomainId = image.DomainID;
  // The caller uses this ID as an index into kept_ids, so a larger one must end the start here.
  // kMaxMembers itself is accepted.
  if (image.StackID > kMaxMembers) {
    log::Debug("[INFO][PRO]  : Read Slot id from nvram is illegal. Slot:%d\r\n", image.StackID);
    return kFailed;
  }
  local.StackId = image.StackID;
  local.Priority = image.Priority;
  local.Enable = image.Enable;
  local.RecSPDUFlag = 0;
  // None of these three queries can end the start, unlike the device type below.
  local.MpuPackFlag = pro::QueryOrZero(STK_ADP_GetMpuPackBoardFlag);
  local.BoardType = pro::QueryOrZero(STK_GetDeviceType);
  local.CardBmp = pro::QueryOrZero(STK_GetDeviceCardBmp);
  STK_SetBatchBackupRequestedFlag(0);

  u32 device_type = kDeviceUnknown;
  if (STK_GetSelfDeviceType(&device_type) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get self device type.");
    return kFailed;
  }
  local.DevType = device_type;
  local.DeviceType = pro::OwnDeviceCode();
  ReadVersion(local);

  if (STK_PRO_InitCfgForChassis() != kOk) return kFailed;
  if (STK_PRO_MacCfgInit() != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get initialize MAC.");
    return kFailed;
  }
  return kOk;
}

}  // namespace

STK_CTRL_WORD_S* g_pstRequestCfgData;
STK_PRO_CONFLICT_PORT_INFO_S* g_stCfgConflictPortInfo;
STK_PRO_SHUTDOWN_LIST_S* g_pstAllStackPortInfo;

STK_ERRCODE STK_PRO_GlobalVarInit() {
  // A repeated call withdraws the old pointers first, so when no storage can be had they all stay
  // null.
  STK_PRO_GlobalVarFree();
  g_storage = g_pool.Take(kModulePro);
  if (g_storage == nullptr) return kProNoMemory;

  STK_PRO_SWITCH_INFO_S& local = g_storage->Members[pro::kLocalRecord];
  u32 startup_mode = 0;
  // The flag needs a successful read as well as a mode of 0 or 1. The 0 that startup_mode begins
  // with does not count when the read fails.
  if (STK_GetStkCCEnv(&startup_mode) == kOk && startup_mode <= kLastYieldingStartupMode) local.CCFlag = 1;
  log::Key("Store CC EVN, ccFlag:%d.", local.CCFlag);
  g_storage->Global.StandbyMasterMac = Mac::Broadcast();
  // Not 0, which is a descriptor of the host's.
  g_storage->Task.PipeFd[pub::kPipeRead] = g_storage->Task.PipeFd[pub::kPipeWrite] = -1;

  // Published last, so that the records cannot be reached through these globals before the values
  // above are set.
  g_stStkSwitchInfo = g_storage->Members;
  g_stStackIDPreAlloc = g_storage->KeptIds;
  g_stStkSwitchGlobalInfo = &g_storage->Global;
  g_stStkSwitchLocalTaskInfo = &g_storage->Task;
  g_stStkSwitchLocalProInfo = &g_storage->Info;
  // This points at the control block inside the packet, not at the packet's head.
  g_pstRequestCfgData = &g_storage->RequestedCfg.Ctrl;
  g_stCfgConflictPortInfo = &g_storage->ConflictPorts;
  g_pstAllStackPortInfo = &g_storage->ShutdownList;
  return kOk;
}

void STK_PRO_GlobalVarFree() {
  g_stStkSwitchInfo = nullptr;
  g_stStackIDPreAlloc = nullptr;
  g_stStkSwitchGlobalInfo = nullptr;
  g_stStkSwitchLocalTaskInfo = nullptr;
  g_stStkSwitchLocalProInfo = nullptr;
  g_pstRequestCfgData = nullptr;
  g_stCfgConflictPortInfo = nullptr;
  g_pstAllStackPortInfo = nullptr;
  // The pointers are withdrawn before the release. This also runs at the first start, when nothing
  // has been taken yet.
  g_pool.Release(kModulePro, g_storage);
}

STK_ERRCODE STK_PRO_StackCfgInit() {
  const STK_SYS_MAC_INFO_S* system = STK_GetSysMacInfo();
  if (system == nullptr) return kProNullArgument;
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) return kFailed;
  const pro::Records records;
  if (!records) return kProNullArgument;
  STK_PRO_SWITCH_INFO_S& local = *records.local;
  if (DescribeLocalSwitch(local, *image) != kOk) return kFailed;

  // With StackID 3, entry 3 and the local entry both get the system MAC. It is not local.Mac,
  // which on the master board is the stack's MAC.
  records.kept_ids[pro::kLocalRecord] = records.kept_ids[local.StackId] = {system->SysMac, 1};
  STK_PRO_InitPresentDevBitmap(local.StackId);
  local.State = STK_STATE_ELECTING;
  // A chassis leaf takes no part in the election, so ELECTING is replaced at once. It still gets
  // the master role below.
  if (vstk::IsChassisLeaf()) {
    log::Debug("[INFO][PRO]  : STK is chassis LTF, and set state to RUNNING.\r\n");
    local.State = STK_STATE_RUNNING;
  }
  pro::SetOwnRole(STK_ROLE_MASTER);
  local.RecInfoRefFlag = 1;

  records.info->StandAloneTimerFlag = 1;
  STK_PRO_InitOvertime();
  records.info->SPDUNoProcCount = 0;
  records.info->SPDUBitMapCount = 0;
  records.info->MasterDegradeAckFlag = 1;
  if (!vstk::IsChassisLeaf() && pro::ShowsElectionOnConsole()) STK_PRO_DumpBaseCfg2Console();

  // The global record is described from the local one, so this has to follow the MAC, state and
  // role set above.
  pro::DescribeSelfAsMaster(*records.global, local);
  records.global->StackSwitchNum = 1;
  records.global->StackSlotNum = 1;
  return kOk;
}

// The master board takes the stack's MAC and must have it, while the other board uses its own
// system MAC. BoardRole is set before the MAC is read, so it stays set when that read fails.
STK_ERRCODE STK_PRO_MacCfgInit() {
  const STK_SYS_MAC_INFO_S* system = STK_GetSysMacInfo();
  const pro::Records records;
  if (system == nullptr || !records) return kProNullArgument;
  if (STK_GetNvramCfg() == nullptr) return kFailed;

  if (STK_IsBoardMaster() == 1) {
    records.info->BoardRole = pro::kBoardMaster;
    if (STK_GetStackMAC(Mac::kSize, &records.local->Mac) != kOk) {
      log::FailureRecord(log::kPro, kProCallFailed, "Failed to get stack MAC.");
      return kCallFailed;
    }
  } else {
    records.info->BoardRole = pro::kBoardSlave;
    records.local->Mac = system->SysMac;
  }
  log::Key(": PRO get SysMac: %02x:%02x:%02x:%02x:%02x:%02x\r\n\r\n", records.local->Mac);
  log::NoticeRecord(log::kPro, "SYSMAC: %02x:%02x:%02x:%02x:%02x:%02x.", records.local->Mac);
  return kOk;
}

STK_ERRCODE STK_PRO_InitCfgForChassis() { return kOk; }

}  // namespace swarm
