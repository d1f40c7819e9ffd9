#include "vstk/leaf/pro/reset_orders.h"

#include "base/log.h"
#include "pro/mng/remote_reset.h"
#include "pro/records.h"
#include "pub/board/reboot.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/common/packets/reboot_notice.h"
#include "vstk/common/packets/split.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

namespace {

constexpr bool IncludesLeaves(u32 group) {
  return group == vstk::kRebootGroupAll || group == vstk::kRebootGroupLocalLeaves ||
         group == vstk::kRebootGroupAllLeaves;
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_RecvRebootProc(void* packet, u32 length) {
  const auto* notice = log::CheckedView<VSTK_PRO_NOTIFY_REBOOT_PKT_S>(packet, length, "RecvRebootProc");
  if (notice == nullptr) return kNullArgument;
  log::Debug(
      "[KEY]        : LC receive reboot packet. SRCMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SrcGroup: %d, DestGroup:%d, RebootCause:%d.\r\n\r\n",
      notice->Ctrl.SrcMac, notice->SrcGroup, notice->DestGroup, notice->RebootCause)
      .Key();
  if (IncludesLeaves(notice->DestGroup)) STK_MemberReset(notice->RebootCause);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_RcvAttribteChangeProc(void* packet, u32 length) {
  const auto* change = log::CheckedView<STK_PRO_RESET_ATTR_PKT_S>(packet, length, "RcvAttribteChangeProc");
  if (change == nullptr) return kProNullArgument;
  if (change->Order.Attribute != pro::kAttributeReset) return kOk;
  return VSTK_RMPRO_ResetArriChangeProc(change) == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_RMPRO_ResetArriChangeProc(const STK_PRO_RESET_ATTR_PKT_S* change) {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (change == nullptr || self == nullptr) return kProNullArgument;
  const u32 target = change->Order.Target;
  if (!vstk::IsLeafSlot(target) || !vstk::IsLeafSlot(self->Slot)) return kFailed;
  if (target != self->Slot) return kOk;
  if (self->State < STK_STATE_RUNNING) {
    log::Debug("[INFO][PRO]  : Stack id [%d]'s State = [%lu]\r\n", target, self->State);
    return kOk;
  }
  log::NoticeRecord(log::kPro, "Receive slot reset message. SLOT: %d.", target);
  STK_SelfBoardReset(change->Order.Cause);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_RecvSplitRsltAck(void* packet, u32 length) {
  const auto* verdict = log::CheckedView<VSTK_PRPRO_SPLIT_CHECK_RSLT_PKT_S>(packet, length, "RecvSplitRsltAck");
  if (verdict == nullptr) return kNullArgument;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNullArgument;
  log::Debug("[INFO][PRO]  : Recv split check result from master. Leaf:%u, Rslt:%u, LocalID:%u\r\n", verdict->Slot,
             verdict->Result, local->StackId);
  if (verdict->Ctrl.DestMac != local->Mac) {
    log::Debug("[INFO][PRO]  : The split rslt is not for me. \r\n");
    return kOk;
  }
  if (verdict->Result == vstk::kLeafSplitConflict) STK_MemberReset(kRebootLeafUplinkConflict);
  if (verdict->Result == vstk::kLeafTypeExcluded) STK_MemberReset(kRebootLeafTypeExcluded);
  return kOk;
}

}  // namespace swarm
