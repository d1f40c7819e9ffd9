#pragma once

#include <bitset>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "standin/chip_tables.h"
#include "standin/models.h"

namespace lab {

// Walks data frames through the tables that the chips really hold, and nothing else.
class Tracer {
 public:
  // What went wrong with some frame, in words.
  using Finding = std::optional<std::string>;

  // Gives the switch's number. The tables must outlive the tracer.
  std::size_t AddSwitch(std::string name, const standin::ChipTables& tables);
  // That leaf leaves it to its parents to flood to its own ports, so its floods may come back to it once.
  void LetFloodsReturn(std::size_t leaf) { served_by_parents_.insert(leaf); }
  // One direction of a cable that carries frames.
  void AddLink(std::size_t from, standin::ChipPort out, std::size_t to, standin::ChipPort in);

  // Each of `members` reaches every other, and a flood from each arrives exactly once at all the rest.
  Finding CheckForwarding(const std::vector<std::size_t>& members) const;
  // No flood from any switch arrives twice anywhere, or comes back.
  Finding CheckNoDuplicates() const;
  // No flood from any switch circles for ever.
  Finding CheckNoLoops() const;

 private:
  struct Chip {
    std::size_t node;
    uint32_t unit;
    auto operator<=>(const Chip&) const = default;
  };
  struct Port {
    Chip chip;
    uint32_t number;
    auto operator<=>(const Port&) const = default;
  };
  struct Source {
    Chip chip;
    uint32_t module;
  };
  struct Flood {
    Source source;
    uint32_t hash;  // picks the member of each trunk
    std::map<Chip, uint32_t> arrivals;
    std::map<Port, bool> entered;  // true while the walk is beyond that port
    std::optional<Port> loop;
  };

  const standin::UnitTables& TablesOf(Chip chip) const { return tables_[chip.node]->Units[chip.unit]; }
  std::vector<Source> SourcesOf(std::size_t node) const;
  std::string Describe(const Source& source) const;

  // Where a frame from `module` that leaves by `out` is taken in, if anywhere: not at all when either end is blocked.
  std::optional<Port> Cross(Port out, uint32_t module) const;

  Finding Unicast(const Source& source, const Source& target, Chip at, std::size_t hops_left) const;

  // A switch's own floods enter its chip by the CPU's port.
  std::vector<Flood> FloodsFrom(std::size_t node) const;
  // The chips of one board flood as one: a trunk that spans them is left once, and never by the trunk that the
  // flood came in by. These travel with the flood to the board's other chip.
  using TrunkSet = std::bitset<standin::kTrunks>;
  static constexpr uint32_t kNoTrunk = UINT32_MAX;
  std::vector<uint32_t> FloodExits(Chip chip, uint32_t in, uint32_t hash, const TrunkSet& spent) const;
  uint32_t TrunkOf(Chip chip, uint32_t port) const;
  void Spread(Flood& flood, Chip chip, uint32_t in, TrunkSet spent = {}) const;
  Finding FindLoop(const Flood& flood) const;
  Finding FindDuplicate(const Flood& flood) const;
  Finding FindGap(const Flood& flood, const std::vector<std::size_t>& members) const;
  Finding CheckEveryFlood(Finding (Tracer::*find)(const Flood&) const) const;

  std::vector<std::string> names_;
  std::vector<const standin::ChipTables*> tables_;
  std::set<std::size_t> served_by_parents_;
  std::map<Port, Port> links_;
  std::size_t widest_trunk_ = 1;
};

}  // namespace lab
