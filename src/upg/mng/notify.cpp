#include "upg/mng/notify.h"

#include "base/log.h"
#include "pub/mng/channel.h"
#include "upg/product.h"
#include "upg/state_machine.h"

namespace swarm {
namespace {

// kOk, kProCallFailed without memory, or kFailed when the management process does not take it.
template <typename Notice>
STK_ERRCODE Send(const Notice& notice) {
  const auto message = New<Notice>(kModulePro);
  if (!message) return kProCallFailed;
  *message = notice;
  return STK_ThreadSendMsg(message.get(), message.size()) == kOk ? kOk : kFailed;
}

// As Send, with a send that the management process did not take logged as `failure`.
template <typename Notice>
STK_ERRCODE SendLogged(const Notice& notice, log::Format<> failure) {
  const STK_ERRCODE rc = Send(notice);
  if (rc == kFailed) log::Debug(failure);
  return rc;
}

// A failed send is only logged: it is no failure of the caller's.
STK_ERRCODE OnlyLogged(STK_ERRCODE rc) { return rc == kFailed ? kOk : rc; }

template <typename Notice>
STK_ERRCODE SendOrLog(const Notice& notice, log::Format<> failure) {
  return OnlyLogged(SendLogged(notice, failure));
}

STK_ERRCODE SendReset(u32 reset_type, u32 stack_id, u32 reason) {
  using Notice = STK_UPG_RESET_NOTICE_S;
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Send reset device msg to mng, the ResetType is %d, StackID is %d, ResetReason is %#x.\r\n",
             reset_type, stack_id, reason);
  return SendLogged(Notice{{upg::kNoticeResetDevice, kFullLength<Notice>}, reset_type, stack_id, reason, {}},
                    "[UPG]        : Failed to send msg to mng reset.\r\n");
}

}  // namespace

STK_ERRCODE STK_UPG_SendMngRollBack(u32 stage) {
  using Notice = STK_UPG_ROLLBACK_NOTICE_S;
  if (!upg::OnMasterBoard()) return kOk;
  return Send(Notice{{upg::kNoticeRollBack, kFullLength<Notice>}, stage, {}});
}

STK_ERRCODE STK_UPG_SendPreLoadPkg() {
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Old Master notify MNG to pre-load the file. \r\n\r\n");
  return Send(STK_TLV_HEAD_S{upg::kNoticePreload, 0});
}

STK_ERRCODE STK_UPG_SendResetDevice(u32 reset_type, u32 stack_id, u32 reason) {
  return OnlyLogged(SendReset(reset_type, stack_id, reason));
}

bool upg::AskReset(u32 reset_type, u32 stack_id, u32 reason) { return SendReset(reset_type, stack_id, reason) == kOk; }

STK_ERRCODE STK_UPG_SendLeafGrpCheck(u32 stage, u32 start, u32 stack_id) {
  using Notice = STK_UPG_GROUP_CHECK_NOTICE_S;
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Send leaf group check to mng, the ResetType is %d, bStart is %d, stackID is %d.\r\n",
             stage, start, stack_id);
  return SendOrLog(Notice{{upg::kNoticeGroupCheck, kFullLength<Notice>}, stage, start, stack_id, {}},
                   "[UPG]        : Failed to send msg to mng check.\r\n");
}

STK_ERRCODE STK_UPG_SendCfgCheckStartWork(u32 stack_id) {
  if (!upg::OnMasterBoard() || !upg::IsUpgrading()) return kOk;
  if (upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY)) {
    STK_UPG_SendLeafGrpCheck(upg::kStageStandby, upg::kStartGroupCheck, stack_id);
    return kOk;
  }
  const upg::Product product;
  if (!product) return kFailed;
  if (!product.IsFabricBox() && upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP)) {
    STK_UPG_SendLeafGrpCheck(upg::kStageMasterGroup, upg::kStartGroupCheck, stack_id);
  }
  return kOk;
}

}  // namespace swarm
