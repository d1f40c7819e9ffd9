#include "upg/mng/notify.h"

#include <optional>

#include "base/log.h"
#include "pub/mng/channel.h"
#include "upg/product.h"
#include "upg/state.h"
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

struct ResetAsk {
  u32 Type;  // upg::ResetType
  u32 StackId;
  u32 Reason;
};

// The last reset ask, when the management process did not take it. Only one can be owed: each type of reset is
// awaited in a step of its own, and a later ask belongs to a later step. It lives as long as this process, which the
// reset ends.
std::optional<ResetAsk> owed_reset;

// Whether the upgrade still waits for a reset of that type: the old standby for its own in the standby's half, the
// old master for the standby group's while that group upgrades and for its own in the master group's half. The
// standby group upgrades until it reports itself over, upon which the old master closes its own group: its leaves,
// back on the new package or passed over, are not reset again. An upgrade that ended, failed or rolled back waits for
// none.
bool AwaitsReset(u32 reset_type) {
  switch (reset_type) {
    case upg::kResetOldStandby:
      return upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY);
    case upg::kResetStandbyGroup:
      return upg::IsOldMasterIn(STK_UPG_STATE_STANDBY_GROUP) && g_stUpgradeInfo.MstGrpDownPort == upg::kPortOperNone;
    case upg::kResetOldMaster:
      return upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP);
    default:
      return false;
  }
}

STK_ERRCODE SendReset(const ResetAsk& ask) {
  using Notice = STK_UPG_RESET_NOTICE_S;
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Send reset device msg to mng, the ResetType is %d, StackID is %d, ResetReason is %#x.\r\n",
             ask.Type, ask.StackId, ask.Reason);
  const STK_ERRCODE rc =
      SendLogged(Notice{{upg::kNoticeResetDevice, kFullLength<Notice>}, ask.Type, ask.StackId, ask.Reason, {}},
                 "[UPG]        : Failed to send msg to mng reset.\r\n");
  owed_reset = rc == kOk ? std::nullopt : std::optional(ask);
  return rc;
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
  return OnlyLogged(SendReset({reset_type, stack_id, reason}));
}

void upg::AskOwedReset() {
  if (!owed_reset) return;
  if (!AwaitsReset(owed_reset->Type)) {
    owed_reset.reset();
    return;
  }
  // Before its run message the send cannot reach it: the ask waits, without a failed send a second.
  if (!pub::IsMngRunning()) return;
  SendReset(*owed_reset);
}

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
