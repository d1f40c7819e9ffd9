/*
 * Announces a working forwarding engine to the protocol once the switch is the master, then
 * answers each notice of module owners with the number of modules that have one. Receive only
 * queues a notice on worker_, so modules_ is touched by the worker's tasks alone and has no lock.
 */
#include "lab/switch/forwarding_engine.h"

#include "base/packet.h"
#include "base/ranges.h"
#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "lab/switch/queues.h"
#include "pro/message_types.h"
#include "standin/kernel/kernel.h"
#include "vstk/common/modid/feisw_messages.h"
#include "vstk/common/modid/feisw_notice.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kProcessId = 0x00A30001;
constexpr uint32_t kComponentId = 0x0002;
constexpr uint32_t kWorking = 0;
constexpr std::size_t kBodySize = 32;

// The messages' layouts begin at the type word, which the queue's own head repeats.
template <typename Layout>
void Post(const Layout& message) {
  std::string body = BytesOf(message).substr(sizeof(swarm::STK_TLV_HEAD_S));
  // Shorter bodies are filled up with zero bytes and longer ones cut, so that each post carries
  // exactly 32.
  body.resize(kBodySize);
  PostToProtocol(message.Type, body);
}

}  // namespace

void ForwardingEngine::Start() {
  standin::Spawn([this] {
    while (Observe().state != State::kRunning) standin::Sleep(500ms);
    // Such a switch announces nothing and never serves. The others wait below for as long as they
    // are not the master.
    if (!IsParentCapable()) return;
    while (Observe().role != Role::kMaster) standin::Sleep(1s);
    Post(swarm::vstk::FeiswStartWork{
        .Type = swarm::pro::kMngFeiswStartWork, .RunState = kWorking, .Pid = kProcessId, .Cid = kComponentId});
    worker_.Serve();
  });
}

void ForwardingEngine::Receive(std::string message) {
  worker_.Post([this, message = std::move(message)] { Acknowledge(message); });
}

void ForwardingEngine::Acknowledge(const std::string& message) {
  const auto notice = RecordFrom<swarm::vstk::FeiswModInfo>(message);
  if (notice.Type != swarm::vstk::kFeiswModInfoType) return;
  for (const swarm::vstk::FeiswModEntry& entry : swarm::FirstOf(notice.Entry, notice.Count)) {
    // An addition that names no owning slot changes nothing; it does not erase an earlier owner.
    if (entry.Change != swarm::vstk::kModAdded) {
      modules_.erase(entry.ModId);
    } else if (entry.Slot != swarm::vstk::kModFree) {
      modules_.insert(entry.ModId);
      NoteInLogbook("forwarding engine: module " + std::to_string(entry.ModId) + " belongs to slot " +
                    std::to_string(entry.Slot));
    }
  }
  // Counted after the whole notice is applied: with module 5 known, adding 6 and removing 5
  // answers 1.
  Post(swarm::vstk::FeiswModInfoAck{.Type = swarm::pro::kMngFeiswModInfoAck,
                                    .Index = notice.Index,
                                    .TotalMods = static_cast<uint32_t>(modules_.size())});
}

}  // namespace lab
