#include "lab/runner/upgrade.h"

#include <algorithm>

#include "lab/runner/errors.h"
#include "lab/runner/provisioning.h"
#include "lab/runner/stacks.h"
#include "pub/stack/nvram_layout.h"
#include "upg/report/report_file.h"
#include "upg/stored/persistence.h"

namespace lab {
namespace {

using namespace std::chrono_literals;
namespace upg = swarm::upg;

constexpr Time kCommandTime = 500ms;  // for a switch to take one
// For the master to take each entry of its groups, a protocol pass each, and to back it up to its standby.
constexpr Time kGroupEntryTime = 40ms;
constexpr uint32_t kGroups = 2;
constexpr std::string_view kGroupOrder = "upgrade-group ";

std::string PackageOf(const std::string& version) { return version + ".pkg"; }

Switch& MasterOf(Network& network) {
  const auto master =
      std::ranges::find(network.switches(), Role::kMaster, [](const Switch& s) { return s.status.role; });
  if (master == network.switches().end()) throw Failure("there is no master");
  return *master;
}

// The members that the master's management process reaches: those that run in its stack and that the master counts,
// each found as the neighbour that a member of it names on a plugged cable, and the leaves on their uplinks. A switch
// that is still electing, that the master has dropped or that runs in another stack is not one of them: the upgrade
// does not reach it, now or later.
std::vector<Switch*> MembersOf(Switch& master, Network& network) {
  std::vector<Switch*> stack = {&master};
  std::vector<Switch*> leaves;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    const Switch& near = *stack[i];
    for (const Cable& cable : network.cables()) {
      if (!cable.plugged) continue;
      for (const CableEnd& end : cable.ends) {
        if (end.owner != &near) continue;
        Switch& far = *end.Far().owner;
        if (!far.IsUp() || std::ranges::count(stack, &far) != 0 || std::ranges::count(leaves, &far) != 0) continue;
        const Status& status = far.status;
        if (end.leaf_slot != 0) {
          leaves.push_back(&far);
        } else if (end.stack_port != 0 && status.state == State::kRunning && status.role != Role::kLeaf &&
                   Counts(master, far) && near.status.neighbours[end.stack_port - 1] == status.id) {
          stack.push_back(&far);
        }
      }
    }
  }
  stack.insert(stack.end(), leaves.begin(), leaves.end());
  return stack;
}

// A running switch would write over the change.
const standin::Folder& FolderAtRest(Network& network, const std::string& name) {
  const Switch& device = network.Find(name);
  if (device.IsUp()) throw Failure("{} is running", name);
  return device.folder;
}

void FlipLastByte(const std::string& path) {
  std::string content = standin::ReadFile(path);
  if (content.empty()) throw Failure("there is no report");
  content.back() = static_cast<char>(~content.back());
  standin::WriteFile(path, content);
}

// Every port without a cable of the lab is a service port.
bool Serves(Network& network, const Switch& device) {
  std::set<standin::ChipPort> open = device.transmitting;
  for (const Cable& cable : network.cables()) {
    for (const CableEnd& end : cable.ends) {
      if (end.owner == &device) open.erase(end.port.Chip);
    }
  }
  return !open.empty();
}

// The entries of the groups that the master's management process gives it as the upgrade starts: a parent and its
// leaves a group.
uint32_t GroupEntriesOf(const Switch& master) {
  uint32_t entries = 0;
  for (const std::string& order : master.standing_orders) {
    if (order.starts_with(kGroupOrder)) entries += static_cast<uint32_t>(std::ranges::count(order, ' ')) - 1;
  }
  return entries;
}

// Groups are numbered in the order of their lines.
uint32_t NextGroupOf(const Switch& parent) {
  const auto count = std::ranges::count_if(parent.standing_orders,
                                           [](const std::string& order) { return order.starts_with(kGroupOrder); });
  if (count >= kGroups) throw Unplayable("a fabric has {} upgrade groups at most", kGroups);
  return static_cast<uint32_t>(count) + 1;
}

// The slot of the fabric port that the leaf's uplinks reach.
uint32_t SlotOf(Network& network, const Switch& leaf) {
  for (const Cable& cable : network.cables()) {
    for (const CableEnd& end : cable.ends) {
      if (end.leaf_slot != 0 && end.label == leaf.name) return end.leaf_slot;
    }
  }
  throw Unplayable("{} has no uplink", leaf.name);
}

}  // namespace

void LoadPackage(Switch& device) {
  standin::Environment environment = device.folder.ReadEnvironment();
  std::string& version = device.options.board.Version;
  const std::string package = environment.try_emplace(upg::kKeyNextBootFile, PackageOf(version)).first->second;
  environment[upg::kKeyLastBootFile] = package;
  environment[upg::kKeyLastPackageVersion] = std::exchange(version, std::filesystem::path(package).stem());
  device.folder.WriteEnvironment(environment);
}

// Every parent of the stack keeps the groups across its reboots; the master tells the library of them.
Action Group(Words& words) {
  const std::string parent = words.SwitchName();
  return [parent, leaves = words.SwitchNames()](Network& network) {
    Switch& head = network.Find(parent);
    std::string order = fmt::format("{}{} {}", kGroupOrder, NextGroupOf(head), head.options.id);
    for (const std::string& leaf : leaves) order += fmt::format(" {}", SlotOf(network, network.Find(leaf)));
    for (Switch* member : StackOf(head, network.cables())) {
      member->standing_orders.push_back(order);
      if (member->IsUp()) network.Command(*member, order);
    }
  };
}

Action Upgrade(Words& words) {
  const std::string package = PackageOf(words.Next("a version"));
  const bool at_once = words.Take("at-once");
  return [package, at_once](Network& network) {
    Switch& master = MasterOf(network);
    const std::vector<Switch*> members = MembersOf(master, network);
    for (Switch* device : members) network.Command(*device, "next-package " + package);
    network.Command(master, "start-upgrade");
    // The others start once the master has the groups and its standby their backup, as when they were given before;
    // at once, they start while the master still takes the groups.
    if (!at_once) {
      network.RunUntil(network.now() + std::max(kCommandTime, GroupEntriesOf(master) * kGroupEntryTime + 100ms));
    }
    // A switchover in the same moment as the start may have handed the stack on meanwhile: the member that holds it
    // now takes its start as master, each as the role it holds when the start reaches it.
    for (Switch* device : members) {
      if (device == &master || !device->IsUp()) continue;
      const Role role = device->status.role;
      if (role == Role::kStandby || role == Role::kSlave || (role == Role::kMaster && Counts(*device, master))) {
        network.Command(*device, "start-upgrade");
      }
    }
  };
}

Action RollbackTime(Words& words) {
  const Time time = words.Duration();
  if (time % 1min != Time::zero()) throw Unplayable("the roll-back time is in whole minutes");
  return [time](Network& network) { network.Command(MasterOf(network), fmt::format("rollback-time {}", time / 1min)); };
}

Action NextPackage(Words& words) {
  const std::string name = words.SwitchName();
  return [name, package = PackageOf(words.Next("a version"))](Network& network) {
    const standin::Folder& folder = FolderAtRest(network, name);
    standin::Environment environment = folder.ReadEnvironment();
    environment[upg::kKeyNextBootFile] = package;
    folder.WriteEnvironment(environment);
  };
}

Action ForgetKeys(Words& words) {
  const std::string name = words.SwitchName();
  std::vector<std::string> keys;
  while (!words.AtEnd()) keys.push_back(words.Next("a key"));
  if (keys.empty()) throw Unplayable("forget names no key");
  return [name, keys](Network& network) {
    const standin::Folder& folder = FolderAtRest(network, name);
    standin::Environment environment = folder.ReadEnvironment();
    for (const std::string& key : keys) environment.erase(key);
    folder.WriteEnvironment(environment);
  };
}

Action ChangeReport(Words& words) {
  enum Change { kFrom, kFlip, kJam };
  const std::string name = words.SwitchName();
  const std::size_t change = ParseChoice(words.Next("a change"), {"from", "flip", "jam"});
  return [name, change, source = change == kFrom ? words.SwitchName() : ""](Network& network) {
    const std::string path = FolderAtRest(network, name).ReportFile();
    if (change == kFrom) standin::WriteFile(path, standin::ReadFile(network.Find(source).folder.ReportFile()));
    if (change == kFlip) FlipLastByte(path);
    if (change == kJam) std::filesystem::create_directories(path + ".tmp/in-the-way");
  };
}

std::string VersionOf(Network&, const Switch& device) { return device.IsUp() ? device.options.board.Version : "none"; }

std::string StoredResultOf(Network&, const Switch& device) {
  constexpr std::size_t kHeadSize = sizeof(swarm::STK_UPG_REPORT_FILE_HEAD_S);
  const std::string file = standin::ReadFile(device.folder.ReportFile());
  if (file.size() < kHeadSize) return "none";
  return std::to_string(RecordFrom<swarm::STK_UPG_REPORT_S>(file.substr(kHeadSize)).UpgradeRslt);
}

std::string StoredReportsOf(Network&, const Switch& device) {
  const std::string file = standin::ReadFile(device.folder.ReportFile());
  if (file.size() < sizeof(swarm::STK_UPG_REPORT_FILE_HEAD_S)) return "none";
  const uint32_t length = RecordFrom<swarm::STK_UPG_REPORT_FILE_HEAD_S>(file).Length;
  return std::to_string(
      (std::max<uint32_t>(length, sizeof(swarm::STK_UPG_REPORT_S)) - sizeof(swarm::STK_UPG_REPORT_S)) /
      sizeof(swarm::STK_UPG_MEMBER_REPORT_S));
}

std::string UpgradeFlagOf(Network&, const Switch& device) {
  const auto block = RecordFrom<swarm::STK_NVRAM_CFG_S>(standin::ReadFile(device.folder.NvramFile()));
  return std::to_string(block.StkFastUpgradeFlag);
}

namespace {

std::string StoredMemberStatusOf(const Switch& device, uint32_t member) {
  constexpr std::size_t kHeadSize = sizeof(swarm::STK_UPG_REPORT_FILE_HEAD_S);
  constexpr std::size_t kReportSize = sizeof(swarm::STK_UPG_REPORT_S);
  constexpr std::size_t kMemberSize = sizeof(swarm::STK_UPG_MEMBER_REPORT_S);
  const std::string file = standin::ReadFile(device.folder.ReportFile());
  if (file.size() < kHeadSize) return "none";
  const std::size_t length = RecordFrom<swarm::STK_UPG_REPORT_FILE_HEAD_S>(file).Length;
  const std::size_t end = std::min(file.size(), kHeadSize + length);
  for (std::size_t at = kHeadSize + kReportSize; at + kMemberSize <= end; at += kMemberSize) {
    const auto report = RecordFrom<swarm::STK_UPG_MEMBER_REPORT_S>(file.substr(at, kMemberSize));
    if (report.StackID == member) return std::to_string(report.Status);
  }
  return "none";
}

}  // namespace

Check MemberStatusCheck(Words& words) {
  const std::string name = words.SwitchName();
  const uint32_t member = words.Number();
  return [name, member, wanted = words.Next("a status")](Network& network) {
    const std::string seen = StoredMemberStatusOf(network.Find(name), member);
    return Verdict{seen == wanted, seen};
  };
}

Check ServingCheck(Words& words) {
  return [names = words.SwitchNames()](Network& network) {
    for (const Switch& device : network.switches()) {
      const auto is_it = [&](const std::string& name) { return &network.Find(name) == &device; };
      if (!names.empty() && !std::ranges::any_of(names, is_it)) continue;
      if (Serves(network, device)) return Verdict{true, device.name + " has service ports open"};
    }
    return Verdict{false, "no service port is open"};
  };
}

}  // namespace lab
