#include "pro/mng/notify.h"

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "platform/host.h"
#include "pro/records.h"
#include "pub/mng/reply.h"
#include "pub/os/mutex.h"

namespace swarm {
namespace {

// A stack is one chassis to the peer-synchronisation library, with the members as its slots.
constexpr u32 kStackChassis = 1;

// The protocol tells the library of a master that it adopts, and whichever module commits the stack role tells it too,
// from its own thread: one at a time, each the master as it is when its turn comes, so that the last told is the
// newest.
pthread_mutex_t g_tell_lock = PTHREAD_MUTEX_INITIALIZER;

STK_ERRCODE SendType(u32 type, STK_ERRCODE no_memory, bool logs_no_memory) {
  const pub::MngMessage notice(kModulePro, type, 0, nullptr);
  if (notice) return notice.Send() == kOk ? kOk : kFailed;
  if (logs_no_memory) log::Debug("[ERR]        : Failed to malloc memory for report stack info\n\r\n");
  return no_memory;
}

}  // namespace

u32 g_ulActiveMasterChassis;
u32 g_ulActiveMasterSlot;

STK_ERRCODE STK_PRO_NotifyMngToLightLed(u32 type) { return SendType(type, kProCallFailed, /*logs_no_memory=*/true); }
STK_ERRCODE STK_PRO_NotifyMngChange2Master(u32 type) {
  return SendType(type, kProCallFailed, /*logs_no_memory=*/false);
}
STK_ERRCODE STK_PRO_NotifyMngBatchBackupState(u32 type) {
  return SendType(type, kLcmCallFailed, /*logs_no_memory=*/true);
}

void STK_RRO_RecvBackup(u32 state) {
  if (STK_PRO_GetBoardStkRole(pro::kLocalRecord) != STK_ROLE_STANDBY || state != 0) return;
  STK_PRO_NotifyMngBatchBackupState(pro::kNoticeQueryBatchBackup);
  log::Debug("[INFO][PRO]  : PRO receive backup state and standy notify MNG to query state. state = %d\r\n", state);
}

void STK_PRO_NotifySRV() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) {
    log::Debug("[KEY]        : pstSwitchGlobalInfo is NULL.\r\n\r\n").Key();
    return;
  }
  if (STK_GetStackEnableFlag() == 0) {
    log::Debug("[KEY]        : STK_GetStackEnableFlag is STK_DISABLE.\r\n\r\n").Key();
    return;
  }
  const pub::ScopedLock tell(g_tell_lock);
  const u32 master_id = global->ActiveMasterStackId;
  if (g_ulActiveMasterChassis == kStackChassis && g_ulActiveMasterSlot == master_id) return;
  CONCORD_SystemsMaster(kStackChassis, master_id);
  g_ulActiveMasterSlot = master_id;
  g_ulActiveMasterChassis = kStackChassis;
  log::Debug("[INFO][PRO]  : Notify the system master. Chassis: %u, Slot: %u.\r\n", kStackChassis, master_id);
}

}  // namespace swarm
