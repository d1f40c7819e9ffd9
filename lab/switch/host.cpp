#include "lab/switch/host.h"

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <utility>

#include "cfg/ports/member_port_table.h"
#include "lab/switch/library.h"
#include "lab/switch/logbook.h"
#include "lab/switch/readers.h"
#include "lab/switch/start_mark.h"
#include "platform/messages.h"
#include "pub/mng/channel.h"
#include "pub/startup.h"
#include "standin/chip.h"
#include "standin/host.h"
#include "standin/ports.h"

namespace lab {
namespace {

constexpr uint32_t kBoardGoesStandby = 2;
// The start-up stamp that the library writes as it asks for a reboot, with the cause in hexadecimal as its text.
constexpr uint32_t kRebootStamp = 0x0400001F;

}  // namespace

Host::Host(Boot boot, Outside outside)
    : boot_(std::move(boot)),
      outside_(std::move(outside)),
      management_(
          [this](uint32_t id, const std::string& command) {
            outside_({Kind::kRequest, id, false, command});
          },
          [this](uint32_t id) {
            outside_({Kind::kSave, id});
          }) {
  standin::KeepJournals(false);
  // The listeners come before the power, so that nothing the board reports from then on is missed.
  ListenToBoard();
  standin::PowerOn(boot_.folder, boot_.board);
  LoadLibrary(boot_.library);
}

void Host::Start() {
  // STK_Entry may take its time on the other thread; the driver handles frames and carrier changes
  // meanwhile.
  standin::Spawn([this] { driver_.Serve(); });
  standin::Spawn([this] { StartLibrary(); });
}

void Host::Take(Message event) {
  driver_.Post([this, event = std::move(event)] {
    const standin::ChipPort port = PortOf(event.number);
    if (event.kind == Kind::kCarrier) standin::SetCarrier(port, event.flag);
    if (event.kind == Kind::kFrame) standin::ReceiveFrame(port, {event.bytes.begin(), event.bytes.end()});
    if (event.kind == Kind::kCommand) Obey(event.bytes);
  });
}

void Host::ListenToBoard() {
  standin::SentFrames().Listen([this](const standin::SentFrame& frame) {
    for (uint32_t port : frame.Ports) {
      outside_({Kind::kFrame, PortNumber({frame.Unit, port}), false, {frame.Bytes.begin(), frame.Bytes.end()}});
    }
  });
  standin::TransmitterChanges().Listen([this](const standin::TransmitterChange& change) {
    outside_({Kind::kTransmitter, PortNumber(change.Port), change.On});
    // A transmitter that goes dark may cost links, and the driver reports them in turn with its
    // other work, not inside this listener.
    if (!change.On) driver_.Post(standin::ReportLostLinks);
  });
  standin::Messages().Listen([this](const standin::Message& message) {
    const std::string payload(message.Bytes.begin() + sizeof(swarm::STK_MNG_MSG_HEAD_S), message.Bytes.end());
    if (message.SubInterface == platform::kToManagement) management_.Receive(payload);
    if (message.SubInterface == platform::kToForwardingEngine) engine_.Receive(payload);
  });
  standin::Stamps().Listen([this](const standin::StartupStamp& stamp) {
    // The stamp is compared first, so that other stamps do not use up the flag. Only the first
    // request goes out; a text of 1F gives the cause 31.
    if (stamp.Id != kRebootStamp || asked_reset_.exchange(true)) return;
    outside_({Kind::kAsksReset, static_cast<int64_t>(std::strtoul(stamp.Text.c_str(), nullptr, 16))});
  });
  standin::Reboots().Listen([this](const standin::Reboot& reboot) { outside_({Kind::kReset, reboot.Cause}); });
}

void Host::StartLibrary() {
  const uint32_t result = [] {
    // The mark lasts until STK_Entry has returned, and is gone before the result is noted.
    const StartMark start;
    LIBRARY(STK_ADP_InitAllPortCfgVar)();
    return LIBRARY(STK_Entry)();
  }();
  NoteInLogbook(result == swarm::kOk ? "the library has started" : "the library has failed to start");
  StartReaders(boot_.readers);
  standin::OpenServicePorts();
  // Without management the forwarding engine stays silent too, while the readers and service ports
  // work as usual.
  if (!boot_.management) return;
  management_.Start();
  engine_.Start();
}

void Host::Obey(const std::string& line) {
  NoteInLogbook("command: " + line);
  // This one goes to the handler that the library registered, and never reaches the management
  // process, even when there is no handler.
  if (line == "switchover") {
    if (const auto handler = standin::Host().BoardStateHandler) handler(kBoardGoesStandby);
    return;
  }
  std::istringstream words(line);
  management_.Command({std::istream_iterator<std::string>(words), {}});
}

}  // namespace lab
