#include "lab/runner/provisioning.h"

#include <algorithm>

#include "lab/runner/errors.h"
#include "lab/runner/stacks.h"

namespace lab {
namespace {

std::vector<const CableEnd*> EndsAt(const Switch& device, const std::deque<Cable>& cables) {
  std::vector<const CableEnd*> ends;
  for (const Cable& cable : cables) {
    for (const CableEnd& end : cable.ends) {
      if (end.owner == &device) ends.push_back(&end);
    }
  }
  return ends;
}

// A leaf is known by its uplinks: cables that end on a fabric port at the far end alone.
bool IsLeaf(const Switch& device, const std::deque<Cable>& cables) {
  return std::ranges::any_of(EndsAt(device, cables),
                             [](const CableEnd* end) { return end->leaf_slot == 0 && end->Far().leaf_slot != 0; });
}

standin::Configuration ConfigurationOf(const Switch& device, const std::deque<Cable>& cables) {
  // One that has never been on is yet to be unpacked, with its configuration saved under its ID.
  const uint32_t member = device.ever_on ? device.saved_id : device.options.id;
  standin::Configuration configuration{member, device.options.domain, device.options.priority,
                                       device.options.competition_delay};
  for (const CableEnd* end : EndsAt(device, cables)) {
    if (!end->configured) continue;
    if (end->stack_port != 0) {
      configuration.StackPorts[end->stack_port].push_back(end->port.Name);
    } else {
      auto& fabric_port = configuration.FabricPorts[FabricPortOf(end->leaf_slot, cables)];
      fabric_port.Slot = end->leaf_slot;
      fabric_port.Ports.push_back(end->port.Name);
    }
  }
  return configuration;
}

std::vector<platform::PortName> PortsOfKind(const standin::Model& model, standin::InterfaceType kind) {
  constexpr std::size_t kChoosableUplinks = 8;
  std::vector<platform::PortName> names;
  for (const standin::FrontPort& port : model.Ports) {
    if (port.Name.Type == kind) names.push_back(port.Name);
  }
  if (names.size() > kChoosableUplinks) names.erase(names.begin(), names.end() - kChoosableUplinks);
  return names;
}

}  // namespace

standin::FrontPort FreePort(const Switch& device, const std::deque<Cable>& cables,
                            std::optional<standin::InterfaceType> kind) {
  const standin::Model model = standin::ModelOf(device.options.board.BoardType);
  const std::vector<const CableEnd*> used = EndsAt(device, cables);
  for (const platform::PortName& name : kind ? PortsOfKind(model, *kind) : model.StackPorts) {
    const auto is_it = [&](const standin::FrontPort& port) {
      return standin::PanelPortOf(port.Name) == standin::PanelPortOf(name);
    };
    if (std::ranges::any_of(used, [&](const CableEnd* end) { return is_it(end->port); })) continue;
    if (const auto port = std::ranges::find_if(model.Ports, is_it); port != model.Ports.end()) return *port;
  }
  throw Unplayable("{} has no free port for another cable", device.name);
}

void Unpack(Switch& device) {
  std::filesystem::remove_all(device.folder.Path());
  device.folder.Create();
  device.claim = Claim(device.folder.Path());
  device.folder.FormatNvram(device.options.id);
  device.saved_id = device.options.id;
  device.folder.WriteEnvironment(device.options.environment);
}

uint32_t FabricPortOf(uint32_t slot, const std::deque<Cable>& cables) {
  std::vector<uint32_t> slots;
  for (const Cable& cable : cables) {
    for (const CableEnd& end : cable.ends) {
      if (end.leaf_slot != 0 && std::ranges::count(slots, end.leaf_slot) == 0) slots.push_back(end.leaf_slot);
    }
  }
  return std::ranges::find(slots, slot) - slots.begin() + 1;
}

std::vector<Switch*> StackOf(Switch& device, const std::deque<Cable>& cables) {
  std::vector<Switch*> stack = {&device};
  for (std::size_t i = 0; i < stack.size(); ++i) {
    for (const CableEnd* end : EndsAt(*stack[i], cables)) {
      if (end->stack_port != 0 && std::ranges::count(stack, end->Far().owner) == 0) stack.push_back(end->Far().owner);
    }
  }
  return stack;
}

// The master hands each parent its fabric ports, so in a fabric every parent's text covers the whole stack. Each
// member's lines name it by the ID of its last save. A parent whose text lacks them, as one declared so, runs with them
// once it runs under a master whose text has them, and so saves them from then on.
void SaveConfiguration(Switch& device, const std::deque<Cable>& cables) {
  if (IsLeaf(device, cables)) return;
  const std::vector<Switch*> stack = StackOf(device, cables);
  const auto hands_fabric_ports = [&device](const Switch* member) {
    return member != &device && member->IsUp() && member->options.fabric && member->status.role == Role::kMaster &&
           OfOneStack(*member, device);
  };
  if (device.IsUp() && std::ranges::any_of(stack, hands_fabric_ports)) device.options.fabric = true;
  std::string whole_stack;
  bool has_fabric = false;
  for (const Switch* member : stack) {
    const standin::Configuration configuration = ConfigurationOf(*member, cables);
    has_fabric = has_fabric || !configuration.FabricPorts.empty();
    whole_stack += standin::ConfigurationText(configuration);
  }
  standin::Configuration own = ConfigurationOf(device, cables);
  own.FabricPorts.clear();
  device.folder.SaveConfiguration(has_fabric && device.options.fabric ? whole_stack : standin::ConfigurationText(own));
}

}  // namespace lab
