/*
 * Moves this switch through its election states by a table of state and event. An event runs the
 * handler of its cell, and the handler's result, or else the cell's own next state, goes to the
 * status change. That change writes the state into the shared local record first, then registers a
 * master or reports a slave, and notifies the rest. Other code may also change the status
 * directly, without the table. The remaining functions read states and counts from the same
 * records.
 */
#include "pro/election/state_machine.h"

#include <algorithm>

#include "base/log.h"
#include "pro/election/console.h"
#include "pro/election/degrade.h"
#include "pro/election/master_change.h"
#include "pro/election/spdu.h"
#include "pro/link_notice.h"
#include "pro/member/id_allocation.h"
#include "pro/member/info_report.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/flags.h"
#include "pub/board/stack_role.h"
#include "pub/os/startup_stamp.h"
#include "upg/checks.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {
namespace {

// Zero is also the index of DEPENDUPON, so neither a handler nor a cell can send the switch back
// to that state.
constexpr u32 kStay = 0;
constexpr pro::Transition kIgnore{STK_PRO_SMIgnore, kStay};
constexpr pro::Transition kElectionFinish{STK_PRO_SMElectionFinish, STK_STATE_COLLECTING};
constexpr pro::Transition kCollectionFinish{STK_PRO_SMCollectionFinish, STK_STATE_RUNNING};
constexpr pro::Transition kMasterDown{STK_PRO_SMMasterDown, kStay};
constexpr pro::Transition kMasterChange{STK_PRO_SMMasterChange, kStay};
constexpr pro::Transition kStandAlone{STK_PRO_SMStandAlone, STK_STATE_RUNNING};

// By the state that is entered.
constexpr u32 kStateStampIds[pro::kStateCount] = {0, 0x4000013, 0x4000014, 0x4000015};

// The master is no member of its own collection, so it registers itself with each change of state.
void RegisterSelf(STK_PRO_SWITCH_INFO_S& local) {
  const pro::ModuleIds modules = pro::ArrangeModuleIds(local.StackId);
  if (modules.Result == kOk) {
    log::Debug("[INFO][PRO]  : SM Local StackId %d arranged ModId num is %d, ModId is %d, %d, %d.\r\n", local.StackId,
               modules.Count, modules.Id[0], modules.Id[1], modules.Id[2]);
  } else {
    log::Debug("[ERR][PRO]   : SM Fail to get ModId, (ulStackId: %d).\r\n", local.StackId);
  }
  // The IDs go into the record before it is published.
  modules.CopyTo(local.ModId);
  pro::PublishLocalRecord();
  if (pro::NotifyLinkManagerOf(local.StackId) != kOk) log::Debug("[ERR][PRO]   : SM Fail to notify lcm info.\r\n");
}

}  // namespace

// Rows follow the state values and columns the event values, so a new state or event needs its
// place here and in the name tables. The DEPENDUPON row ignores all events: only a direct status
// change leaves it.
const pro::Transition g_szStkStateMachine[pro::kStateCount][pro::kEventCount] = {
    // NO_EVENT, ELECTION_FINISH, COLLECTION_FINISH, MASTER_DOWN, MASTER_CHANGE, STAND_ALONE
    {kIgnore, kIgnore, kIgnore, kIgnore, kIgnore, kIgnore},                          // DEPENDUPON
    {kIgnore, kElectionFinish, kIgnore, kMasterDown, kMasterChange, kStandAlone},    // ELECTING
    {kIgnore, kIgnore, kCollectionFinish, kMasterDown, kMasterChange, kStandAlone},  // COLLECTING
    {kIgnore, kIgnore, kIgnore, kMasterDown, kMasterChange, kStandAlone},            // RUNNING
};

const char* const g_pucstkSmStateStr[pro::kStateCount] = {"DEPENDUPON", "ELECTING", "COLLECTING", "RUNNING"};
const char* const g_pucstkSmEventStr[pro::kEventCount] = {"NO_EVENT",    "ELECTION_FINISH", "COLLECTION_FINISH",
                                                          "MASTER_DOWN", "MASTER_CHANGE",   "STAND_ALONE"};

STK_ERRCODE STK_PRO_StateMachineEvent(STK_CTRL_WORD_S* spdu, u32 event) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  // Both indexes are checked before the table is read. An event that the state merely ignores
  // still gives kOk.
  if (local == nullptr || local->State >= pro::kStateCount || event >= pro::kEventCount) return kProNullArgument;
  const pro::Transition& cell = g_szStkStateMachine[local->State][event];
  // Only the low byte of the result counts: 0x103 would be taken as 3.
  u32 next = static_cast<u8>(cell.Handler(spdu));
  if (next == kStay) next = cell.NextState;
  // The state is read again here, after the handler. STAND_ALONE while RUNNING yields RUNNING once
  // more and ends here, so nothing is registered or notified twice.
  if (next == kStay || next == local->State) return kOk;
  STK_PRO_ChangeStatus(next);
  // The status change ignores a state out of range, but the stamp table must still be guarded
  // against it.
  if (next < pro::kStateCount) pub::AddStartupStamp(kStateStampIds[next]);
  return kOk;
}

void STK_PRO_ChangeStatus(u32 state) {
  const pro::Records records;
  if (!records || state < STK_STATE_ELECTING || state > STK_STATE_RUNNING) return;
  // Stored before the steps below, which publish the record; the old state is kept for the report
  // condition and the notification.
  const u32 old_state = std::exchange(records.local->State, state);
  if (state == STK_STATE_ELECTING) {
    pro::ForgetHandOvers();
    pro::ForgetClonesHeardBeforeRunning();
  }
  if (pro::IsMaster()) {
    records.global->ActiveMasterState = state;
    // With such an ID the new state stays recorded, but registration, notification and the RUNNING
    // steps are all left out.
    if (records.local->StackId > kMaxMembers) return;
    RegisterSelf(*records.local);
  } else if (old_state == STK_STATE_ELECTING && state == STK_STATE_COLLECTING) {
    STK_PRO_SendStkInfoReport(kProPktInfo);
    STK_SetFirstInfoPacket(1);
    log::Debug("[INFO][PRO]  : Set FirstInfoPacket Flag to true.\r\n");
  }
  STK_PRO_StateChangeNotifyMsg(state, old_state);
  if (state != STK_STATE_RUNNING) return;
  if (STK_SetStackRoleByModule(kModulePro) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to set stack role by PRO.");
  }
  STK_UPG_OldStandbyCheck();
}

// Larger values are clamped, so 9 reads as "RUNNING".
const char* STK_PRO_GetStateString(u32 state) { return g_pucstkSmStateStr[std::min<u32>(state, STK_STATE_RUNNING)]; }

u32 STK_PRO_GetStkStatus(u32 stack_id) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  return members != nullptr && stack_id <= kMaxMembers ? members[stack_id].State.Get() : pro::kNoValue;
}

u32 STK_PRO_GetStkMemberNum() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  return global != nullptr ? global->StackSwitchNum : pro::kNoValue;
}

u32 STK_PRO_SMIgnore(STK_CTRL_WORD_S* /*spdu*/) { return kStay; }
u32 STK_PRO_SMMasterDown(STK_CTRL_WORD_S* /*spdu*/) { return kStay; }
// Zero leaves the choice to the cell, which names RUNNING: an electing switch skips the
// collection.
u32 STK_PRO_SMStandAlone(STK_CTRL_WORD_S* /*spdu*/) { return kStay; }
u32 STK_PRO_SMCollectionFinish(STK_CTRL_WORD_S* /*spdu*/) { return STK_STATE_RUNNING; }

u32 STK_PRO_SMElectionFinish(STK_CTRL_WORD_S* /*spdu*/) {
  // The role is taken before the state moves on, since the status change that follows chooses its
  // path by that role. A failed ModId set-up below is only logged and does not hold up the
  // collection.
  if (pro::IsMaster()) STK_PRO_ChangeToActiveMaster();
  if (VSTK_PRO_LocalModIdInit() == kOk) {
    log::Debug("[INFO][PRO]  : Success to init ModId.\r\n").Startup();
  } else {
    log::Debug("[ERR][PRO]   : Fail to init ModId.\r\n");
  }
  STK_PRO_PrintCompResult2Console();
  return STK_STATE_COLLECTING;
}

}  // namespace swarm
