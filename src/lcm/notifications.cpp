/*
 * Carries news from the link manager to the protocol thread and to the management process, and
 * decides what becomes of received hellos. Messages for the protocol thread are built by
 * NewProtocolMessage and posted to its queue by PostToProtocol. The hello gate uses the same
 * route: hellos heard while an upgrade keeps the member apart are counted, and past a limit the
 * protocol thread is told that the upgrade failed.
 */
#include "lcm/notifications.h"

#include <algorithm>

#include "base/log.h"
#include "base/stack_limits.h"
#include "cfg/conflict.h"
#include "lcm/local_info.h"
#include "lcm/topology/protocol_records.h"
#include "pro/election/lost_merge.h"
#include "pro/message_types.h"
#include "pro/thread.h"
#include "pub/board/attributes.h"
#include "pub/board/flags.h"
#include "pub/mng/reply.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "upg/state.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

struct KpiReport {
  lcm::HelloCounts Port[kStackPortCount];
};

template <typename Message>
Owned<Message> NewProtocolMessage(pro::ThreadMessageType type) {
  return NewPacket<Message>(kModuleLcm, kProSourceLinkManager, type);
}

template <typename Message>
STK_ERRCODE PostToProtocol(const Message& message) {
  return pub::PostPadded(STK_PRO_GetLocalThreadQueueID(), message, pub::kWakePro);
}

bool TakesHellos() {
  if (STK_IsBoardMaster() == 0 || STK_GetCfgConflictFlag() != 0 || STK_GetCompeteFailFlag() != 0) return false;
  if (STK_GetBlockHelloProcFlag() != 0) {
    log::Debug("[INFO]       : The hello proc block, LCM need not handle the hello \r\n\r\n");
    return false;
  }
  return true;
}

// The count is the upgrade's, which the protocol's thread keeps: this thread reads it and posts each hello to it.
void CountHeardWhileApart() {
  const u8 heard = g_stUpgradeInfo.RecvProPakct;
  // The count was read before the present hello is posted, so it does not include it. A count
  // equal to the limit is still tolerated. While it stays above, each further hello sends the
  // failure message again, and the hello is recorded all the same.
  if (heard > upg::kMaxPacketsWhileIsolated) {
    log::Debug("[INFO]       : --i am  upgrading and recv hello, need to clear config\n\r\n");
    STK_LCM_NotifyProUpgFailed();
  }
  log::Debug("[INFO]       : --i am  upgrading and recv hello, times = [%d]\n\r\n", heard);
  lcm::ProtocolRecords records;
  records.HeardWhileApart();
}

}  // namespace

STK_ERRCODE STK_LCM_NotifyProDelAlone(const lcm::AloneList* alone) {
  if (alone == nullptr) {
    log::Debug("[ERR][LCM]   : Notify Pro del alone, (input-para=null)\r\n\r\n");
    return kLcmNullArgument;
  }
  const u32 count = alone->AloneNum;
  if (count == 0) {
    log::Debug("[INFO][LCM]  : There is no alone unit to be deleted.\r\n");
    return kOk;
  }
  log::Debug("[INFO][LCM]  : To delete alone unit. (AloneNum=%u)\r\n", count);
  // The cap keeps the log loop within kMaxMembers entries whatever AloneNum says. The message
  // takes the list whole, with AloneNum as it came.
  for (u32 index = 0; index < std::min(count, kMaxMembers); ++index) {
    log::Debug("[INFO][LCM]  : Alone unit. Index: %u, SlotID: %u.\r\n\r\n", index, alone->StackId[index]);
  }

  const auto message = NewProtocolMessage<STK_LCM_DEL_ALONE_MSG_S>(pro::kThreadDeleteAlone);
  if (!message) return kLcmNoMemory;
  message->Alone = *alone;
  // A failed post is only logged: the vstack links are still updated, from the copy in the
  // message, and the result is kOk.
  if (const STK_ERRCODE rc = PostToProtocol(*message); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "LCM notifies PRO delete alone failed.");
    log::Debug("[ERR][LCM]   : Notify Pro del alone, send msg fail. (errcode=%d)\n\r\n", rc);
  } else {
    log::Debug("[INFO][LCM]  : Notify Pro del alone, alone num = %u\r\n", count);
  }
  VSTK_LCM_UpdateLinkForNbrLost(&message->Alone);
  return kOk;
}

STK_ERRCODE STK_LCM_NotifyProUpgFailed() {
  const auto message = NewProtocolMessage<lcm::UpgradeFailedMessage>(pro::kThreadUpgradeFailed);
  if (!message) return kLcmNoMemory;
  if (const STK_ERRCODE rc = PostToProtocol(*message); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "LCM notifies PRO upgrade state failed.");
    log::Debug("[ERR][LCM]   : Notify Pro upgrade state, send msg fail. (errcode=%d)\n\r\n", rc);
  } else {
    log::Debug("[INFO][LCM]  : Notify Pro upgrade state.\r\n");
  }
  return kOk;
}

// Unlike the upgrade-failed notice, this one returns the result of the post, so the caller can see
// that the message did not get through.
STK_ERRCODE lcm::NotifyOldMasterRolledBack() {
  const auto message = NewProtocolMessage<lcm::OldMasterRolledBackMessage>(pro::kThreadOldMasterRolledBack);
  if (!message) return kLcmNoMemory;
  return PostToProtocol(*message);
}

STK_ERRCODE STK_LCM_NotifyMngKpiCnt() {
  const STK_LCM_LOCAL_INFO_S* local = STK_LCM_GetLCMLocalInfo();
  if (local == nullptr) return kNullArgument;
  const pub::Report<KpiReport> report(kModuleLcm, pub::kMngKpi);
  if (!report) return kLcmCallFailed;

  // Stack ports are numbered from 1 and the array from 0, so port 1 fills Port[0]. The counters
  // are not reset here.
  for (auto [number, record] : lcm::StackPorts(*local))
    report->Port[number - 1] = {record.HelloSndCnt, record.HelloRecvCnt};
  return report.Send() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_LCM_NotifyMngErrorDown(u32 error_down) {
  const pub::Report<be32> report(kModuleLcm, pub::kMngErrorDown);
  if (!report) return kLcmCallFailed;
  *report = error_down;
  return report.Send() == kOk ? kOk : kFailed;
}

u32 STK_GetBoardRoleAndUpgradeFlag() {
  if (!TakesHellos()) return 0;
  // The zero above drops a hello that this board does not take at all, and leaves it uncounted.
  // The zero below drops one that arrived although the member is kept from every port, and counts
  // it. Any other answer from KeepsApart lets the hello through uncounted.
  if (upg::KeepsApart() != upg::Apart::kFromEveryPort) return kFailed;
  CountHeardWhileApart();
  return 0;
}

STK_ERRCODE lcm::CountHelloWhileHeld() {
  if (TakesHellos()) CountHeardWhileApart();
  return kOk;
}

}  // namespace swarm
