#include "lab/switch/upgrade_management.h"

#include <algorithm>

#include "lab/switch/library.h"
#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "lab/switch/queues.h"
#include "platform/host.h"
#include "pro/message_types.h"
#include "pub/mng/channel.h"
#include "standin/boot_env.h"
#include "standin/kernel/kernel.h"
#include "upg/mng/commands.h"
#include "upg/mng/notify.h"
#include "upg/mng/queries.h"
#include "upg/state_machine.h"
#include "upg/stored/persistence.h"
#include "vstk/leaf/pro/messages.h"

namespace lab {
namespace {

using namespace std::chrono_literals;
namespace pro = swarm::pro;
namespace upg = swarm::upg;

constexpr standin::Time kShutdownTime = 1s;
constexpr standin::Time kRestoreTime = 5s;
constexpr standin::Time kPollPeriod = 2s;
constexpr standin::Time kRunCheckPeriod = 50ms;

// Commands that the management processes of a fabric give each other.
constexpr std::string_view kRebootOrder = "upgrade-reboot";
constexpr std::string_view kLeafBackNotice = "upgrade-leaf-back";
constexpr std::string_view kLeafGoneNotice = "upgrade-leaf-gone";  // from the lab, as a leaf's process ends
constexpr std::string_view kOnlineOrder = "upgrade-online";
constexpr std::string_view kRestoreOrder = "upgrade-restore";

void AskForStatus() {
  upg::StatusQuery query = {};
  query.Context.Length = sizeof(query.Context);
  PostToProtocol(pro::kMngQueryUpgradeStatus, BytesOf(query));
}

void Reboot(uint32_t reason) {
  standin::Sleep(kShutdownTime);
  const platform::RebootTime time = {};
  KERN_RebootOS(reason, &time);
}

void ReportConfiguration(uint32_t stage, uint32_t member, bool restored) {
  PostToProtocol(pro::kMngUpgradeCfgRestore, BytesOf(swarm::STK_UPG_CFG_RESTORE_MSG_S{stage, member, restored, {}}));
}

// First that the restore has begun, which opens the first ports, then that it is done.
void RestoreConfiguration(uint32_t stage, uint32_t member) {
  ReportConfiguration(stage, member, false);
  standin::Sleep(kRestoreTime);
  ReportConfiguration(stage, member, true);
}

// An old master gets its configuration from the stack that it joins.
void RestoreOwnConfiguration(uint32_t stage) {
  while (stage == upg::kStageMasterGroup && Observe().role == Role::kMaster) standin::Sleep(kPollPeriod);
  RestoreConfiguration(stage, Observe().id);
  PostToProtocol(pro::kMngUpgradeOnlineState);
}

// The old master is back when it has joined this member's stack.
bool HasJoined(uint32_t member) {
  const Status status = Observe();
  return status.members > 1 && std::ranges::count(status.neighbours, swarm::be32(member)) != 0;
}

uint32_t NumberOf(const std::string& word) { return static_cast<uint32_t>(std::stoul(word)); }

std::string Command(std::string_view verb, uint32_t number) { return std::string(verb) + " " + std::to_string(number); }

}  // namespace

void UpgradeManagement::Start() {
  const Status status = Observe();
  if (status.role != Role::kLeaf) return Poll();
  ask_(0, Command(kLeafBackNotice, status.id));
}

void UpgradeManagement::Handle(uint32_t type, const std::string& message) {
  if (Observe().role == Role::kLeaf) return;  // its messages are numbered differently
  switch (type) {
    case upg::kNoticeResetDevice: {
      const auto order = RecordFrom<swarm::STK_UPG_RESET_NOTICE_S>(message);
      return Reset(order.ResetType, order.StackID, order.ResetReason);
    }
    case upg::kNoticeGroupCheck: {
      const auto check = RecordFrom<swarm::STK_UPG_GROUP_CHECK_NOTICE_S>(message);
      return CheckGroup(check.Stage, check.StackID);
    }
    case upg::kNoticeStatusAnswer:
      return NoteResult(RecordFrom<upg::StatusAnswer>(message.substr(sizeof(swarm::STK_TLV_HEAD_S))).UpgradeRslt);
    default:
      return;
  }
}

void UpgradeManagement::Obey(const std::vector<std::string>& words) {
  const std::string& verb = words[0];
  const auto number = [&](std::size_t i) { return NumberOf(words.at(i)); };
  if (verb == "rollback-time") PostToProtocol(pro::kMngRollbackTime, BytesOf(swarm::be32(number(1))));
  if (verb == "next-package") standin::SetEnv(upg::kKeyNextBootFile, words.at(1));
  if (verb == "start-upgrade") StartUpgrade();
  if (verb == "upgrade-group" && words.size() > 2) {  // the group, its parent and its leaves
    std::vector<uint32_t>& members = groups_[number(1)];
    members.clear();
    std::transform(words.begin() + 2, words.end(), std::back_inserter(members), NumberOf);
  }
  if (verb == kRebootOrder) Reboot(number(1));
  if (verb == kLeafBackNotice) LeafIsBack(number(1));
  if (verb == kLeafGoneNotice) leaves_.Gone(number(1));
  if (verb == kOnlineOrder) {
    PostToLeafProtocol(swarm::kLeafProUpgradeOnline,
                       BytesOf(swarm::leaf::UpgradeOnlineCommand{swarm::leaf::kLeafOnline}));
  }
  if (verb == kRestoreOrder) standin::Spawn([stage = number(1)] { RestoreOwnConfiguration(stage); });
}

// The management process is what starts an upgrade, so the start comes only once the library has taken its run
// message: a start asked for in the first moments after a boot waits for it. The master learns the groups first, so
// that its standby has them when the upgrade starts.
void UpgradeManagement::StartUpgrade() {
  while (LIBRARY(STK_ADP_GetMngRunstate)() != swarm::pub::kMngRunning) standin::Sleep(kRunCheckPeriod);
  if (Observe().role == Role::kMaster) {
    for (const auto& [group, members] : groups_) {
      for (const uint32_t member : members) {
        PostToProtocol(pro::kMngUpgradeGroup, BytesOf(swarm::STK_UPG_GROUP_MSG_S{{group, member}, {}}));
      }
    }
  }
  PostToProtocol(pro::kMngUpgradeStart);
  Poll();
}

// The standby group's leaves go without their parent, which went first; an old master takes its leaves along.
void UpgradeManagement::Reset(uint32_t type, uint32_t stack_id, uint32_t reason) {
  if (type == upg::kResetStandbyGroup) return RebootLeavesOf(stack_id, reason);
  if (type == upg::kResetOldMaster) RebootLeavesOf(stack_id, reason);
  Reboot(reason);
}

void UpgradeManagement::RebootLeavesOf(uint32_t parent, uint32_t reason) {
  for (const uint32_t leaf : LeavesOf(parent)) ask_(leaf, Command(kRebootOrder, reason));
}

// The stage's members are reported restored as each comes back, or at once when it is back already: the member itself
// for the halves of a plain stack, the leaves of the standby's group, or the old master and its leaves.
void UpgradeManagement::CheckGroup(uint32_t stage, uint32_t stack_id) {
  const uint32_t own_id = Observe().id;
  if (stage == upg::kStageStandbyGroup) {
    if (stack_id != own_id) return;
    for (const uint32_t leaf : leaves_.Await(stage, LeavesOf(own_id))) ReportLeaf(stage, leaf);
    return;
  }
  if (stack_id == own_id) {
    standin::Spawn([stage] { RestoreOwnConfiguration(stage); });
    return;
  }
  if (stage != upg::kStageMasterGroup || !HeadsGroup(stack_id)) return;
  for (const uint32_t leaf : leaves_.Await(stage, LeavesOf(stack_id))) ReportLeaf(stage, leaf);
  // The old master gets its configuration each time that it joins while the upgrade runs: one that leaves during the
  // restore, or after it, has not reported itself ready and is restored again once it is back.
  standin::Spawn([this, stage, stack_id] {
    while (!HasJoined(stack_id)) standin::Sleep(kPollPeriod);
    for (;;) {
      ask_(stack_id, Command(kRestoreOrder, stage));
      RestoreConfiguration(stage, stack_id);
      while (polling_ && HasJoined(stack_id)) standin::Sleep(kPollPeriod);
      while (polling_ && !HasJoined(stack_id)) standin::Sleep(kPollPeriod);
      if (!polling_) return;
    }
  });
}

// A leaf that is back in service is told that it is online once its configuration is restored, each time that it is
// back: one of the old master's group that was off during the standby's half comes back before its old master
// reboots, and reboots again with it, the order to report itself online lost on the way.
void UpgradeManagement::LeafIsBack(uint32_t slot) {
  if (const std::optional<uint32_t> stage = leaves_.Back(slot)) ReportLeaf(*stage, slot);
}

void UpgradeManagement::ReportLeaf(uint32_t stage, uint32_t slot) {
  standin::Spawn([this, stage, slot] {
    RestoreConfiguration(stage, slot);
    ask_(slot, std::string(kOnlineOrder));
  });
}

void UpgradeManagement::Poll() {
  if (polling_.exchange(true)) return;
  standin::Spawn([this] {
    for (standin::Sleep(kPollPeriod); polling_; standin::Sleep(kPollPeriod)) AskForStatus();
  });
}

void UpgradeManagement::NoteResult(uint32_t result) {
  if (std::exchange(noted_result_, result) != result) NoteInLogbook("upgrade result " + std::to_string(result) + ".");
  if (result == upg::kResultRunning) return;
  polling_ = false;
  ended_();
}

bool UpgradeManagement::HeadsGroup(uint32_t parent) const {
  return std::ranges::any_of(groups_, [parent](const auto& group) { return group.second.front() == parent; });
}

std::vector<uint32_t> UpgradeManagement::LeavesOf(uint32_t parent) const {
  for (const auto& [group, members] : groups_) {
    if (members.front() == parent) return {members.begin() + 1, members.end()};
  }
  return {};
}

}  // namespace lab
