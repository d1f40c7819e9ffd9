#include "lab/switch/readers.h"

#include <atomic>
#include <thread>

#include "lab/switch/library.h"
#include "lab/switch/observer.h"
#include "lcm/local_info.h"
#include "lcm/queries.h"
#include "lcm/stack_port.h"
#include "standin/kernel/kernel.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

// Keeps what was read, so that no read is left out.
std::atomic<uint32_t> sink;

void Keep(uint32_t value) { sink.fetch_add(value, std::memory_order_relaxed); }

void AskAboutMemberPort(uint8_t stack_port, swarm::STK_PANEL_PORT port) {
  uint8_t owner = 0;
  uint32_t state = 0;
  uint32_t unreported = 0;
  LIBRARY(STK_GetStackportByPhyport)(port, swarm::lcm::kStateOfMemberPort, &owner, &state);
  LIBRARY(STK_GetOnlyPortState)(port, &owner, &state, &unreported);
  swarm::STK_PANEL_PORT peer_port = 0;
  uint32_t peer_id = 0;
  LIBRARY(STK_GetPeerInfoByPhyport)(port, &peer_port, &peer_id);
  swarm::Mac peer_mac;
  LIBRARY(STK_GetPeerMacByPhyport)(port, &peer_mac, swarm::Mac::kSize);
  swarm::STK_LCM_MEMPORT_S* member = nullptr;
  if (LIBRARY(STK_LCM_GetPhyportpointer)(swarm::lcm::kLocalNet, stack_port, port, &member) == swarm::kOk &&
      member != nullptr) {
    Keep(member->ProState + member->PeerStackID);
  }
  Keep(owner + state + peer_id);
}

void AskAboutStackPort(uint8_t stack_port) {
  swarm::STK_LCM_STACKPORT_S* record = nullptr;
  if (LIBRARY(STK_GetStackportInfo)(swarm::lcm::kLocalNet, stack_port, &record) == swarm::kOk) {
    for (const swarm::STK_LCM_MEMPORT_S& member : swarm::lcm::Members(*record)) {
      Keep(member.LinkState + member.ProState + member.PeerMAC.bytes[5]);
    }
  }
  uint32_t state = 0;
  LIBRARY(STK_LCM_GetStackportProState)(swarm::lcm::kLocalNet, stack_port, &state);
  swarm::STK_PANEL_PORT ports[swarm::lcm::kMaxMemberPorts] = {};
  uint32_t count = 0;
  if (LIBRARY(STK_GetAllPhyportByStackport)(stack_port, ports, &count) != swarm::kOk) return;
  for (uint32_t i = 0; i < count && i < std::size(ports); ++i) AskAboutMemberPort(stack_port, ports[i]);
  LIBRARY(STK_GetAllProUpPhyportByStackport)(stack_port, ports, &count);
  Keep(state + count);
}

[[noreturn]] void Read() {
  for (;;) {
    const Status status = Observe();
    Keep(status.members + status.id);
    for (uint8_t stack_port = 1; stack_port <= swarm::kStackPortCount; ++stack_port) AskAboutStackPort(stack_port);
    swarm::STK_LCM_NBR_INFO_S neighbours;
    LIBRARY(STK_LCM_GetNbrinfo)(&neighbours, sizeof(neighbours));
    Keep(neighbours.ExistFlag[0] + neighbours.ExistFlag[1]);
    std::this_thread::sleep_for(100us);
  }
}

}  // namespace

void StartReaders(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) standin::Spawn(Read);
}

}  // namespace lab
