#include "lab/switch/upgrade_management.h"

#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "lab/switch/queues.h"
#include "platform/host.h"
#include "pro/message_types.h"
#include "standin/boot_env.h"
#include "standin/kernel/kernel.h"
#include "upg/commands.h"
#include "upg/notify.h"
#include "upg/persistence.h"
#include "upg/queries.h"
#include "upg/state_machine.h"

namespace lab {
namespace {

using namespace std::chrono_literals;
namespace pro = swarm::pro;
namespace upg = swarm::upg;

constexpr standin::Time kShutdownTime = 1s;
constexpr standin::Time kRestoreTime = 5s;
constexpr standin::Time kPollPeriod = 2s;

void AskForStatus() {
  upg::StatusQuery query = {};
  query.Context.Length = sizeof(query.Context);
  PostToProtocol(pro::kMngQueryUpgradeStatus, BytesOf(query));
}

void Reset(const swarm::STK_UPG_RESET_NOTICE_S& order) {
  if (order.ResetType == upg::kResetStandbyGroup) return;
  standin::Sleep(kShutdownTime);
  const platform::RebootTime time = {};
  KERN_RebootOS(order.ResetReason, &time);
}

void ReportConfiguration(uint32_t stage, uint32_t member, bool restored) {
  PostToProtocol(pro::kMngUpgradeCfgRestore, BytesOf(swarm::STK_UPG_CFG_RESTORE_MSG_S{stage, member, restored, {}}));
}

// An old master gets its configuration from the stack that it joins.
void RestoreOwnConfiguration(uint32_t stage) {
  while (stage == upg::kStageMasterGroup && Observe().role == Role::kMaster) standin::Sleep(kPollPeriod);
  ReportConfiguration(stage, Observe().id, false);
  standin::Sleep(kRestoreTime);
  ReportConfiguration(stage, Observe().id, true);
  PostToProtocol(pro::kMngUpgradeOnlineState);
}

void CheckGroup(const swarm::STK_UPG_GROUP_CHECK_NOTICE_S& check) {
  if (check.StackID != Observe().id || check.Stage == upg::kStageStandbyGroup) return;
  standin::Spawn([stage = check.Stage.Get()] { RestoreOwnConfiguration(stage); });
}

}  // namespace

void UpgradeManagement::Start() {
  if (Observe().role != Role::kLeaf) Poll();
}

void UpgradeManagement::Handle(uint32_t type, const std::string& message) {
  if (Observe().role == Role::kLeaf) return;  // its messages are numbered differently
  switch (type) {
    case upg::kNoticeResetDevice:
      return Reset(RecordFrom<swarm::STK_UPG_RESET_NOTICE_S>(message));
    case upg::kNoticeGroupCheck:
      return CheckGroup(RecordFrom<swarm::STK_UPG_GROUP_CHECK_NOTICE_S>(message));
    case upg::kNoticeStatusAnswer:
      return NoteResult(RecordFrom<upg::StatusAnswer>(message.substr(sizeof(swarm::STK_TLV_HEAD_S))).UpgradeRslt);
    default:
      return;
  }
}

void UpgradeManagement::Obey(const std::vector<std::string>& words) {
  if (words[0] == "rollback-time") PostToProtocol(pro::kMngRollbackTime, BytesOf(swarm::be32(std::stoul(words.at(1)))));
  if (words[0] == "next-package") standin::SetEnv(upg::kKeyNextBootFile, words.at(1));
  if (words[0] == "start-upgrade") {
    PostToProtocol(pro::kMngUpgradeStart);
    Poll();
  }
}

void UpgradeManagement::Poll() {
  if (polling_.exchange(true)) return;
  standin::Spawn([this] {
    for (standin::Sleep(kPollPeriod); polling_; standin::Sleep(kPollPeriod)) AskForStatus();
  });
}

void UpgradeManagement::NoteResult(uint32_t result) {
  if (std::exchange(noted_result_, result) != result) NoteInLogbook("upgrade result " + std::to_string(result) + ".");
  if (result != upg::kResultRunning) polling_ = false;
}

}  // namespace lab
