/*
 * Prints what the simulated switches report about themselves, and puts single cables, ports and
 * blocks into words. Show first refreshes the network, and the table, the stack drawings and the
 * list of blocks then read the status and tables held in each switch. The describing functions
 * refresh nothing themselves, so a caller gets the state as it was last fetched. A stack is drawn
 * by walking from neighbour to neighbour, with one shared set of drawn switches keeping any from
 * appearing twice.
 */
#include "lab/runner/report.h"

#include <fmt/format.h>

#include <algorithm>

#include "lab/runner/fabric_report.h"

namespace lab {
namespace {

// The switch beyond a stack port, when the library has it as its neighbour.
const Switch* Neighbour(Network& network, const Switch& device, uint32_t stack_port) {
  // Stack ports count from 1 and the array from 0. A stack port may hold several cables, so the
  // first that is up tells which switch is beyond; with none up there is no neighbour, whatever
  // the status says.
  if (device.status.neighbours[stack_port - 1] == 0) return nullptr;
  for (const CableEnd* end : network.EndsOf(device, std::to_string(stack_port))) {
    if (end->cable->IsUp()) return end->Far().owner;
  }
  return nullptr;
}

// Has one entry for each connected stack port, not for each switch: in a ring of two, both ports
// lead to the same switch and it is listed twice.
std::vector<const Switch*> Neighbours(Network& network, const Switch& device) {
  std::vector<const Switch*> neighbours;
  for (uint32_t port : swarm::StackPortIds()) {
    if (const Switch* neighbour = Neighbour(network, device, port)) neighbours.push_back(neighbour);
  }
  return neighbours;
}

void ShowTable(Network& network) {
  constexpr const char* kRow = "           {:<8}{:>4}  {:<9}{:<12}{:>8}  {}\n";
  fmt::print(kRow, "name", "ID", "role", "state", "priority", "neighbours");
  for (const Switch& device : network.switches()) {
    if (!device.IsUp()) {
      fmt::print("           {:<23}{}\n", device.name, device.powered ? "rebooting" : "off");
      continue;
    }
    std::vector<std::string> neighbours;
    // A leaf's cable ends are labelled with the parent's name, so its parents are found by asking
    // for each switch's name as a label. Other switches show both port and neighbour, as in "1:s2
    // 2:-".
    if (device.status.role == Role::kLeaf) {
      for (const Switch& parent : network.switches()) {
        const auto is_up = [](const CableEnd* end) { return end->cable->IsUp(); };
        if (std::ranges::any_of(network.EndsOf(device, parent.name), is_up)) neighbours.push_back(parent.name);
      }
    } else {
      for (uint32_t port : swarm::StackPortIds()) {
        const Switch* neighbour = Neighbour(network, device, port);
        neighbours.push_back(fmt::format("{}:{}", port, neighbour != nullptr ? neighbour->name : "-"));
      }
    }
    const Status& status = device.status;
    fmt::print(kRow, device.name, status.id.Get(), NameOf(status.role), NameOf(status.state), status.priority.Get(),
               fmt::join(neighbours, " "));
  }
}

// Goes on to the first neighbour not yet drawn until there is none. It walks one way only, so a
// chain comes out whole only when `first` is one of its ends; in a ring any start will do.
void DrawStack(Network& network, const Switch* first, std::set<const Switch*>& drawn) {
  std::vector<std::string> names;
  for (const Switch* device = first; device != nullptr;) {
    drawn.insert(device);
    names.push_back(device->name);
    const std::vector<const Switch*> neighbours = Neighbours(network, *device);
    const auto next = std::ranges::find_if(neighbours, [&](const Switch* other) { return !drawn.contains(other); });
    device = next != neighbours.end() ? *next : nullptr;
  }
  const std::string row = fmt::format("{}", fmt::join(names, " === "));
  if (first->status.topology != Topology::kRing) return fmt::print("           chain  {}\n", row);
  // The lower edge spans the row plus "= " and " =", hence the 4: "s1 === s2" has 9 characters and
  // gets 13 equals signs between the corners.
  fmt::print("           ring   += {} =+\n                  +{:=<{}}+\n", row, "", row.size() + 4);
}

void DrawStacks(Network& network) {
  std::set<const Switch*> drawn;
  // A chain is drawn from one of its ends, so those come first.
  for (const std::size_t most_neighbours : {1, 2}) {
    for (const Switch& device : network.switches()) {
      if (!device.IsUp() || device.status.role == Role::kLeaf || drawn.contains(&device)) continue;
      // The first pass takes chain ends and switches that stand alone, the second what is left,
      // which is mostly rings.
      if (Neighbours(network, device).size() <= most_neighbours) DrawStack(network, &device, drawn);
    }
  }
}

void ShowBlocks(Network& network) {
  for (const Switch& device : network.switches()) {
    std::vector<std::string> blocks;
    for (const Cable& cable : network.cables()) {
      for (const CableEnd& end : cable.ends) {
        if (end.owner != &device || !cable.IsUp()) continue;
        const std::string dropped = DescribeBlocks(network, end);
        if (dropped != "none") blocks.push_back(fmt::format("{} drops {}", NameOf(network, end), dropped));
      }
    }
    if (!blocks.empty()) fmt::print("           block  {}\n", fmt::join(blocks, "; "));
  }
}

}  // namespace

// The names stand in the order of the enumerators, whose values index them, so a new enumerator
// needs its name at the same place. The same holds for the two functions below.
const char* NameOf(Role role) {
  constexpr const char* kNames[] = {"none", "master", "standby", "slave", "leaf"};
  return kNames[static_cast<int>(role)];
}

const char* NameOf(State state) {
  constexpr const char* kNames[] = {"starting", "electing", "collecting", "running"};
  return kNames[static_cast<int>(state)];
}

const char* NameOf(Topology topology) {
  constexpr const char* kNames[] = {"unknown", "chain", "ring"};
  return kNames[static_cast<int>(topology)];
}

// The number is the place among the ends with this label, counted from 1. The end is found by its
// address, so pass the network's own object and not a copy.
std::string NameOf(Network& network, const CableEnd& end) {
  const std::vector<CableEnd*> ends = network.EndsOf(*end.owner, end.label);
  const std::string name = fmt::format("{}:{}", end.owner->name, end.label);
  return ends.size() == 1 ? name : fmt::format("{}.{}", name, std::ranges::find(ends, &end) - ends.begin() + 1);
}

std::string DescribeLink(const Cable& cable) {
  const auto& [a, b] = cable.ends;
  return fmt::format("link {}:{} - {}:{} {}", a.owner->name, a.label, b.owner->name, b.label,
                     cable.IsUp() ? "up" : "down");
}

std::string DescribeBlocks(Network& network, const CableEnd& end) {
  const standin::PortTable& port = end.owner->tables.Units[end.port.Chip.Unit].Ports[end.port.Chip.Port];
  if (port.StpBlocked) return "all";
  std::vector<std::string> dropped;
  std::size_t sources = 0;
  for (const Switch& source : network.switches()) {
    // A switch with no modules of its own can send nothing that this port would recognise, so it
    // does not count as a source. One blocked module is enough to list a switch.
    const std::vector<uint32_t> modules = source.tables.Units[0].OwnModules.List();
    if (modules.empty()) continue;
    ++sources;
    const auto is_blocked = [&](uint32_t module) { return port.BlockedSources.Has(module); };
    if (std::ranges::any_of(modules, is_blocked)) dropped.push_back(source.name);
  }
  // Must come before the comparison below: with no sources at all, 0 of 0 would otherwise read as
  // "all".
  if (dropped.empty()) return "none";
  return dropped.size() == sources ? "all" : fmt::format("{}", fmt::join(dropped, ","));
}

void Show(Network& network) {
  network.Refresh();
  fmt::print("\n");
  ShowTable(network);
  fmt::print("\n");
  DrawStacks(network);
  ShowLeaves(network);
  ShowBlocks(network);
  fmt::print("\n");
}

}  // namespace lab
