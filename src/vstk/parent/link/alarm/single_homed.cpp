/*
 * Passes orders to raise or clear the single-homed alarm of leaves to the protocol thread, through
 * that thread's queue. A change of the management setting is stored first and then becomes one
 * order for all leaves.
 */
#include "vstk/parent/link/alarm/single_homed.h"

#include "base/log.h"
#include "pro/message_types.h"
#include "pro/thread.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "vstk/parent/link/records.h"

namespace swarm {

using namespace parent;

namespace {

constexpr u32 kEnableMessageLength = 24;

}  // namespace

STK_ERRCODE VSTK_PRLCM_SendSingleHomedAlarm(u32 slot, u32 flag) {
  const auto message =
      NewPacket<VSTK_PRLCM_SINGLE_HOMED_MSG_S>(kModuleVstkLcm, kProSourceLinkManager, pro::kThreadSingleHomed);
  if (!message) return kLcmNoMemory;
  message->Slot = slot;
  message->Flag = flag;
  log::Debug("[INFO][LCM]  : Send single homed alarm msg to pro, the Slot ID is %d.\r\n", slot);
  // A failed post is logged and the caller still gets kOk; a failed allocation is what it can see.
  if (pub::PostPadded(STK_PRO_GetLocalThreadQueueID(), *message, pub::kWakePro) != kOk) {
    log::Debug("[INFO][LCM]  : PRTOPO send msg to pro failed\r\n");
  }
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_RecvMngValarmEnableChg(void* message, u32 length) {
  if (message == nullptr) return kLcmNullArgument;
  log::IsShort(length, kEnableMessageLength, "RecvMngValarmEnableChg");
  const u32 enable = *static_cast<const be32*>(message);
  log::Debug("[INFO][LCM]  : Valarm enable config change, ValarmEnable: %u\r\n", enable);
  // The flag is 0 or 1. A value such as 2 is turned down before it is stored, so the old setting
  // stays in force.
  if (enable > 1) {
    log::Debug("[ERR][LCM]   : Invalid valarm enable flag, ValarmEnable: %u\r\n", enable);
    return kFailed;
  }
  VSTK_PRLCM_SetValarmEnable(enable);
  if (enable == 1) {
    log::Debug("[INFO][LCM]  : Leaf single-homed alarm active: enable CLI.\r\n\r\n");
  } else {
    log::Debug("[INFO][LCM]  : Leaf single-homed alarm resume: disable CLI.\r\n\r\n");
  }
  // Turning the setting off sends an order too, since alarms already raised would otherwise stand.
  VSTK_PRLCM_SendSingleHomedAlarm(kAllLeaves, enable == 1 ? kRaiseSingleHomed : kClearSingleHomed);
  return kOk;
}

}  // namespace swarm
