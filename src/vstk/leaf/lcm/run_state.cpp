/*
 * Takes the leaf's link manager into the running state and answers the messages that surround this
 * step. VSTK_RMLCM_UpdateRunState copies the leaf protocol's state into g_stRMLCMLocal.RunState
 * until that is running; with chassis parents it first decides from the board records whether the
 * ports are to be enabled. The message handlers record the start of the management process and
 * react to changes into running, one by taking the master's role, the other by setting up the chip
 * driver. UpLpuStatus is shared between the change to running and the management start: whichever
 * enables the ports first records it there, and the other then leaves them alone.
 */
#include "vstk/leaf/lcm/run_state.h"

#include "adp/board/system_mac.h"
#include "adp/chip/chips.h"
#include "adp/chip/module_ids.h"
#include "base/log.h"
#include "cfg/image.h"
#include "lcm/mng/start_work.h"
#include "lcm/protocol_messages.h"
#include "pro/member/query.h"
#include "pub/board/attributes.h"
#include "pub/board/stack_role.h"
#include "pub/fabric/run_state.h"
#include "pub/mng/channel.h"
#include "pub/mng/trouble.h"
#include "pub/mng/user_log.h"
#include "pub/stack/member_record.h"
#include "vstk/common/chip/port_block.h"
#include "vstk/common/chip/route_trunk.h"
#include "vstk/common/mode/boot_mode.h"
#include "vstk/leaf/lcm/walks.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {
namespace {

// Records the status first, so it stands whatever the notice returns. The notice carries the same
// value for enabling and disabling, so UpLpuStatus alone tells the two apart.
bool NotifyPortManager(leaf::LocalInfo& local, leaf::UpLpuStatus status) {
  local.UpLpuStatus = status;
  return CPM_StkSetLeafUpLpuStatus(leaf::kUpLpuNotice) == kOk;
}

// The ports are disabled until some board of the parent forwards, and then stay enabled.
void FollowParentBoards(leaf::LocalInfo& local) {
  // Disabling is noted once, by the first board that does not work, and enabling ends the walk.
  // With UpLpuStatus 0, board 1 idle and board 2 working, slot 1 sets 3 (disabled), slot 2 sets 2
  // (enabled) and slot 3 returns. With no board working, slot 1 sets 3 and the other slots change
  // nothing.
  for (u32 slot : leaf::ParentBoards()) {
    if (local.UpLpuStatus == leaf::kUpLpuEnabled) return;
    if (local.BoardNbr[slot].FeState == leaf::kEngineWorks) {
      log::Debug("[INFO][LCM]  : Rmclm notify CPM to enable port when change to running state.\r\n");
      if (!NotifyPortManager(local, leaf::kUpLpuEnabled)) {
        log::Debug("[ERR][LCM]   : Failed to notify CPM to enable port\r\n");
      }
    } else if (local.UpLpuStatus != leaf::kUpLpuDisabled) {
      log::Debug("[INFO][LCM]  : Notify CPM to disable port when change to running state.\r\n");
      if (!NotifyPortManager(local, leaf::kUpLpuDisabled)) {
        log::Debug("[ERR][LCM]   : Failed to notify CPM to disable port\r\n");
      }
    }
  }
}

// Fails only without a local info. The results of the MAC and of the trunks are logged, and the
// remaining units are still tried after one fails.
STK_ERRCODE SetUpRunningLeaf() {
  const leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // StackId must hold the leaf's slot before this point: the veth0 MAC and the inner route trunks
  // below are both set from it.
  const STK_ERRCODE mac_result = STK_SetVth0Mac(local->StackId);
  log::Debug("[KEY]        : Set veth0 MAC. RetCode: 0x%x, SlotID: %u.\r\n\r\n", mac_result, local->StackId).Key();

  for (u32 unit : adp::Units()) {
    // A unit whose state is already up is passed over; the trunk is added here just for the
    // others.
    if (g_stRMLCMLocal.UnitState[unit] == leaf::kPortUp) continue;
    log::Debug("[KEY]        : Chip %u is not pro up and set inner route trunk when changing to RUNNING state.\r\n\r\n",
               unit)
        .Key();
    if (const STK_ERRCODE rc = VSTK_ADP_AddInnerRouteTrunk(static_cast<u8>(local->StackId), unit); rc != kOk) {
      log::Debug("[ERR][LCM]   : Failed to set inner route table. Chip: %u, RetCode: %#x.\r\n", unit, rc);
    }
  }
  return kOk;
}

void LogMember(const STK_PRO_SWITCH_INFO_S& member) {
  log::Debug(
      "[INFO][LCM]  : Receive Stk Info. (StackId = %d, Domain = %d, Mac = %x:%x:%x:%x:%x:%x, State = %d, Priority = %d, StackRole = %d, Assigned = %d)\r\n\r\n",
      member.StackId, member.DomainId, member.Mac, member.State, member.Priority, member.LocalRole, member.Assigned);
  const STK_LCM_NBR_INFO_S& table = member.NbrInfo;
  log::Debug(
      "[INFO][LCM]  : Receive Stk Info. (StackId = %u, %u, stNetPort[0][0] = %u, %u, stNetPort[0][1] = %u, %u)\r\n\r\n",
      table.NbrStackId[0], table.NbrStackId[1], table.NetPort[0].NbrChip, table.NetPort[0].NbrStackport,
      table.NetPort[1].NbrChip, table.NetPort[1].NbrStackport);
}

// The three steps run in a fixed order, slot presence, stack role, board status, and the first
// failure ends them. What was set before the failure stays set.
STK_ERRCODE TakeMasterRole() {
  if (STK_SetSlotPresent() != kOk) {
    log::Debug("[ERR][LCM]   : Set Slot Present failed!\r\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Set Slot Present succeeded!\r\n\r\n");
  if (STK_SetStackRoleByModule(kModuleLcm) != kOk) {
    log::Debug("[ERR][LCM]   : Master LCM SetBoardStackRole failed\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Master LCM SetBoardStackRole succeeded\n\r\n");
  if (STK_SetBoardStatus(pub::kBoardStatusMaster) != kOk) {
    log::Debug("[ERR][LCM]   : Master Set Board Status failed\n\r\n");
    return kFailed;
  }
  log::Debug("[INFO][LCM]  : Master Set Board Status succeeded\n\r\n");
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_UpdateRunState() {
  // Running is final here: while RunState holds it, later protocol states are not copied, and the
  // boards are not evaluated again by this path.
  if (g_stRMLCMLocal.RunState == STK_STATE_RUNNING) return kOk;
  const u32 state = VSTK_RMPRO_GetLocalRuningStatus();
  // States are compared by number. One above running is refused and leaves RunState as it was.
  if (state > STK_STATE_RUNNING) return kFailed;
  if (state == STK_STATE_RUNNING && leaf::HasChassisParent()) {
    leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
    // RunState is written last, so a missing local info leaves the old state in place and the next
    // call tries the whole change again.
    if (local == nullptr) return kFailed;
    FollowParentBoards(*local);
  }
  g_stRMLCMLocal.RunState = state;
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_SetSdkDrvInfo() {
  // The result is logged and does not decide the outcome; the mode query and what follows it do.
  const STK_ERRCODE device_result = STK_SetDrvDevInfo();
  log::Debug("[KEY]        : Set device info while device in running state, RetCode: %#x.\r\n\r\n", device_result)
      .Key();

  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set mod\r\n");
    return kFailed;
  }
  // A leaf gets its MAC and route trunks. In another mode the module ID is set from the switch's
  // own stack ID instead.
  if (vstk::IsLeafMode(mode)) return SetUpRunningLeaf();
  if (const STK_ERRCODE rc = STK_SetModid(STK_GetAdpStackID()); rc != kOk) {
    log::Debug("[ERR][LCM]   : Failed to set mod. ulRet:0x%x.\r\n\r\n", rc);
    return kFailed;
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvMngRunMsg(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  const auto& run = *static_cast<const lcm::RunMessage*>(body);
  log::Debug("[INFO][LCM]  : RMLCM receive mng start work message. StackMngCid: 0x%x, StackMngPid: 0x%x.\r\n", run.Cid,
             run.Pid);
  log::Startup("[STK_LOG_SWITCH_STARTUP]Receive mng start work message. StackMngCid: %u, StackMngPid: %u\r\n", run.Cid,
               run.Pid);
  // The management state and the process's two identifiers are stored before the local info is
  // looked up, so they are kept even when the call then fails for want of a leaf.
  STK_ADP_SetMngRunstate(pub::kMngRunning, pub::kMngKindLeaf);
  STK_ADP_SetMngPidAndCid(run.Pid, run.Cid);
  STK_WriteMemToLOG();
  STK_WriteMemToTrouble();

  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return kFailed;
  // Covers the case in which the leaf was running before any parent board worked: UpLpuStatus is
  // then 3, and a board that works by now turns it to 2. With box parents, or with the ports
  // already enabled, there is nothing left to do and the message counts as handled.
  if (!leaf::HasChassisParent() || local->UpLpuStatus == leaf::kUpLpuEnabled) return kOk;
  for (u32 slot : leaf::ParentBoards()) {
    if (local->BoardNbr[slot].FeState != leaf::kEngineWorks) continue;
    log::Debug("[INFO][LCM]  : Notify CPM to enable port when mng start\r\n");
    if (!NotifyPortManager(*local, leaf::kUpLpuEnabled)) {
      log::Debug("[ERR][LCM]   : Failed to notify CPM to enable port when mng start\r\n");
    }
  }
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvStkInfo(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  // The message is accepted only when both checks name this switch as master; otherwise nothing is
  // logged from the body or changed.
  if (STK_PRO_IsActiveMaster() == 0 || STK_IsBoardMaster() != 1) return kFailed;
  LogMember(*static_cast<const STK_PRO_SWITCH_INFO_S*>(body));

  // The received member is just logged. The state acted upon is the one the local protocol reports
  // now, and OldState stays 0 from the initialisation.
  lcm::StateChangePayload change{};
  change.NewState = VSTK_RMPRO_GetLocalRuningStatus();
  log::Debug("[INFO][LCM]  : Receive Stk Info: to stk state change. (state = %d)\r\n\r\n", change.NewState);
  VSTK_RMLCM_RecvStkStateChange(&change);
  return kOk;
}

STK_ERRCODE VSTK_RMLCM_RecvStkStateChange(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  const auto& change = *static_cast<const lcm::StateChangePayload*>(body);
  // Only a change into running has an effect. Another state is logged and answered with kOk, so
  // the sender cannot tell it from a completed change.
  if (change.NewState != STK_STATE_RUNNING) {
    log::Debug("[INFO][LCM]  : Receive Stk State Change. (OldState = %d, NewState = %d) \n\r\n", change.OldState,
               change.NewState);
    return kOk;
  }
  log::Debug(
      "[INFO][LCM]  : Receive Stk State Change:I am master and I find there is only me in the stack system. Set role myself.\r\n\r\n");
  log::Key(
      ": Master device finds there is only one device in the stack system and does not send topo-syn packet.\r\n\r\n");
  return TakeMasterRole();
}

STK_ERRCODE VSTK_RMLCM_RcvStkStateChange(void* body) {
  if (body == nullptr) return kLcmNullArgument;
  const auto& change = *static_cast<const lcm::StateChangePayload*>(body);
  if (change.NewState != STK_STATE_RUNNING) {
    log::Debug("[INFO][LCM]  : Receive vstk state change. (OldState = %d, NewState = %d) \n\r\n", change.OldState,
               change.NewState);
    return kOk;
  }
  log::Debug(
      "[INFO][LCM]  : Receive Stk State Change:I am leaf and I find there is only me in the stack system. Set role myself.\r\n");
  log::Key(
      ": Leaf device finds there is only one device in the stack system and does not send topo-syn packet.\r\n\r\n");
  // The driver set-up comes first, then the board status, and the CPU isolation call is reached
  // only when both have succeeded.
  if (VSTK_RMLCM_SetSdkDrvInfo() != kOk) return kFailed;
  if (STK_SetChassisLeafBoardStatus(pub::kBoardStatusMaster) != kOk) return kFailed;
  VSTK_ADP_SetCPUOutIsolate();
  return kOk;
}

STK_ERRCODE CPM_StkSetLeafUpLpuStatus(u32 /*status*/) { return kOk; }

}  // namespace swarm
