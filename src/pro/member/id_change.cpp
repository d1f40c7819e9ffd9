#include "pro/member/id_change.h"

#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/nvram/nvram_store.h"
#include "cfg/ports/member_ports.h"
#include "cfg/ports/port_options.h"
#include "cfg/text/member_config.h"
#include "pro/config/packets.h"
#include "pro/link_notice.h"
#include "pro/member/info_report.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/board/reboot.h"
#include "pub/board/stack_role.h"
#include "pub/os/clock.h"
#include "pub/os/console.h"
#include "pub/os/environment.h"

namespace swarm {
namespace {

// The saved text goes on naming this member by the ID that it had before its first change.
STK_ERRCODE RememberFirstId() {
  u8 old_id = cfg::kNoOldStackId;
  if (const STK_ERRCODE rc = STK_CFG_GetOldStackID(&old_id); rc != kOk) {
    log::Failure(log::kAdp, rc, "Failed to get old stack ID.");
    return rc;
  }
  if (!pub::IsLegalStackId(old_id)) STK_CFG_SetOldStackID(static_cast<u8>(STK_PRO_GetLocalStackID()));
  return kOk;
}

void TakeIdAtOnce(u32 id) {
  if (STK_SetSlotid(id) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to set slot ID. STACKID: %u.", id);
  }
  if (STK_SlotChangeHookCall(id) != kOk) {
    log::Debug("[ERR][PRO]   : STK notify tipc slot change fail(newslot=%d).\r\n\r\n", id);
  }
  if (STK_PRO_SetLocalStackID(id) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to set local stack ID. STACKID: %u.", id);
  }
  STK_CFG_ClearPortAttri();
  // The link manager's records, and the detects and hellos that count in them, are the link thread's: it takes the ID
  // and announces it on its stack ports.
  pro::AskLinkManagerToTakeStackId(id);
  STK_PRO_SendStkInfoReport(kProPktInfo);
}

}  // namespace

STK_SLOT_CHANGE_HOOK pfuncStackIdChangeHook;

STK_ERRCODE STK_PRO_ChangeStackIDPro(u32 new_stack_id) {
  if (pro::IsMaster()) return kFailed;
  if (!pub::IsLegalStackId(new_stack_id)) {
    log::FailureRecord(log::kPro, kProBadParameter, "Stack ID is invalid. STACKID: %u.", new_stack_id);
    return kFailed;
  }
  STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) return kFailed;
  if (const STK_ERRCODE rc = RememberFirstId(); rc != kOk) return rc;
  cfg::WriteRow(cfg::kRowStackId, new_stack_id);
  pub::WriteEnvNumber(pub::Env::kMemory, "stackid", new_stack_id);
  pub::SaveEnv(pub::Env::kMemory);
  STK_OutPut2Console("Assign new member ID ......................................... %u\r\n", new_stack_id);

  if (Model().IsCellFabricOrNetworkProcessor()) {
    STK_NanoSleep(pub::kHalfSecond);
    STK_MemberReset(kRebootIdConflict);
  } else {
    image->StackID = new_stack_id;
    TakeIdAtOnce(new_stack_id);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_ShutdownHgPort() {
  STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) {
    log::FailureRecord(log::kPro, kNullArgument, "Failed to get local NVRAM configuration.");
    return kNullArgument;
  }
  if (image->TotalNum > STK_GetMaxStackPortNum()) {
    log::Debug("[INFO][LCM]  : Total number of HG port in local Nvram info exceed. (number = %u)\r\n\r\n",
               image->TotalNum);
    image->TotalNum = STK_GetMaxStackPortNum();
  }
  for (const u32 port : cfg::CountedMemberPorts(*image)) {
    if (port == cfg::kFreePort) break;
    if (STK_SetPortEnable(port, adp::kDisabled) == kOk) {
      log::Debug("[INFO][PRO]  : Set port disable succeeded. (panel port = %x)\r\n\r\n", port);
    } else {
      log::Debug("[ERR][PRO]   : Set port disable failed. (PanelPort = %x)\r\n\r\n", port);
      log::NoticeRecord(log::kPro, "Set port disable failed. the panel port is %x", port);
    }
  }
  return kOk;
}

STK_ERRCODE STK_PRO_ClearOldStackID() {
  u32 stored_id = 0;
  if (const STK_ERRCODE rc = cfg::ReadRow(cfg::kRowStackId, &stored_id); rc != kOk || !pub::IsLegalStackId(stored_id)) {
    log::Debug("[ERR][PRO]   : PRO read StackID(%u) from NVRAM failed, consider as 1, uiRet:0x%x.\r\n", stored_id, rc);
    stored_id = cfg::kDefaultStackId;
  }
  if (STK_PRO_GetLocalStackID() == stored_id && STK_PRO_IsNeedClearOldStackID(stored_id) != 0) {
    log::Debug("[ERR][PRO]   : StackID in NVRAM is equal to current PRO StackID, and now clear old stack ID.\r\n");
    STK_CFG_SetOldStackID(cfg::kNoOldStackId);
  }
  return kOk;
}

u32 STK_PRO_IsNeedClearOldStackID(u32 stack_id) {
  const auto record = New<STK_CFG_MEMBER_CFG_S>(kModulePro);
  if (!record) {
    log::Debug("[ERR]        : Malloc memory for read stackID cfg to clear old stackid failed!\r\n");
    return 0;
  }
  STK_PRO_SHUTDOWN_LIST_S list = pro::EmptyShutdownList();
  u32 interface_seen = 0;
  STK_CFG_ProcReadCfgByStackID(record.get(), list.Port, stack_id, &interface_seen);
  return interface_seen;
}

STK_ERRCODE STK_SlotChangeHookReg(STK_SLOT_CHANGE_HOOK hook) {
  if (hook == nullptr) return kFailed;
  pfuncStackIdChangeHook = hook;
  return kOk;
}

STK_ERRCODE STK_SlotChangeHookCall(u32 new_stack_id) {
  return pfuncStackIdChangeHook == nullptr ? kFailed : pfuncStackIdChangeHook(new_stack_id);
}

}  // namespace swarm
