#include "vstk/leaf/lcm/detect/all_parents_lost.h"

#include <algorithm>

#include "adp/chip/port_settings.h"
#include "base/log.h"
#include "lcm/notifications.h"
#include "pro/message_types.h"
#include "pub/board/limits.h"
#include "pub/board/reboot.h"
#include "pub/os/queue.h"
#include "upg/state.h"
#include "vstk/common/mode/boot_mode.h"
#include "vstk/leaf/lcm/member_port.h"
#include "vstk/leaf/lcm/thread_messages.h"
#include "vstk/leaf/lcm/walks.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm {
namespace {

// Detect periods that the leaf has waited, with no parent left, for one that it hears as master; 0 while it does not.
u32 waited_periods;

// How long the leaf waits for such a parent, two seconds: it sends its next request within a period and accepts the
// link within a period or two more. One that has not become the leaf's parent by then will not.
constexpr u32 kPeriodsToTakeAParent = 4;

// An uplink that carries a parent whose requests were refused only for naming a master other than the leaf's: that
// parent runs as master, as each half of a split fabric does. With no parent left the leaf no longer refuses it: its
// next request turns the link up, which is still hearing it, and those after it make it the leaf's parent once the
// parent has accepted the link.
bool HearsAnotherMaster() {
  leaf::LocalInfo* local = VSTK_RMLCM_GetLCMLocalInfo();
  if (local == nullptr) return false;
  for (auto [number, member] : leaf::AllMembers(*local)) {
    if (member.LinkState != leaf::kPortUp) continue;
    if (leaf::IsProUp(member) || member.PortCheckRlt == leaf::kCheckForeignMaster) return true;
  }
  return false;
}

// A leaf told that its parents reboot, or that has closed its ports to reboot with the old master of an upgrade, goes
// with them.
bool RebootsWithItsParents() {
  return VSTK_RMLCM_GetPreReboot() == 1 || VSTK_RMPRO_GetUpgInfo()->ClosePort != upg::kPortOperNone;
}

}  // namespace

STK_ERRCODE VSTK_RMLCM_LostNbrFurtherProc() {
  constexpr u32 kParentRebootSeconds = 8;
  if (leaf::IsAnyParentKnown()) {
    waited_periods = 0;
    return kOk;
  }
  // A leaf that hears a master does not reset for the one that it lost.
  if (!RebootsWithItsParents() && waited_periods <= kPeriodsToTakeAParent && HearsAnotherMaster()) {
    if (waited_periods == 0) {
      log::Debug(
          "[KEY]        : LC has lost all parents that it followed and hears another parent as master, wait for it.\r\n\r\n")
          .Key();
    }
    ++waited_periods;
    return kOk;
  }
  waited_periods = 0;
  log::Debug("[KEY]        : LC has lost all parents and need to reboot.\r\n\r\n").Key();
  STK_ShutDownPhyPort();
  if (VSTK_RMLCM_GetPreReboot() == 1) {
    log::Debug("[KEY]        : LC has lost all parents because of parent reboot.\r\n\r\n").Key();
    STK_SleepXSecond(kParentRebootSeconds);
  }
  STK_SelfBoardReset(kRebootLostMasterAndStandby);
  return kOk;
}

void VSTK_RMLCM_AwaitHeardMaster() {
  if (waited_periods != 0) VSTK_RMLCM_LostNbrFurtherProc();
}

STK_ERRCODE VSTK_RMLCM_NotifyProDelAlone(const lcm::AloneList* lost) {
  constexpr STK_ERRCODE kNoList = LcmError(0);
  if (lost == nullptr) {
    log::Debug("[ERR][LCM]   : Notify Pro del alone, (get-para=null).\r\n");
    return kNoList;
  }
  if (lost->AloneNum == 0) {
    log::Debug("[INFO][LCM]  : There is no alone unit to be deleted\r\n\r\n");
    return kOk;
  }
  log::Debug("[INFO][LCM]  : To delete alone unit. (AloneNum=%u)\r\n", lost->AloneNum);
  for (u32 position : Numbers(1, std::min(lost->AloneNum.Get(), kMaxMembers))) {
    if (pub::IsLegalStackId(lost->StackId[position - 1]))
      log::Debug("[INFO][LCM]  : Alone unit. (unit = %u)\r\n", position);
  }

  const auto message = NewPacket<STK_LCM_DEL_ALONE_MSG_S>(kModuleLcm, kProSourceLinkManager, kLeafProDeleteAlone);
  if (!message) return kLcmNoMemory;
  message->Alone.AloneNum = lost->AloneNum;
  std::copy_n(lost->StackId, kMaxMembers, message->Alone.StackId);

  const i32 queue = VSTK_RMPRO_GetInterThreadMsgQueId();
  const STK_MSG_HEAD_S& head = message->Head;
  if (const STK_ERRCODE rc = pub::PostPadded(queue, *message, pub::kWakePro); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "LCM notifies PRO delete alone failed.");
    log::DebugAndKey(
        "[ERR][LCM]   : RMLCM failed to notify RMPRO delete alone unit. ulRet:0x%x, QueueID:%d, T1:%d, T2:%d.\r\n\r\n",
        rc, queue, head.Module, head.Type);
  } else {
    log::Debug("[INFO][LCM]  : RMLCM succeeded to notify RMPRO delete alone unit. QueueID:%d, T1:%d, T2:%d.\r\n\r\n",
               queue, head.Module, head.Type);
  }
  return kOk;
}

}  // namespace swarm
