#include "upg/side.h"

#include <atomic>
#include <utility>

#include "base/log.h"
#include "pro/records.h"
#include "upg/exchange.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "upg/timer.h"

namespace swarm {
namespace {

bool standby_over_sent = false;
u32 seconds_unheard = 0;
bool heard_from_old_master = false;
std::atomic<bool> linked_to_old_master = false;  // written by the link thread

void Forget() {
  standby_over_sent = false;
  seconds_unheard = 0;
  heard_from_old_master = false;
}

// As on the old master's OpenAllPort: this member carries the traffic, and has its side open with it.
void CountOldMasterLost() {
  log::Debug("[UPG]        : No word of the old master for %u seconds, the old standby side opens its ports.\r\n",
             upg::kOldMasterLossSeconds)
      .KeyEvent();
  upg::SetOldMasterCountedLost(true);
  STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
  STK_UPG_SendOpenAllPort();
}

bool IsRestoredAndOnline() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  return info.CfgRestore == 1 && info.OnlineState == 1;
}

}  // namespace

bool upg::SpeaksForSide() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return IsOldStandby() && local != nullptr && pro::IsMaster() && pro::HasFinishedElection(*local);
}

void upg::ReportStandbyOverForSide() {
  // The check logs the state on each restore and online report, as a lone old standby always did.
  if (STK_UPG_StandbyStateCheck() != kOk || !SpeaksForSide()) return;
  STK_UPG_SendStandByOver();
  standby_over_sent = true;
}

void upg::TendSide() {
  if (!IsUpgrading() || !IsOldStandby()) {
    SetOldMasterCountedLost(false);
    return Forget();
  }
  if (!IsStandbyHalf() || !SpeaksForSide()) return Forget();
  if (!standby_over_sent) {
    // Once restored and online, so that the check does not log every second while the side elects.
    if (IsRestoredAndOnline()) ReportStandbyOverForSide();
    return;
  }
  if (linked_to_old_master || std::exchange(heard_from_old_master, false)) {
    seconds_unheard = 0;
    return;
  }
  if (++seconds_unheard >= kOldMasterLossSeconds) {
    Forget();
    CountOldMasterLost();
  }
}

void upg::NoteLinkToOldMaster(bool linked) { linked_to_old_master = linked; }

void upg::NoteHeardFromOldMaster() { heard_from_old_master = true; }

}  // namespace swarm
