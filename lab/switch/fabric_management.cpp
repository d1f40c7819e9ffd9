#include "lab/switch/fabric_management.h"

#include <atomic>

#include "base/fabric_limits.h"
#include "base/panel_port.h"
#include "lab/switch/library.h"
#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "lab/switch/queues.h"
#include "lcm/mng/start_work.h"
#include "pro/message_types.h"
#include "pro/mng/notify.h"
#include "standin/host.h"
#include "standin/kernel/kernel.h"
#include "vstk/common/config/changes.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/config/records.h"
#include "vstk/leaf/lcm/mng/messages.h"
#include "vstk/parent/link/mng/commands.h"
#include "vstk/parent/link/mng/message_types.h"
#include "vstk/parent/link/mng/port_config.h"
#include "vstk/parent/link/mng/trunk_config.h"
#include "vstk/parent/link/ping.h"
#include "vstk/parent/link/port/init.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kDefaultHashType = 6;
constexpr uint32_t kBackupReady = 0;
// How long the host takes to back the master's data up to a parent. A board's host backs up a whole configuration and
// the state of every service, which takes it about a minute.
constexpr uint32_t kBackupSeconds = 60;

// Whether the host is backing the master's data up to this parent, for the management process to answer a question.
std::atomic<bool> g_backing_up = false;
// Whether the library has told the management process that this parent became the master since the host last looked
// at its role. A hand-over to it and straight back takes less than the second between two looks.
std::atomic<bool> g_became_master = false;

void PostFabricMessage(uint32_t type, const std::string& body = {}) {
  PostToLinkManager(swarm::VSTK_QUEUE_LCM_MSG, type, body);
}

// Every parent is told of every change; the one that has the port acts on it.
void AddFabricPort(uint32_t fabric_port, uint32_t slot, uint32_t member, uint32_t port) {
  const uint32_t panel_port = swarm::PanelPort(port).WithSlot(member);
  PostFabricMessage(swarm::kPrlcmMsgTrunkConfig,
                    BytesOf(swarm::VSTK_PRLCM_TRUNK_CFG_MSG_S{fabric_port, swarm::vstk::kTrunkCreate, slot,
                                                              kDefaultHashType, swarm::vstk::kDefaultDetectTimeOut}));
  PostFabricMessage(swarm::kPrlcmMsgPortConfig, BytesOf(swarm::VSTK_PRLCM_PORT_CFG_MSG_S{
                                                    swarm::vstk::kJoinFabricPort, fabric_port, panel_port, member}));
  PostFabricMessage(swarm::kPrlcmMsgEnablePort, BytesOf(swarm::VSTK_PRLCM_ENABLE_PORT_MSG_S{panel_port, 1}));
}

// The fabric port's member ports stay; the leaf on them is known by another slot from now on.
void BindFabricPort(uint32_t fabric_port, uint32_t slot) {
  PostFabricMessage(swarm::kPrlcmMsgTrunkConfig,
                    BytesOf(swarm::VSTK_PRLCM_TRUNK_CFG_MSG_S{fabric_port, swarm::vstk::kTrunkCreate, slot,
                                                              kDefaultHashType, swarm::vstk::kDefaultDetectTimeOut}));
}

void RemoveFabricPort(uint32_t fabric_port, uint32_t member, uint32_t port) {
  const uint32_t panel_port = swarm::PanelPort(port).WithSlot(member);
  PostFabricMessage(swarm::kPrlcmMsgPortConfig, BytesOf(swarm::VSTK_PRLCM_PORT_CFG_MSG_S{
                                                    swarm::vstk::kLeaveFabricPorts, fabric_port, panel_port, member}));
}

void Ping(uint32_t slot) {
  PostFabricMessage(swarm::kPrlcmMsgPing,
                    BytesOf(swarm::VSTK_PRLCM_PING_REQ_S{.Context = {sizeof(swarm::pub::RequestContext)},
                                                         .DestId = slot,
                                                         .PingKind = swarm::vstk::kStackPing,
                                                         .Count = 1}));
}

void NotePingReport(const swarm::VSTK_PRLCM_PING_REPORT_S& report) {
  if (report.NoAnswer != 0) return NoteInLogbook("ping: no answer");
  std::string path = "ping: answered by way of";
  for (const uint32_t hop : swarm::FirstOf(report.Path, report.HopCount + 1)) path += " " + std::to_string(hop);
  NoteInLogbook(path);
}

void SwitchSingleHomedAlarm(uint32_t enable) {
  PostFabricMessage(swarm::kPrlcmMsgSingleHomedEnable, BytesOf(swarm::be32(enable)) + std::string(12, '\0'));
}

}  // namespace

void AwaitFabricPorts() {
  while (IsParentCapable() && swarm::vstk::IsParentSlot(Observe().id) &&
         LIBRARY(VSTK_PRLCM_GetPortInitState)() != swarm::parent::kPortsStarted) {
    standin::Sleep(100ms);
  }
}

void WatchBackups() {
  if (!IsParentCapable()) return;
  standin::Spawn([] {
    uint32_t known = 1;
    bool standby = false;
    uint32_t seconds_left = 0;
    for (;; standin::Sleep(1s)) {
      // A standby that has been the master in between, however briefly, is the standby anew.
      if (g_became_master.exchange(false)) standby = false;
      const Status status = Observe();
      // The host backs the master's data up whenever the stack has grown, and to a parent once it is the standby. A
      // backup that starts while another runs takes the whole time again.
      const bool grown = status.members > std::exchange(known, status.members);
      const bool chosen = !std::exchange(standby, status.role == Role::kStandby) && standby;
      if (grown || chosen) {
        seconds_left = kBackupSeconds;
        g_backing_up = true;
        continue;
      }
      if (seconds_left == 0 || --seconds_left > 0) continue;
      g_backing_up = false;
      // At a standby the host says that the backup has reached it, and the library asks whether it is complete.
      const auto handler = standin::Host().BackupReadyHandler;
      if (standby && handler != nullptr) {
        handler(kBackupReady);
      } else {
        PostToProtocol(swarm::pro::kMngBatchBackupOver);
      }
    }
  });
}

void AnnounceToLeaf(uint32_t process, uint32_t component) {
  PostFabricMessage(swarm::kLeafMngRun, BytesOf(swarm::lcm::RunMessage{.Pid = process, .Cid = component}));
  PostFabricMessage(swarm::kLeafMngFesStartWork);
  PostFabricMessage(swarm::kLeafMngFeStart);
}

void HandleFabricMessage(uint32_t type, const std::string& message) {
  const std::string body = message.substr(sizeof(swarm::STK_TLV_HEAD_S));
  if (type == swarm::parent::kReportPing) NotePingReport(RecordFrom<swarm::VSTK_PRLCM_PING_REPORT_S>(body));
  // No uplink has a configuration of its own and no port is split, so both questions go back as they came.
  if (type == swarm::parent::kRequestLeafConfig) PostToProtocol(swarm::pro::kMngLeafPortCfg, body);
  if (type == swarm::parent::kRequestSplitCheck) PostToProtocol(swarm::pro::kMngSplitResult, body);
  if (type == swarm::pro::kNoticeChangedToMaster) g_became_master = true;
  // Asked while the host backs up, it has nothing to report yet: the host's word at the end brings the question again.
  if (type == swarm::pro::kNoticeQueryBatchBackup && !g_backing_up) PostToProtocol(swarm::pro::kMngBatchBackupOver);
}

void ObeyFabricCommand(const std::vector<std::string>& words) {
  const auto number = [&](std::size_t i) { return static_cast<uint32_t>(std::stoul(words.at(i))); };
  if (words[0] == "ping") Ping(number(1));
  if (words[0] == "single-homed-alarm") SwitchSingleHomedAlarm(number(1));
  if (words[0] == "add-fabric-port") AddFabricPort(number(1), number(2), number(3), number(4));
  if (words[0] == "bind-fabric-port") BindFabricPort(number(1), number(2));
  if (words[0] == "remove-fabric-port") RemoveFabricPort(number(1), number(3), number(4));
}

}  // namespace lab
