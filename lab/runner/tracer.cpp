/*
 * Checks a network's forwarding by walking frames through the chip tables of its switches, and
 * returns the first trouble as text, or nothing. Switches, links and the leaves whose floods may
 * return are registered first; the checks then only read them. A unicast is followed along all
 * ports that its routes could pick. A flood is walked per source module and hash by Spread, which
 * records arrivals, entered ports and a loop in the Flood, and the Find methods judge that record.
 * Both walks pass between chips through Cross.
 */
#include "lab/runner/tracer.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/chip.h"

namespace lab {
namespace {

bool IsFloodStopped(const standin::UnitTables& unit, uint32_t in, uint32_t out) {
  if (unit.Ports[in].FloodBlocks[standin::FloodIndex(platform::kFloodBroadcast)].Has(out)) return true;
  return std::any_of(unit.Isolations.begin(), unit.Isolations.begin() + unit.IsolationCount,
                     [&](const standin::Isolation& rule) { return rule.In.Has(in) && rule.Out.Has(out); });
}

// A sub-trunk gives the routes a part of an earlier trunk to choose. Floods know only the whole.
bool IsSubTrunk(const standin::UnitTables& unit, const standin::TrunkTable& trunk) {
  const std::vector<uint32_t> ports = trunk.Members.List();
  // The range ends at the trunk itself, so `trunk` must be an element of unit.Trunks, not a copy.
  // Of two trunks with the same ports, the later one counts as the sub-trunk.
  return std::any_of(unit.Trunks.data(), &trunk, [&](const standin::TrunkTable& earlier) {
    return earlier.Exists && std::ranges::all_of(ports, [&](uint32_t port) { return earlier.Members.Has(port); });
  });
}

}  // namespace

std::size_t Tracer::AddSwitch(std::string name, const standin::ChipTables& tables) {
  const std::size_t node = names_.size();
  names_.push_back(std::move(name));
  tables_.push_back(&tables);
  for (uint32_t unit = 0; unit < tables.UnitCount; ++unit) {
    if (tables.UnitCount == 2) AddLink(node, {unit, standin::kInnerPort}, node, {1 - unit, standin::kInnerPort});
    for (const standin::TrunkTable& trunk : tables.Units[unit].Trunks) {
      // FloodsFrom takes its number of hashes from this, so switches have to be added before a
      // check runs.
      if (trunk.Exists) widest_trunk_ = std::max(widest_trunk_, trunk.Members.Count());
    }
  }
  return node;
}

void Tracer::AddLink(std::size_t from, standin::ChipPort out, std::size_t to, standin::ChipPort in) {
  links_[{{from, out.Unit}, out.Port}] = {{to, in.Unit}, in.Port};
}

Tracer::Finding Tracer::CheckForwarding(const std::vector<std::size_t>& members) const {
  std::vector<Source> sources;
  for (std::size_t member : members) {
    const std::vector<Source> own = SourcesOf(member);
    if (own.empty()) return fmt::format("{} has no module ID", names_[member]);
    sources.insert(sources.end(), own.begin(), own.end());
  }
  for (const Source& source : sources) {
    for (const Source& target : sources) {
      if (source.chip == target.chip) continue;
      // The budget is the largest number of chips there can be, so a path that uses it up has been
      // at some chip twice.
      if (Finding finding = Unicast(source, target, source.chip, names_.size() * standin::kMaxUnits)) {
        return fmt::format("a frame from {} to {} {}", Describe(source), Describe(target), *finding);
      }
    }
  }
  for (std::size_t member : members) {
    for (const Flood& flood : FloodsFrom(member)) {
      if (Finding finding = FindDuplicate(flood)) return finding;
      if (Finding finding = FindGap(flood, members)) return finding;
    }
  }
  return std::nullopt;
}

Tracer::Finding Tracer::CheckNoDuplicates() const { return CheckEveryFlood(&Tracer::FindDuplicate); }

Tracer::Finding Tracer::CheckNoLoops() const { return CheckEveryFlood(&Tracer::FindLoop); }

Tracer::Finding Tracer::CheckEveryFlood(Finding (Tracer::*find)(const Flood&) const) const {
  for (std::size_t node = 0; node < names_.size(); ++node) {
    // A switch without a module ID yields no floods and so passes here; CheckForwarding is what
    // reports it.
    for (const Flood& flood : FloodsFrom(node)) {
      if (Finding finding = (this->*find)(flood)) return finding;
    }
  }
  return std::nullopt;
}

std::vector<Tracer::Source> Tracer::SourcesOf(std::size_t node) const {
  std::vector<Source> sources;
  for (uint32_t unit = 0; unit < tables_[node]->UnitCount; ++unit) {
    for (uint32_t module : TablesOf({node, unit}).OwnModules.List()) sources.push_back({{node, unit}, module});
  }
  return sources;
}

std::string Tracer::Describe(const Source& source) const {
  return fmt::format("{} (module {})", names_[source.chip.node], source.module);
}

std::optional<Tracer::Port> Tracer::Cross(Port out, uint32_t module) const {
  // A port in the STP blocking state neither takes frames in nor sends them out.
  if (TablesOf(out.chip).Ports[out.number].StpBlocked) return std::nullopt;
  const auto link = links_.find(out);
  if (link == links_.end()) return std::nullopt;
  // The far port may also refuse the frame by the module it started from, however many chips it
  // has crossed since.
  const standin::PortTable& entry = TablesOf(link->second.chip).Ports[link->second.number];
  if (entry.StpBlocked || entry.BlockedSources.Has(module)) return std::nullopt;
  return link->second;
}

Tracer::Finding Tracer::Unicast(const Source& source, const Source& target, Chip at, std::size_t hops_left) const {
  const std::string& here = names_[at.node];
  const standin::UnitTables& unit = TablesOf(at);
  if (at == target.chip) return std::nullopt;
  // The library never routes a board's own module IDs: between the chips of one board the driver carries them.
  if (at.node == target.chip.node && links_.contains({at, standin::kInnerPort})) return std::nullopt;
  if (unit.OwnModules.Has(target.module)) return fmt::format("is taken by {}, which has that module ID too", here);
  if (hops_left == 0) return fmt::format("loops through {}", here);

  const std::vector<uint32_t> trunks = unit.Routes[target.module].List();
  if (trunks.empty()) return fmt::format("is lost: {} has no route", here);
  std::vector<Chip> next_hops;
  for (uint32_t trunk : trunks) {
    const std::vector<uint32_t> ports = unit.Trunks[trunk].Members.List();
    if (ports.empty()) return fmt::format("is lost in the empty trunk {} of {}", trunk, here);
    // Which trunk and member a frame takes is left open, so every port must carry it: one dead
    // cable fails the pair even when the others work.
    for (uint32_t port : ports) {
      const std::optional<Port> in = Cross({at, port}, source.module);
      if (!in) {
        if (unit.Ports[port].StpBlocked) return fmt::format("is lost at port {} of {}, which is blocked", port, here);
        return fmt::format("is lost beyond port {} of {}: {}", port, here,
                           links_.contains({at, port}) ? "the far end blocks it" : "the cable carries nothing");
      }
      // Parallel cables to one chip are followed once, which keeps the recursion from multiplying
      // at each trunk.
      if (std::ranges::find(next_hops, in->chip) == next_hops.end()) next_hops.push_back(in->chip);
    }
  }
  for (Chip next : next_hops) {
    if (Finding finding = Unicast(source, target, next, hops_left - 1)) return finding;
  }
  return std::nullopt;
}

std::vector<Tracer::Flood> Tracer::FloodsFrom(std::size_t node) const {
  std::vector<Flood> floods;
  for (const Source& source : SourcesOf(node)) {
    // These hashes bring each member of a trunk into use: with a widest trunk of 4, a trunk of 2
    // ports uses indexes 0, 1, 0, 1.
    for (uint32_t hash = 0; hash < widest_trunk_; ++hash) {
      Spread(floods.emplace_back(Flood{source, hash}), source.chip, platform::kCpuPort);
    }
  }
  return floods;
}

std::vector<uint32_t> Tracer::FloodExits(Chip chip, uint32_t in, uint32_t hash, const TrunkSet& spent) const {
  const standin::UnitTables& unit = TablesOf(chip);
  std::vector<uint32_t> exits;
  for (uint32_t number = 0; number < unit.Trunks.size(); ++number) {
    const standin::TrunkTable& trunk = unit.Trunks[number];
    if (!trunk.Exists || trunk.Members.Has(in) || spent.test(number)) continue;
    const std::vector<uint32_t> ports = trunk.Members.List();
    if (ports.empty() || IsSubTrunk(unit, trunk)) continue;
    const uint32_t out = ports[hash % ports.size()];
    if (!IsFloodStopped(unit, in, out)) exits.push_back(out);
  }
  return exits;
}

uint32_t Tracer::TrunkOf(Chip chip, uint32_t port) const {
  const standin::UnitTables& unit = TablesOf(chip);
  for (uint32_t number = 0; number < unit.Trunks.size(); ++number) {
    if (unit.Trunks[number].Exists && unit.Trunks[number].Members.Has(port) && !IsSubTrunk(unit, unit.Trunks[number]))
      return number;
  }
  return kNoTrunk;
}

void Tracer::Spread(Flood& flood, Chip chip, uint32_t in, TrunkSet spent) const {
  // Entry by any port but the inner one means that the flood starts or has reached another board,
  // where the trunks used on the last one do not count.
  if (in != standin::kInnerPort) spent.reset();
  if (const uint32_t entry = TrunkOf(chip, in); entry != kNoTrunk) spent.set(entry);
  const std::vector<uint32_t> exits = FloodExits(chip, in, flood.hash, spent);
  // All exits are marked before the first is followed. If this chip sends by trunk 3 and also
  // crosses to the board's other chip, that one must not send by trunk 3 again.
  TrunkSet onward = spent;
  for (uint32_t out : exits) {
    if (const uint32_t trunk = TrunkOf(chip, out); trunk != kNoTrunk) onward.set(trunk);
  }
  for (uint32_t out : exits) {
    const std::optional<Port> next = Cross({chip, out}, flood.source.module);
    if (!next) continue;
    ++flood.arrivals[next->chip];
    // The entry stays true while the walk beyond the port runs. Meeting the port again then is a
    // loop; meeting it later, when false, is only another arrival, already counted above. Neither
    // is walked again, which ends the recursion. The map's iterator stays valid while deeper calls
    // insert.
    const auto [entry, first_time] = flood.entered.try_emplace(*next, true);
    if (first_time) {
      Spread(flood, next->chip, next->number, onward);
      entry->second = false;
    } else if (entry->second) {
      flood.loop = next;
    }
  }
}

Tracer::Finding Tracer::FindLoop(const Flood& flood) const {
  if (!flood.loop) return std::nullopt;
  return fmt::format("a flood from {} loops through {}", Describe(flood.source), names_[flood.loop->chip.node]);
}

Tracer::Finding Tracer::FindDuplicate(const Flood& flood) const {
  // A loop raises the arrival counts too, so it is reported first, as what it is.
  if (flood.loop) return FindLoop(flood);
  for (const auto& [chip, count] : flood.arrivals) {
    // This concerns only the chip that sent the flood; the other chip of its board goes by the
    // count below. So does a leaf served by its parents: one return passes, two do not.
    if (chip == flood.source.chip && !served_by_parents_.contains(chip.node)) {
      return fmt::format("a flood from {} comes back", Describe(flood.source));
    }
    if (count > 1) return fmt::format("a flood from {} arrives twice at {}", Describe(flood.source), names_[chip.node]);
  }
  return std::nullopt;
}

Tracer::Finding Tracer::FindGap(const Flood& flood, const std::vector<std::size_t>& members) const {
  for (std::size_t member : members) {
    // Arrival is asked of each chip, so when one chip of a board is the source, the other still
    // has to be reached.
    for (uint32_t unit = 0; unit < tables_[member]->UnitCount; ++unit) {
      const Chip chip{member, unit};
      if (chip == flood.source.chip || flood.arrivals.contains(chip)) continue;
      return fmt::format("a flood from {} never arrives at {}", Describe(flood.source), names_[member]);
    }
  }
  return std::nullopt;
}

}  // namespace lab
