#include "lab/switch/management.h"

#include "base/panel_port.h"
#include "base/text.h"
#include "cfg/image.h"
#include "cfg/nvram/nvram_store.h"
#include "lab/switch/fabric_management.h"
#include "lab/switch/library.h"
#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "lab/switch/queues.h"
#include "lcm/mng/port_commands.h"
#include "lcm/mng/start_work.h"
#include "pro/config/exchange.h"
#include "pro/message_types.h"
#include "pro/mng/notify.h"
#include "pro/mng/requests.h"
#include "pub/board/limits.h"
#include "pub/mng/port_config_message.h"
#include "pub/mng/reply.h"
#include "pub/stack/link_packet_types.h"
#include "standin/boot_env.h"
#include "standin/kernel/kernel.h"
#include "standin/models.h"

namespace lab {
namespace {

using namespace std::chrono_literals;
using swarm::be32;

constexpr uint32_t kProcessId = 0x00A20001;
constexpr uint32_t kComponentId = 0x0001;

// What follows the type and length words of a message from the library.
std::string BodyOf(const std::string& message) {
  return message.substr(std::min(message.size(), sizeof(swarm::STK_TLV_HEAD_S)));
}

void ChangePort(swarm::lcm::PortMode mode, uint32_t stack_port, uint32_t port) {
  const uint32_t member = Observe().id;
  swarm::STACKMNG_PORT_CFG_CHG_S change = {mode, stack_port, swarm::PanelPort(port).WithSlot(member) + 0U};
  swarm::CopyText(change.Ifname, standin::InterfaceName(member, standin::NameOf(port)));
  PostToLinkManager(swarm::STK_QUEUE_LCM_PACKET, swarm::kLcmMngPortOnLine,
                    BytesOf(swarm::lcm::OnLineMessage{change.PanelPort, 1}) + std::string(8, '\0'));
  PostToLinkManager(swarm::STK_QUEUE_LCM_PACKET, swarm::kLcmMngPortCfgChg, BytesOf(change));
}

}  // namespace

void Management::Start() {
  standin::Spawn([this] {
    while (Observe().state != State::kRunning) standin::Sleep(500ms);
    AwaitFabricPorts();
    Announce();
    upgrade_.Start();
    WatchBackups();
    worker_.Serve();
  });
}

void Management::Receive(std::string message) {
  worker_.Post([this, message = std::move(message)] { Handle(message); });
}

void Management::Command(std::vector<std::string> words) {
  worker_.Post([this, words = std::move(words)] { Obey(words); });
}

void Management::Announce() {
  NoteInLogbook("management process runs");
  if (Observe().role == Role::kLeaf) return AnnounceToLeaf(kProcessId, kComponentId);
  PostToLinkManager(swarm::STK_QUEUE_LCM_PACKET, swarm::kLcmMngRun,
                    BytesOf(swarm::lcm::RunMessage{.Pid = kProcessId, .Cid = kComponentId}) + BytesOf(be32(0)));
  PostToLinkManager(swarm::STK_QUEUE_LCM_PACKET, swarm::kLcmMngFesStartWork);
  PostToLinkManager(swarm::STK_QUEUE_LCM_PACKET, swarm::kLcmMngFeStartWork,
                    BytesOf(swarm::lcm::EngineStartMessage{Observe().id}) + std::string(12, '\0'));
}

void Management::Handle(const std::string& message) {
  const uint32_t type = RecordFrom<swarm::STK_TLV_HEAD_S>(message).Type;
  NoteInLogbook("management message " + std::to_string(type));
  HandleFabricMessage(type, message);
  switch (type) {
    case swarm::pro::kNoticeCfgRequest:
      return AnswerConfigurationRequest(message);
    case swarm::pub::kMngSaveConfig:
      library_asked_to_save_ = true;
      return save_(Observe().id);
    default:
      return upgrade_.Handle(type, message);
  }
}

void Management::Obey(const std::vector<std::string>& words) {
  const auto number = [&](std::size_t i) { return static_cast<uint32_t>(std::stoul(words.at(i))); };
  ObeyFabricCommand(words);
  if (words[0] == "add-port") ChangePort(swarm::lcm::kModeHg, number(1), number(2));
  if (words[0] == "remove-port") ChangePort(swarm::lcm::kModeXe, number(1), number(2));
  if (words[0] == "shut-port") shut_ports_.emplace(number(1), number(2));
  if (words[0] == "renumber") Renumber(number(1));
  if (words[0] == "save") save_(Observe().id);
  if (words[0] == "saved") Saved();
  upgrade_.Obey(words);
  detection_.Obey(words);
}

// The member takes the ID at its next start. Its saved text names it by its old ID until it is next saved, so that
// ID is kept as the library keeps it when the master renumbers a member: the one before the first change.
void Management::Renumber(uint32_t id) {
  NoteInLogbook("member ID " + std::to_string(id) + " from the next start");
  uint8_t old_id = swarm::cfg::kNoOldStackId;
  LIBRARY(STK_CFG_GetOldStackID)(&old_id);
  if (LIBRARY(STK_JudgeStackIdLegal)(old_id) != 0) LIBRARY(STK_CFG_SetOldStackID)(Observe().id);
  swarm::STK_NVRAM_ACCESS_S request{.Row = swarm::cfg::kRowStackId};
  const be32 stored(id);
  LIBRARY(STK_WriteConfig)(&request, sizeof stored, &stored);
  standin::SetEnv("stackid", std::to_string(id));
}

// The text is written: the library hears of the save, as from the host's save command, and gets its result if it
// asked for the save.
void Management::Saved() {
  NoteInLogbook("configuration saved");
  LIBRARY(STK_CFG_SetStackVersion)();
  if (std::exchange(library_asked_to_save_, false)) {
    PostToProtocol(swarm::pro::kMngSaveCfgResult, BytesOf(be32(swarm::pro::kSaveDone)));
  }
}

// The stack's configuration has each member's ports as the member itself has them, but for those that were shut.
void Management::AnswerConfigurationRequest(const std::string& request) const {
  auto answer = RecordFrom<swarm::STK_PRO_MNG_CFG_MSG_S>(request);
  for (auto& stack_port : answer.LogicPort) {
    for (auto& port : swarm::FirstOf(stack_port.Port, stack_port.TotalNum)) {
      port.Shutdown = shut_ports_.count({answer.StackId, swarm::PanelPort(port.PanelPort).OnBoard()});
      answer.PhyPortShutdown[answer.PhyPortNum] = port.Shutdown;
      answer.PhyPort[answer.PhyPortNum++] = port.PanelPort;
    }
  }
  PostToProtocol(swarm::pro::kMngCfgAnswer, BodyOf(BytesOf(answer)));
}

}  // namespace lab
