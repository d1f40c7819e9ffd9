/*
 * Puts what a switch's last heard status says of its fabric into words. Leaf records are looked up
 * on the parent's list and set against the leaf's own status and tables, which the lab holds too;
 * nothing here asks a switch anew.
 */
#include "lab/runner/fabric_report.h"

#include <fmt/format.h>

#include <algorithm>

namespace lab {
namespace {

template <typename Item>
std::string Listed(const std::vector<Item>& items) {
  return items.empty() ? "none" : fmt::format("{}", fmt::join(items, ","));
}

// Matches by MAC address rather than slot, so that a record with a wrong slot is still found and
// can be marked.
const LeafStatus* RecordOf(const Switch& parent, const Switch& leaf) {
  const auto& records = parent.status.fabric.leaves;
  const auto* found = std::ranges::find(records, leaf.options.board.Mac, &LeafStatus::mac);
  return found != std::end(records) ? found : nullptr;
}

// Halt blanks a leaf's status and tables, so a record that outlasts its leaf's run is compared
// with blanks.
bool IsTrue(const LeafStatus& record, const Switch& leaf) {
  return record.slot == leaf.status.id && leaf.tables.Units[0].OwnModules.Has(record.first_module);
}

}  // namespace

std::string DescribeModules(const Switch& viewer, const Switch& owner) {
  std::vector<uint32_t> modules;
  // The index is the module ID and the value its owner's slot: {0, 3, 3, 0} gives "1,2" for slot
  // 3. Zero means unowned and must not match an owner without an ID.
  for (uint32_t module = 0; const uint32_t slot : viewer.status.fabric.module_owners) {
    if (slot != 0 && slot == owner.status.id) modules.push_back(module);
    ++module;
  }
  return Listed(modules);
}

std::string DescribeLeaves(Network& network, const Switch& parent) {
  std::vector<std::string> names;
  for (const Switch& leaf : network.switches()) {
    const LeafStatus* record = RecordOf(parent, leaf);
    if (record == nullptr) continue;
    names.push_back(IsTrue(*record, leaf)
                        ? leaf.name
                        : fmt::format("{} (as slot {}, module {})", leaf.name, record->slot, record->first_module));
  }
  return Listed(names);
}

std::string DescribeForwarder(Network& network, const Switch& parent, const Switch& leaf) {
  const LeafStatus* record = RecordOf(parent, leaf);
  if (record == nullptr || record->forwarder == 0) return "none";
  for (const Switch& device : network.switches()) {
    if (device.status.id == record->forwarder) return device.name;
  }
  return fmt::format("member {}, which is gone", record->forwarder);
}

void ShowLeaves(Network& network) {
  for (const Switch& master : network.switches()) {
    for (const Switch& leaf : network.switches()) {
      // A leaf listed by two masters gets a line under each.
      if (master.status.role != Role::kMaster || RecordOf(master, leaf) == nullptr) continue;
      fmt::print("           leaf   {} has module {} and takes floods from {}\n", leaf.name,
                 DescribeModules(master, leaf), DescribeForwarder(network, master, leaf));
    }
  }
}

}  // namespace lab
