#include "lab/switch/dual_active.h"

#include <cstdio>

#include "lab/switch/library.h"
#include "lab/switch/logbook.h"
#include "lab/switch/observer.h"
#include "lab/switch/queues.h"
#include "pro/election/dad.h"
#include "pro/message_types.h"
#include "standin/board.h"
#include "upg/ports.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

constexpr standin::Time kAskPeriod = 1s;
// Some ten answers of another master missed in a row.
constexpr standin::Time kQuietTime = 10s;
constexpr std::string_view kAsk = "dad-ask";
constexpr std::string_view kAnswer = "dad-answer";

std::string TextOf(const swarm::Mac& mac) {
  char text[2 * swarm::Mac::kSize + 1] = {};
  for (uint32_t i = 0; i < swarm::Mac::kSize; ++i) std::snprintf(text + 2 * i, 3, "%02x", mac[i]);
  return text;
}

// This master's domain and MAC, as the detection says them; none on a member that is not the master.
std::optional<std::string> OwnIdentity() {
  swarm::STK_PRO_DAD_INFO_S info = {};
  if (Observe().role != Role::kMaster || LIBRARY(STK_PRO_GetDADInfo)(&info) != swarm::kOk) return std::nullopt;
  return std::to_string(info.DomainId) + " " + TextOf(info.MasterMac);
}

std::string DomainOf(const std::string& identity) { return identity.substr(0, identity.find(' ')); }

}  // namespace

void DualActiveDetection::Watch() {
  if (watching_.exchange(true)) return;
  standin::Spawn([this] {
    while (Tick()) standin::Sleep(kAskPeriod);
    watching_ = false;
  });
}

void DualActiveDetection::Obey(const std::vector<std::string>& words) {
  if (words.size() != 3 || (words[0] != kAsk && words[0] != kAnswer)) return;
  const std::string identity = words[1] + " " + words[2];
  if (words[0] == kAsk) {
    const std::optional<std::string> own = OwnIdentity();
    if (own && *own != identity && DomainOf(*own) == words[1]) say_(std::string(kAnswer) + " " + *own);
    return;
  }
  const std::lock_guard lock(mutex_);
  if (!asked_as_.empty() && identity != asked_as_ && DomainOf(asked_as_) == words[1]) {
    other_master_heard_at_ = standin::Now();
  }
}

// A master's ports wait for the word while its board keeps them shut for the upgrade, which has ended.
bool DualActiveDetection::Tick() {
  const std::optional<std::string> own = OwnIdentity();
  const bool waits = own && standin::Driver().OpenPortType == swarm::upg::kPortsKeptShut;
  const standin::Time now = standin::Now();
  const std::lock_guard lock(mutex_);
  const bool other_active = other_master_heard_at_ && now - *other_master_heard_at_ < kQuietTime;
  ShutDown(waits && other_active);
  if (!waits) {
    asked_as_.clear();
    watching_since_.reset();
    other_master_heard_at_.reset();
    told_ = false;
    return false;
  }
  asked_as_ = *own;
  say_(std::string(kAsk) + " " + *own);
  if (!watching_since_) watching_since_ = now;
  if (!told_ && !other_active && now - *watching_since_ >= kQuietTime) {
    told_ = true;
    NoteInLogbook("dual-active detection finds no other master");
    PostToProtocol(swarm::pro::kMngDadOver);
  }
  return true;
}

// A member that the detection shuts down yields to any other master, and so may stack with it.
void DualActiveDetection::ShutDown(bool down) {
  if (down == shut_down_) return;
  shut_down_ = down;
  NoteInLogbook(down ? "dual-active detection shuts the board down" : "dual-active detection lets the board up");
  LIBRARY(STK_PRO_SetBoardDadEnhancedStat)(down ? 1 : 0);
  LIBRARY(STK_PRO_SetBoardErrorDownStat)(down ? 1 : 0);
}

}  // namespace lab
