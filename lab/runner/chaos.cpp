#include "lab/runner/chaos.h"

#include <algorithm>
#include <optional>
#include <span>

#include "lab/runner/checks.h"
#include "lab/runner/errors.h"
#include "lab/runner/report.h"
#include "lab/runner/scenario.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMostFaults = 4;  // at one time

// Faults follow each other within a tick, within a protocol step, or after the time-outs have run.
constexpr uint32_t kLongestPausesMs[] = {100, 2000, 20000, 60000};

// A busy CPU's queue loses a kind of packet for up to a minute.
constexpr uint32_t kLongestDropMs = 60000;

// A burst of lost hellos, the gap before the next one, and how many follow the first at most.
constexpr uint32_t kLongestBurstMs = 8000;
constexpr uint32_t kLongestBurstGapMs = 4000;
constexpr uint32_t kMostBurstsAfterTheFirst = 7;

// A switch that joins during a hand-over is switched on that long before it at most: a leaf takes some 10 s to find
// its parents.
constexpr int64_t kLongestJoinBeforeSwitchoverMs = 20000;
constexpr int64_t kUpgradeWaitPauseMs = 500;  // between looks at a network that an upgrade waits for

// Two members that swap their IDs are off for that long at most; a clone is on for that long at most, mostly long
// enough to elect and report itself (some 32 s). The management processes take the renumbering at their next turns.
constexpr uint32_t kLongestSwapMs = 60000;
constexpr uint32_t kLongestCloneMs = 180000;
constexpr int64_t kRenumberMs = 1000;

constexpr uint64_t kPlanSalt = 0x9E3779B97F4A7C15;

struct PacketKindName {
  const char* module;  // as a `drop` line names it
  uint32_t type;
};

// The kinds of control packets that each sort of switch sends, as the captures of a ring and of a fabric, each with a
// switchover, a failover, a switch off and a cable pulled, show them.
constexpr PacketKindName kMemberKinds[] = {
    {"pro", 1},  {"pro", 2},  {"pro", 3},  {"pro", 4}, {"pro", 5}, {"pro", 17}, {"pro", 18}, {"pro", 19},
    {"pro", 24}, {"pro", 25}, {"pro", 40}, {"lcm", 1}, {"lcm", 2}, {"lcm", 3},  {"lcm", 4},
};
constexpr PacketKindName kParentKinds[] = {
    {"pro", 1},         {"pro", 2},         {"pro", 3},         {"pro", 4},         {"pro", 5},
    {"pro", 17},        {"pro", 18},        {"pro", 19},        {"pro", 20},        {"pro", 21},
    {"pro", 24},        {"pro", 25},        {"pro", 40},        {"lcm", 1},         {"lcm", 2},
    {"lcm", 4},         {"fabric-adp", 2},  {"fabric-adp", 3},  {"fabric-adp", 4},  {"fabric-pro", 1},
    {"fabric-pro", 2},  {"fabric-pro", 3},  {"fabric-pro", 5},  {"fabric-pro", 18}, {"fabric-pro", 20},
    {"fabric-pro", 22}, {"fabric-pro", 23}, {"fabric-pro", 25}, {"fabric-pro", 27}, {"fabric-pro", 31},
    {"fabric-pro", 38}, {"fabric-lcm", 1},  {"fabric-lcm", 2},  {"fabric-lcm", 3},  {"fabric-lcm", 4},
    {"fabric-lcm", 5},  {"fabric-lcm", 6},  {"fabric-lcm", 7},  {"fabric-lcm", 13}, {"fabric-lcm", 25},
};
constexpr PacketKindName kLeafKinds[] = {
    {"fabric-pro", 2},  {"fabric-pro", 3}, {"fabric-pro", 21}, {"fabric-pro", 24},
    {"fabric-pro", 31}, {"fabric-lcm", 1}, {"fabric-lcm", 2},  {"fabric-lcm", 5},
};

// By its cables: a leaf's own end of an uplink has no slot, a parent's has the leaf's.
std::span<const PacketKindName> KindsSentBy(const Switch& device, const std::deque<Cable>& cables) {
  bool parent = false;
  for (const Cable& cable : cables) {
    for (const CableEnd& end : cable.ends) {
      if (end.owner != &device || end.stack_port != 0) continue;
      if (end.leaf_slot == 0) return kLeafKinds;
      parent = true;
    }
  }
  if (parent) return kParentKinds;
  return kMemberKinds;
}

class Chaos {
 public:
  // It has a generator of its own, so that its printed lines replay the same without it.
  Chaos(Network& network, const ChaosKinds& kinds, ChaosStage stage)
      : network_(network),
        kinds_(kinds),
        stage_(std::move(stage)),
        random_(network.settings().seed + network.now().count()),
        plan_((network.settings().seed + network.now().count()) ^ kPlanSalt) {
    for (const Switch& device : network.switches()) names_.insert(device.name);
    if (!stage_.play) {
      stage_.play = [this](const std::string& line) {
        Words words(line, names_);
        ParseLine(words)(network_);
      };
    }
    if (!stage_.standby_runs) {
      stage_.standby_runs = [this] {
        return network_.Holders("master").size() == 1 && network_.Holders("standby").size() == 1;
      };
    }
    if (!stage_.everyone_on) {
      stage_.everyone_on = [this](const std::vector<std::string>& joining) {
        return std::ranges::all_of(network_.switches(), [&](const Switch& device) {
          return device.IsUp() || std::ranges::find(joining, device.name) != joining.end();
        });
      };
    }
    if (!stage_.stacked) {
      stage_.stacked = [this, check = std::optional<Check>()]() mutable {
        if (!check) {
          Words words("stacked", names_);
          check = ParseCheck(words);
        }
        return (*check)(network_).holds;
      };
    }
  }

  void Run(Time duration) {
    end_ = network_.now() + duration;
    for (const std::string& name : kinds_.joining) {
      joins_.push_back({name, network_.now() + Time(1ms) * PlanDraw(duration * 2 / 3 / 1ms)});
    }
    std::ranges::stable_sort(joins_, {}, &Join::at);
    if (!kinds_.upgrade.empty()) {
      upgrade_at_ = network_.now() + duration / 10 + Time(1ms) * PlanDraw(duration * 2 / 5 / 1ms);
    }
    while (end_ - network_.now() >= 1ms) {
      HealDue();
      BurstsDue();
      JoinDue();
      UpgradeDue();
      if (HoldsForUpgrade()) {
        while (!faults_.empty()) Heal(0);
        bursts_.clear();
        Pause(kUpgradeWaitPauseMs);
        continue;
      }
      if (Draw(kMostFaults) < faults_.size()) {
        Heal(Draw(faults_.size()));
      } else if (const std::optional<Fault> fault = DrawFault()) {
        Inflict(*fault);
      }
      int64_t pause = 1 + Draw(kLongestPausesMs[Draw(std::size(kLongestPausesMs))]);
      for (const Time next : {joins_.empty() ? kNever : joins_.front().at, upgrade_at_, NextBurstAt()}) {
        if (next > network_.now()) pause = std::min<int64_t>(pause, (next - network_.now()) / 1ms);
      }
      Pause(pause);
    }
    while (!faults_.empty()) Heal(0);
    bursts_.clear();
    while (!joins_.empty()) JoinNext();
    if (upgrade_at_ != kNever) {
      network_.Say("> # the upgrade was passed over: no master and standby ran with every switch on after its time");
    }
  }

 private:
  struct Fault {
    const void* victim;
    std::string cause;
    std::string cure;           // empty for a fault that is over once played
    Time due = kNever;          // when it heals, if not before
    uint32_t bursts_after = 0;  // of lost hellos, that follow this one
    std::string partner;        // of a swap of IDs, the other switch
  };

  struct NextBurst {
    Fault last;
    Time at;
  };

  struct Join {
    std::string name;
    Time at;
  };

  uint32_t Draw(std::size_t bound) { return static_cast<uint32_t>(random_() % bound); }

  // The times of joins and the upgrade, and what goes with them, come from a generator of their own, so that the faults
  // are drawn as they are without them.
  int64_t PlanDraw(int64_t bound) {
    return bound <= 0 ? 0 : static_cast<int64_t>(plan_() % static_cast<uint64_t>(bound));
  }

  // Runs for that long at most, checking that no flood circles, and no longer than until the end or a fault's healing.
  void Pause(int64_t pause) {
    pause = std::min<int64_t>(pause, (end_ - network_.now()) / 1ms);
    for (const Fault& fault : faults_) pause = std::min<int64_t>(pause, (fault.due - network_.now()) / 1ms);
    pause = std::max<int64_t>(pause, 1);
    const std::string line = fmt::format("throughout {}ms no-loops", pause);
    network_.Say("> " + line);
    stage_.play(line);
  }

  Time NextBurstAt() const {
    Time next = kNever;
    for (const NextBurst& burst : bursts_) next = std::min(next, burst.at);
    return next;
  }

  bool Waits(const std::string& name) const { return std::ranges::count(joins_, name, &Join::name) != 0; }

  void JoinNext() {
    const std::string name = joins_.front().name;
    joins_.erase(joins_.begin());
    stage_.play("on " + name);
  }

  void JoinDue() {
    while (!joins_.empty() && joins_.front().at <= network_.now()) JoinNext();
  }

  // Only a master with a standby beside it is asked, and only once every switch is on but those still to join: the
  // management process sets the next package only on switches that run. Until then the upgrade waits; when asked, it
  // waits for the network to be stacked as well.
  void UpgradeDue() {
    if (upgrade_at_ > network_.now() || !stage_.standby_runs()) return;
    std::vector<std::string> joining = kinds_.clones;
    for (const Join& join : joins_) joining.push_back(join.name);
    if (!stage_.everyone_on(joining)) return;
    if (kinds_.upgrade_when_stacked && !stage_.stacked()) return;
    upgrade_at_ = kNever;
    stage_.play("upgrade " + kinds_.upgrade);
  }

  // An upgrade that waits for the network to be stacked has the chaos heal its faults and draw none until it is, as an
  // operator upgrades a network that has settled; the faults go on once it has started.
  bool HoldsForUpgrade() const { return kinds_.upgrade_when_stacked && upgrade_at_ <= network_.now(); }

  bool IsClone(const std::string& name) const { return std::ranges::count(kinds_.clones, name) != 0; }

  // A switch that the chaos holds apart: a clone, or one off while it takes another's ID.
  bool HeldApart(const Switch& device) const { return IsClone(device.name) || swapped_.contains(device.name); }

  // Two running members that take each other's ID and restart: they come back with them.
  std::optional<Fault> DrawSwap() {
    std::vector<Switch*> running;
    for (Switch& device : network_.switches()) {
      const bool member = device.status.role == Role::kMaster || device.status.role == Role::kStandby ||
                          device.status.role == Role::kSlave;
      // Its status is cleared as it goes down: one that runs is up.
      if (member && device.status.state == State::kRunning && !HeldApart(device) &&
          std::ranges::count(faults_, &device, &Fault::victim) == 0) {
        running.push_back(&device);
      }
    }
    if (running.size() < 2) return std::nullopt;
    const std::size_t first = Draw(running.size());
    const Switch& a = *running[first];
    const Switch& b = *running[(first + 1 + Draw(running.size() - 1)) % running.size()];
    const uint32_t id_a = a.status.id;
    const uint32_t id_b = b.status.id;
    if (id_a == id_b) return std::nullopt;
    stage_.play(fmt::format("renumber {} {}", a.name, id_b));
    stage_.play(fmt::format("renumber {} {}", b.name, id_a));
    swapped_.insert({a.name, b.name});
    Pause(kRenumberMs);  // the management processes take the commands at their next turns
    return Fault{&a,
                 fmt::format("off {} {}", a.name, b.name),
                 fmt::format("on {} {}", a.name, b.name),
                 network_.now() + Time(1ms) * (1 + Draw(kLongestSwapMs)),
                 0,
                 b.name};
  }

  // Draws nothing more for a switchover, so that what follows is drawn the same whether a standby runs or not.
  std::optional<Fault> DrawFault() {
    enum Kind { kPower, kPull, kMute, kMuteOneWay, kImpair, kSwitchover, kDrop, kBursts, kSwap, kClone };
    std::vector<Kind> kinds = {kPower};
    if (!network_.cables().empty()) kinds.insert(kinds.end(), {kPull, kMute, kMuteOneWay, kImpair});
    if (kinds_.switchover) kinds.push_back(kSwitchover);
    if (kinds_.drop) kinds.push_back(kDrop);
    if (kinds_.bursts) kinds.push_back(kBursts);
    if (kinds_.swap) kinds.push_back(kSwap);
    if (!kinds_.clones.empty()) kinds.push_back(kClone);
    const Kind kind = kinds.size() == 1 ? kinds.front() : kinds[Draw(kinds.size())];
    if (kind == kSwap) return DrawSwap();
    if (kind == kClone) {
      Switch& clone = network_.Find(kinds_.clones[Draw(kinds_.clones.size())]);
      return Fault{&clone, "on " + clone.name, "off " + clone.name,
                   network_.now() + Time(1ms) * (1 + Draw(kLongestCloneMs))};
    }
    if (kind == kSwitchover) {
      if (!stage_.standby_runs()) return std::nullopt;
      // A switch that is still to join may come up while the stack hands over.
      if (!joins_.empty() && PlanDraw(2) == 0) {
        JoinNext();
        Pause(1 + PlanDraw(kLongestJoinBeforeSwitchoverMs));
        if (!stage_.standby_runs()) return std::nullopt;
      }
      return Fault{nullptr, "switchover master", ""};
    }
    if (kind == kBursts) {
      Switch& device = network_.switches()[Draw(network_.switches().size())];
      const std::span<const PacketKindName> sent = KindsSentBy(device, network_.cables());
      if (std::ranges::none_of(sent, [](const PacketKindName& k) { return k.module == std::string_view("pro"); })) {
        return std::nullopt;  // a leaf sends no hellos of a stack
      }
      if (HeldApart(device)) return std::nullopt;
      Fault burst = Burst(device);
      burst.bursts_after = Draw(kMostBurstsAfterTheFirst + 1);
      return burst;
    }
    if (kind == kPower || kind == kDrop) {
      Switch& device = network_.switches()[Draw(network_.switches().size())];
      if (HeldApart(device)) return std::nullopt;
      if (kind == kPower) {
        if (Waits(device.name)) return std::nullopt;  // it is not on yet
        return Fault{&device, "off " + device.name, "on " + device.name};
      }
      const std::span<const PacketKindName> sent = KindsSentBy(device, network_.cables());
      const PacketKindName& lost = sent[Draw(sent.size())];
      return Fault{&device.drops, fmt::format("drop {} {} {}", device.name, lost.module, lost.type),
                   "undrop " + device.name, network_.now() + Time(1ms) * (1 + Draw(kLongestDropMs))};
    }
    const Cable& cable = network_.cables()[Draw(network_.cables().size())];
    const std::string port = NameOf(network_, cable.ends[Draw(2)]);
    if (kind == kPull) return Fault{&cable, "pull " + port, "plug " + port};
    if (kind == kMute) return Fault{&cable, "mute " + port, "unmute " + port};
    if (kind == kMuteOneWay) return Fault{&cable, "mute " + port + " out", "unmute " + port};
    const uint32_t lose = Draw(40);
    const uint32_t repeat = Draw(30);
    const uint32_t corrupt = Draw(20);
    return Fault{
        &cable,
        fmt::format("impair {} lose={} repeat={} corrupt={} delay={}ms", port, lose, repeat, corrupt, Draw(500)),
        "impair " + port};
  }

  void Inflict(const Fault& fault) {
    if (fault.cure.empty()) return stage_.play(fault.cause);
    if (std::ranges::count(faults_, fault.victim, &Fault::victim) != 0) return;
    faults_.push_back(fault);
    stage_.play(fault.cause);
  }

  // One burst of lost hellos of that switch, from now.
  Fault Burst(Switch& device) {
    return Fault{&device.drops, fmt::format("drop {} pro 1", device.name), "undrop " + device.name,
                 network_.now() + Time(1ms) * (1 + Draw(kLongestBurstMs))};
  }

  void Heal(std::size_t index) {
    const Fault healed = faults_[index];
    stage_.play(healed.cure);
    faults_.erase(faults_.begin() + static_cast<std::ptrdiff_t>(index));
    if (!healed.partner.empty()) {
      swapped_.erase(static_cast<const Switch*>(healed.victim)->name);
      swapped_.erase(healed.partner);
    }
    if (healed.bursts_after != 0) {
      bursts_.push_back({healed, network_.now() + Time(1ms) * (1 + Draw(kLongestBurstGapMs))});
    }
  }

  // The next burst of a row comes unless its switch has another fault of its kind meanwhile.
  void BurstsDue() {
    for (std::size_t i = 0; i < bursts_.size();) {
      if (bursts_[i].at > network_.now()) {
        ++i;
        continue;
      }
      Fault next = bursts_[i].last;
      bursts_.erase(bursts_.begin() + static_cast<std::ptrdiff_t>(i));
      next.due = network_.now() + Time(1ms) * (1 + Draw(kLongestBurstMs));
      --next.bursts_after;
      Inflict(next);
    }
  }

  void HealDue() {
    for (std::size_t i = 0; i < faults_.size();) {
      if (faults_[i].due <= network_.now()) {
        Heal(i);
      } else {
        ++i;
      }
    }
  }

  Network& network_;
  ChaosKinds kinds_;
  ChaosStage stage_;
  std::mt19937_64 random_;
  std::mt19937_64 plan_;
  Time end_{};
  std::vector<Join> joins_;  // by time
  Time upgrade_at_ = kNever;
  std::set<std::string> names_;
  std::vector<Fault> faults_;
  std::vector<NextBurst> bursts_;
  std::set<std::string> swapped_;  // off while they take each other's ID
};

}  // namespace

void PlayChaos(Network& network, Time duration, const ChaosKinds& kinds, ChaosStage stage) {
  Chaos(network, kinds, std::move(stage)).Run(duration);
}

}  // namespace lab
