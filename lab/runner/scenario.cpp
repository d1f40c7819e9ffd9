/*
 * Turns the text of a scenario into actions and plays them in order on a Network. Play has every
 * line parsed before the first is played, so a misspelt line stops the run before anything has
 * happened. A verb's parser takes its words at once and returns a closure that holds names, not
 * switches, since switches and roles can be looked up only while playing. Bad lines, unmet checks
 * and void runs travel as exceptions to Play, which prints them with the current line and picks
 * the exit code.
 */
#include "lab/runner/scenario.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/fabric_limits.h"
#include "base/packet.h"
#include "lab/runner/chaos.h"
#include "lab/runner/checks.h"
#include "lab/runner/errors.h"
#include "lab/runner/provisioning.h"
#include "lab/runner/report.h"
#include "lab/runner/upgrade.h"

namespace lab {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kMostReaders = 8;

// Declaring switches and cables.

std::array<uint8_t, 6> ParseMac(const std::string& text) {
  std::array<uint8_t, 6> mac = {};
  // Six pairs of digits and five separators make 17 characters. Pair i starts at 3 * i, so in
  // 02:00:00:12:34:56 pair 3 is the "12" at offset 9, and the "0x" put before it has it read as
  // hexadecimal.
  if (text.size() != mac.size() * 3 - 1) throw Unplayable("'{}' is not a MAC such as 02:00:00:12:34:56", text);
  for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = ParseNumber("0x" + text.substr(i * 3, 2));
  return mac;
}

// Runs twice for each option: on a trial while the line is read, and on the real switch when it is
// played. It must therefore depend on nothing but its arguments.
void SetOption(SwitchOptions& options, const std::string& name, const std::string& value) {
  constexpr std::string_view kEnvironmentPrefix = "env.";
  if (name == "id") {
    options.id = ParseNumber(value, 1, swarm::kMaxMembers);
  } else if (name == "priority") {
    options.priority = ParseNumber(value, 1, UINT8_MAX);
  } else if (name == "competition-delay") {
    options.competition_delay = ParseNumber(value, 0, UINT8_MAX);
  } else if (name == "domain") {
    options.domain = ParseNumber(value);
  } else if (name == "type") {
    // Writes the same field as `board` below, which takes the number as it is; if a line has both,
    // the later one counts.
    options.board.BoardType = standin::UsualBoardType(ParseNumber(value));
  } else if (name == "board") {
    options.board.BoardType = ParseNumber(value);
  } else if (name == "cpu") {
    ParseChoice(value, {"native", "sanitize", "powerpc", "tsan"});
    options.cpu = value;
  } else if (name == "mac") {
    options.board.Mac = ParseMac(value);
  } else if (name == "version") {
    options.board.Version = value;
  } else if (name == "management") {
    options.management = ParseChoice(value, {"off", "on"}) == 1;
  } else if (name == "readers") {
    options.readers = ParseNumber(value, 0, kMostReaders);
  } else if (name == "fabric") {
    options.fabric = ParseChoice(value, {"off", "on"}) == 1;
  } else if (name == "record") {
    options.record = ParseChoice(value, {"off", "on"}) == 1;
  } else if (name.starts_with(kEnvironmentPrefix)) {
    // The rest of the name is the variable: env.LEVEL=3 sets LEVEL to 3.
    options.environment[name.substr(kEnvironmentPrefix.size())] = value;
  } else {
    throw Unplayable("'{}' is not an option", name);
  }
}

// Takes all the remaining words of the line, so it must be the last to read from them. Each option
// is tried on a throwaway SwitchOptions, which makes a bad name or value fail while the scenario
// is read.
std::function<void(Switch&)> ParseOptions(Words& words) {
  std::vector<std::pair<std::string, std::string>> options;
  SwitchOptions trial;
  while (!words.AtEnd()) {
    // The references point into the vector and hold only until the next emplace_back, so they are
    // used at once.
    const auto& [name, value] = options.emplace_back(words.Option());
    SetOption(trial, name, value);
  }
  return [options](Switch& device) {
    // Options can be set only before a switch is first powered on, and this is known only when the
    // line is played.
    if (device.ever_on) throw Unplayable("{} has been switched on already", device.name);
    for (const auto& [name, value] : options) SetOption(device.options, name, value);
  };
}

Action DeclareSwitch(Words& words) {
  const std::string name = words.Declare(words.Next("a name"));
  return [name, apply = ParseOptions(words)](Network& network) { apply(network.Declare(name)); };
}

Action DeclareStack(Words& words, bool closed) {
  // A ring needs two switches to close, while a chain may be a single switch without cables. The
  // lower bound of 1 also keeps names.size() - 1 below from wrapping.
  const uint32_t size = words.Number(closed ? 2 : 1, swarm::kMaxMembers);
  std::vector<std::string> names;
  for (uint32_t id = 1; id <= size; ++id) names.push_back(words.Declare(fmt::format("s{}", id)));
  return [names, closed, apply = ParseOptions(words)](Network& network) {
    for (uint32_t id = 0; const std::string& name : names) {
      Switch& device = network.Declare(name);
      // Set before the line's options are applied, so an `id` among them replaces it, in every
      // member alike.
      device.options.id = ++id;
      apply(device);
    }
    // Port 1 of each switch goes to port 2 of the next. A ring of three gets s1:1 - s2:2, s2:1 -
    // s3:2 and s3:1 - s1:2, the last through the modulo; a chain of three stops after two cables.
    for (std::size_t i = 0; i < names.size() - (closed ? 0 : 1); ++i) {
      network.AddStackCable(network.Find(names[i]), 1, network.Find(names[(i + 1) % names.size()]), 2);
    }
  };
}

Action AddCable(Words& words) {
  const PortReference a = words.Port();
  const PortReference b = words.Port();
  // The labels become port numbers here, while the line is read, so a label that is no number
  // fails before play.
  return [a, b, a_port = ParseNumber(a.label), b_port = ParseNumber(b.label)](Network& network) {
    network.AddStackCable(network.Find(a.owner), a_port, network.Find(b.owner), b_port);
  };
}

Action AddUplink(Words& words) {
  const std::string leaf = words.SwitchName();
  const std::string parent = words.SwitchName();
  const uint32_t slot = words.Number(1);
  const auto kind = [&]() -> std::optional<standin::InterfaceType> {
    if (words.Take("10GE")) return standin::k10GE;
    if (words.Take("40GE")) return standin::k40GE;
    return std::nullopt;
  };
  std::optional<standin::InterfaceType> leaf_kind = kind();
  // The leaf's own slot and the kind may both be left out. After the parent's slot, "10GE" gives
  // own slot 0 and that kind, "2 10GE" gives own slot 2 and that kind, and nothing gives 0 and no
  // kind. What is neither a kind nor the end of the line must be a slot of at least 1.
  const uint32_t own_slot = leaf_kind || words.AtEnd() ? 0 : words.Number(1);
  if (!leaf_kind) leaf_kind = kind();
  return [leaf, parent, slot, own_slot, leaf_kind](Network& network) {
    network.AddUplink(network.Find(leaf), network.Find(parent), slot, own_slot, leaf_kind);
  };
}

// Doing things to them.

// `all`, or the switches named.
Action ToSwitches(Words& words, void (Network::*turn)(Switch&)) {
  const bool all = words.Take("all");
  const std::vector<std::string> names = all ? std::vector<std::string>() : words.SwitchNames();
  if (!all && names.empty()) throw Unplayable("a switch is missing");
  return [all, names, turn](Network& network) {
    // Collecting the switches first means that one named twice, or by both name and role, is
    // turned once. They are turned in the network's order, not in the order written.
    std::set<const Switch*> named;
    for (const std::string& name : names) named.insert(&network.Find(name));
    for (Switch& device : network.switches()) {
      if (all || named.contains(&device)) (network.*turn)(device);
    }
  };
}

// A port may stand for several cables, so the change is made at each of them. Which they are is
// settled when the line is played, not when it is read.
Action AtEachEnd(const PortReference& port, const std::function<void(Network&, CableEnd&)>& change) {
  return [port, change](Network& network) {
    for (CableEnd* end : port.Resolve(network)) change(network, *end);
  };
}

Action Plug(Words& words, bool plugged) {
  return AtEachEnd(words.Port(),
                   [plugged](Network& network, CableEnd& end) { network.SetPlugged(*end.cable, plugged); });
}

// Two leaves' uplinks to one parent trade their ports at the parent's panel, each parent's end keeping its slot: the
// first cable of one with the first of the other, and so on.
Action Recable(Words& words) {
  const PortReference first = words.Port();
  const PortReference second = words.Port();
  return [first, second](Network& network) {
    const std::vector<CableEnd*> ours = first.Resolve(network);
    const std::vector<CableEnd*> theirs = second.Resolve(network);
    // True for the leaf's end of an uplink: only the parent's end carries the slot. Naming the
    // port from the parent's side is thus refused.
    const auto uplink = [](const CableEnd* end) { return end->Far().leaf_slot != 0 && end->leaf_slot == 0; };
    if (ours.size() != theirs.size() || !std::ranges::all_of(ours, uplink) || !std::ranges::all_of(theirs, uplink) ||
        ours.front()->owner == theirs.front()->owner || ours.front()->Far().owner != theirs.front()->Far().owner) {
      throw Unplayable("{}:{} and {}:{} are not as many uplinks of two leaves to one parent", first.owner, first.label,
                       second.owner, second.label);
    }
    // All pairs are settled before the first trade, so that no trade can affect which cables are
    // matched.
    std::vector<std::pair<Cable*, Cable*>> pairs;
    for (std::size_t i = 0; i < ours.size(); ++i) pairs.emplace_back(ours[i]->cable, theirs[i]->cable);
    for (const auto& [a, b] : pairs) network.TradeEnds(*a, *b);
  };
}

Action Mute(Words& words, bool muted) {
  // Read in a statement of its own because "out" comes after it on the line, and C++ does not fix
  // the order in which the arguments of one call are evaluated.
  const PortReference port = words.Port();
  // With "out" only this end is muted or unmuted, without it the far end as well.
  return AtEachEnd(port, [muted, one_way = words.Take("out")](Network&, CableEnd& end) {
    end.muted = muted;
    if (!one_way) end.Far().muted = muted;
  });
}

// Replaces the whole impairment at both ends. A fault that is not written goes back to its
// default, so a line with a port and no options removes what an earlier one set.
Action Impair(Words& words) {
  const PortReference port = words.Port();
  Impairment faults;
  while (!words.AtEnd()) {
    const auto [name, value] = words.Option();
    uint32_t* const chances[] = {&faults.lose, &faults.repeat, &faults.corrupt};
    // The choice doubles as an index into `chances`: "corrupt" is 2 and selects the third, while
    // "delay" is 3, past the array, and takes a duration instead of a percentage.
    const std::size_t which = ParseChoice(name, {"lose", "repeat", "corrupt", "delay"});
    if (which < std::size(chances)) {
      *chances[which] = ParseNumber(value, 0, 100);
    } else {
      faults.delay = ParseDuration(value);
    }
  }
  return AtEachEnd(port, [faults](Network&, CableEnd& end) { end.impairment = end.Far().impairment = faults; });
}

Action Drop(Words& words) {
  // In the same order as the words in the ParseChoice below, whose result is the index; change
  // both together.
  constexpr uint32_t kModules[] = {swarm::STK_PKT_MODULE_PRO, swarm::STK_PKT_MODULE_LCM, swarm::STK_PKT_MODULE_VSTK_ADP,
                                   swarm::STK_PKT_MODULE_VSTK_PRO, swarm::STK_PKT_MODULE_VSTK_LCM};
  const std::string name = words.SwitchName();
  const uint32_t module =
      kModules[ParseChoice(words.Next("a module"), {"pro", "lcm", "fabric-adp", "fabric-pro", "fabric-lcm"})];
  const PacketKind kind{module, words.Number()};
  // Without a count the drop goes on practically without end, until `undrop`. A second line for
  // the same module and number replaces the count, and does not add to it.
  const uint32_t count = words.AtEnd() ? UINT32_MAX : words.Number(1);
  return [name, kind, count](Network& network) { network.Find(name).drops[kind] = count; };
}

Action Undrop(Words& words) {
  return [name = words.SwitchName()](Network& network) { network.Find(name).drops.clear(); };
}

Action Switchover(Words& words) {
  return [name = words.SwitchName()](Network& network) { network.Command(network.Find(name), "switchover"); };
}

// Both parents keep the whole fabric's configuration.
void ConfigureFabricPort(Network& network, const CableEnd& end) {
  // Expects the parent's end of an uplink, with `configured` already holding the new value, which
  // decides between adding and removing.
  const std::string line = fmt::format("{} {} {} {} {}", end.configured ? "add-fabric-port" : "remove-fabric-port",
                                       FabricPortOf(end.leaf_slot, network.cables()), end.leaf_slot,
                                       end.owner->options.id, standin::PanelPortOf(end.port.Name));
  for (Switch* parent : StackOf(*end.owner, network.cables())) {
    // A parent that is down is passed over, so it gets neither the command nor the request to
    // save.
    if (!parent->IsUp()) continue;
    network.Command(*parent, line);
    parent->options.fabric = true;  // also one declared without: it runs with the fabric ports now, and saves them
    network.AskToSave(*parent);
  }
}

Action Configure(Words& words, bool configured) {
  return AtEachEnd(words.Port(), [configured](Network& network, CableEnd& end) {
    // Set before the call below, which reads it from the end. A slot marks the parent's end of an
    // uplink; an end with neither slot nor stack port belongs to a leaf.
    end.configured = configured;
    if (end.leaf_slot != 0) return ConfigureFabricPort(network, end);
    if (end.stack_port == 0) throw Unplayable("{} is a leaf, which has no configuration", end.owner->name);
    network.Command(*end.owner, fmt::format("{} {} {}", configured ? "add-port" : "remove-port", end.stack_port,
                                            standin::PanelPortOf(end.port.Name)));
    network.AskToSave(*end.owner);
  });
}

// The configuration of `master`, which outlasts its reboots, has another switch's port shut down.
Action Shut(Words& words) {
  const std::string master = words.SwitchName();
  return AtEachEnd(words.Port(), [master](Network& network, CableEnd& end) {
    Switch& device = network.Find(master);
    // Kept even when the master is down, and sent at once only if it is up. The port's owner is
    // named by the ID in its options, not by the one it reports at the moment.
    device.standing_orders.push_back(
        fmt::format("shut-port {} {}", end.owner->options.id, standin::PanelPortOf(end.port.Name)));
    if (device.IsUp()) network.Command(device, device.standing_orders.back());
  });
}

// A member takes its new ID at its next start. A leaf is known by the slot that the parents bind to its fabric
// ports, so each parent that runs binds the new slot to them, and saves.
Action Renumber(Words& words) {
  const std::string name = words.SwitchName();
  // Whether the name is a member's or a leaf's is not known while reading, so the range here is
  // the wide one, and each case below narrows it.
  return [name, id = words.Number(1, swarm::vstk::kLastLeafSlot)](Network& network) {
    Switch& device = network.Find(name);
    std::vector<CableEnd*> uplinks;
    for (Cable& cable : network.cables()) {
      const CableEnd& own = cable.ends[0];
      // A leaf is a switch that owns the first end of a cable whose second end has a slot. The
      // parents' ends are collected, as it is they that hold the slot.
      if (own.owner == &device && own.leaf_slot == 0 && cable.ends[1].leaf_slot != 0) uplinks.push_back(&cable.ends[1]);
    }
    if (uplinks.empty()) {
      if (id > swarm::kMaxMembers) throw Unplayable("member IDs are 1 to {}", swarm::kMaxMembers);
      return network.Command(device, fmt::format("renumber {}", id));
    }
    if (!swarm::vstk::IsLeafSlot(id)) {
      throw Unplayable("leaf IDs are {} to {}", swarm::vstk::kFirstLeafSlot, swarm::vstk::kLastLeafSlot);
    }
    for (const Cable& cable : network.cables()) {
      // The switch's own cables are exempt, so binding a leaf to the slot it already has is
      // allowed. Checking before anything changes leaves the cables as they were when the line is
      // refused.
      if (cable.ends[1].leaf_slot == id && cable.ends[0].owner != &device) {
        throw Unplayable("slot {} is bound to the uplinks of {}", id, cable.ends[0].owner->name);
      }
    }
    // Must be looked up before the slots are rewritten, because it is found by the old slot. The
    // parents are then told to bind this same fabric port to the new one.
    const uint32_t fabric_port = FabricPortOf(uplinks.front()->leaf_slot, network.cables());
    for (CableEnd* end : uplinks) end->leaf_slot = id;  // the fabric port keeps its number
    for (Switch* parent : StackOf(*uplinks.front()->owner, network.cables())) {
      if (!parent->IsUp()) continue;
      network.Command(*parent, fmt::format("bind-fabric-port {} {}", fabric_port, id));
      network.AskToSave(*parent);
    }
  };
}

Action Ping(Words& words) {
  const std::string parent = words.SwitchName();
  return [parent, leaf = words.SwitchName()](Network& network) {
    // Uses the ID that the leaf reports when the line is played, so a renumbered leaf is pinged
    // under its present one.
    network.Command(network.Find(parent), fmt::format("ping {}", network.Find(leaf).status.id.Get()));
  };
}

Action SingleHomedAlarm(Words& words) {
  const std::string parent = words.SwitchName();
  // The choice is itself the value sent: 0 for off, 1 for on.
  return [parent, on = ParseChoice(words.Next("on or off"), {"off", "on"})](Network& network) {
    network.Command(network.Find(parent), fmt::format("single-homed-alarm {}", on));
  };
}

// Letting time pass.

// The line as written, with what its roles stand for.
std::string Described(const std::string& text, const Network& network) {
  const std::string roles = network.DescribeRoles();
  return roles.empty() ? text : fmt::format("{} ({})", text, roles);
}

Action Run(Words& words) {
  return [duration = words.Duration()](Network& network) { network.RunUntil(network.now() + duration); };
}

// Turns a check that does not hold into the Failure that ends the scenario. It refreshes nothing,
// which is left to the callers.
void Require(const Check& check, Network& network) {
  const Verdict verdict = check(network);
  if (!verdict.holds) throw Failure("seen instead: {}", verdict.seen);
}

Action Expect(Words& words) {
  return [check = ParseCheck(words)](Network& network) {
    network.Refresh();
    Require(check, network);
  };
}

Action Within(Words& words) {
  const Time limit = words.Duration();
  return [limit, text = words.Text(), check = ParseCheck(words)](Network& network) {
    const Time start = network.now();
    // Looks a hundred times over the limit, but at least 100 us and at most 100 ms apart: a limit
    // of 5 s gives 50 ms, one of 60 s would give 600 ms and is cut to 100 ms.
    const Time pace = std::clamp<Time>(limit / 100, 100us, 100ms);
    for (network.Refresh(); !check(network).holds && network.now() < start + limit; network.Refresh()) {
      // The last step is shortened to end exactly at the limit, so there is always a look at that
      // moment.
      network.RunUntil(std::min(network.now() + pace, start + limit), [] {});  // keeps the tables fresh
    }
    // Throws if the loop ended because of the limit. The time said below is that of the look that
    // found the check holding, up to one pace after it came true.
    Require(check, network);
    network.Say(fmt::format("{}: holds after {} s", Described(text, network), Seconds(network.now() - start)));
  };
}

// As `throughout` looks, after every change: a state that comes and goes between two looks of `within`.
Action Sometime(Words& words) {
  const Time limit = words.Duration();
  return [limit, text = words.Text(), check = ParseCheck(words)](Network& network) {
    // Thrown from the callback to leave RunUntil early. Being a type of its own, it cannot be
    // mistaken for a Failure, which passes through the handler below.
    struct Seen {};
    const Time start = network.now();
    network.Refresh();
    // Lives outside the callback so that, when time runs out, the last state seen can be put into
    // the message. A check that holds at the outset ends the line without any time passing.
    Verdict verdict = check(network);
    try {
      if (!verdict.holds) {
        network.RunUntil(start + limit, [&] {
          verdict = check(network);
          if (verdict.holds) throw Seen();
        });
      }
    } catch (const Seen&) {
    }
    if (!verdict.holds) throw Failure("seen instead: {}", verdict.seen);
    network.Say(fmt::format("{}: holds after {} s", Described(text, network), Seconds(network.now() - start)));
  };
}

Action Throughout(Words& words) {
  const Time duration = words.Duration();
  return [duration, check = ParseCheck(words)](Network& network) {
    network.Refresh();
    Require(check, network);
    // Looks after every change; the looks before and after this call cover the first and last
    // moments, even if nothing changes in between.
    network.RunUntil(network.now() + duration, [&] { Require(check, network); });
    network.Refresh();
    Require(check, network);
  };
}

Action Chaos(Words& words) {
  const Time duration = words.Duration();
  ChaosKinds kinds;
  while (!words.AtEnd()) {
    const std::string kind = words.Next("a kind of fault");
    const std::size_t equals = kind.find('=');
    if (equals == std::string::npos) {
      // The pointers stand in the order of the words below. Words without an equals sign are
      // switched on here, while those with one carry names.
      bool* const wanted[] = {&kinds.switchover, &kinds.drop, &kinds.bursts, &kinds.swap};
      *wanted[ParseChoice(kind, {"switchover", "drop", "bursts", "swap"})] = true;
      continue;
    }
    const std::string value = kind.substr(equals + 1);
    if (value.empty()) throw Unplayable("{} names nothing", kind);
    const std::size_t key = ParseChoice(kind.substr(0, equals), {"join", "upgrade", "upgrade-when-stacked", "clone"});
    if (key == 1 || key == 2) {
      kinds.upgrade = value;
      // Both keys share one value, so the last written wins, along with whether it waits for the
      // stack.
      kinds.upgrade_when_stacked = key == 2;
      continue;
    }
    std::vector<std::string>& names = key == 0 ? kinds.joining : kinds.clones;
    // Splits at the commas. For "s4,s5" the first turn takes "s4" and goes on from 3, the second
    // finds no comma, takes "s5" and leaves 6, which is past the size and ends the loop. A comma
    // at the end yields an empty name.
    for (std::size_t from = 0; from <= value.size();) {
      const std::size_t comma = std::min(value.find(',', from), value.size());
      names.push_back(value.substr(from, comma - from));
      if (IsRole(names.back())) throw Unplayable("a role cannot {}: name the switch", key == 0 ? "join" : "be a clone");
      from = comma + 1;
    }
  }
  return [duration, kinds](Network& network) {
    // Whether a switch is on depends on the lines played before, so this is checked now, and for
    // all names before the first fault is made.
    for (const std::string& name : kinds.joining) {
      if (network.Find(name).powered) throw Failure("{} is on already, and cannot join", name);
    }
    for (const std::string& name : kinds.clones) {
      if (network.Find(name).powered) throw Failure("{} is on already: a clone starts off", name);
    }
    PlayChaos(network, duration, kinds);
  };
}

using Allocations = std::map<std::pair<std::string, uint32_t>, int32_t>;  // by switch and module

// The fewest over a while, so that a packet waiting for its acknowledgement does not count.
Allocations FewestAllocations(Network& network, Time window, const std::function<void()>& after_change) {
  Allocations fewest;
  for (const Time end = network.now() + window; network.now() < end;) {
    // Samples once a second, with a shorter last step when the window is no whole number of
    // seconds.
    network.RunUntil(std::min(network.now() + Time(1s), end), after_change);
    for (const Switch& device : network.switches()) {
      for (uint32_t module = 0; module < swarm::kModuleCount; ++module) {
        const int32_t now = device.status.allocations[module];
        // The first sample becomes the minimum, and later ones find the entry and leave it in
        // place. Starting from zero would hide all growth.
        int32_t& least = fewest.try_emplace({device.name, module}, now).first->second;
        least = std::min(least, now);
      }
    }
  }
  return fewest;
}

// With a check, that holds throughout as well.
Action NoGrowth(Words& words) {
  const Time duration = words.Duration();
  const std::optional<Check> check = words.AtEnd() ? std::nullopt : std::optional(ParseCheck(words));
  return [duration, check](Network& network) {
    // Stays empty when the line has no check, and is handed on to RunUntil like that.
    std::function<void()> after_change;
    if (check) {
      after_change = [&] { Require(*check, network); };
      network.Refresh();
      after_change();
    }
    // The two windows are part of the duration: of 100 s, the first 10 give the count before, 80
    // pass, and the last 10 give the count after.
    const Time window = duration / 10;
    const Allocations before = FewestAllocations(network, window, after_change);
    network.RunUntil(network.now() + duration - 2 * window, after_change);
    const Allocations after = FewestAllocations(network, window, after_change);
    if (check) {
      network.Refresh();
      after_change();
    }
    for (const auto& [account, count] : after) {
      // Even one allocation more is a failure, while the same or fewer is fine. Both passes go
      // over the same switches and modules, so `at` finds each account.
      if (count <= before.at(account)) continue;
      throw Failure("module {} of {} grew from {} to {} allocations", account.second, account.first, before.at(account),
                    count);
    }
  };
}

using Parser = Action (*)(Words&);

// These lines are printed as they are played.
const std::map<std::string_view, Parser> kEvents = {
    {"on", [](Words& words) { return ToSwitches(words, &Network::PowerOn); }},
    {"off", [](Words& words) { return ToSwitches(words, &Network::PowerOff); }},
    {"pull", [](Words& words) { return Plug(words, false); }},
    {"plug", [](Words& words) { return Plug(words, true); }},
    {"recable", Recable},
    {"mute", [](Words& words) { return Mute(words, true); }},
    {"unmute", [](Words& words) { return Mute(words, false); }},
    {"impair", Impair},
    {"drop", Drop},
    {"undrop", Undrop},
    {"switchover", Switchover},
    {"renumber", Renumber},
    {"save", [](Words& words) { return ToSwitches(words, &Network::AskToSave); }},
    {"configure", [](Words& words) { return Configure(words, true); }},
    {"unconfigure", [](Words& words) { return Configure(words, false); }},
    {"shut", Shut},
    {"group", Group},
    {"upgrade", Upgrade},
    {"rollback-time", RollbackTime},
    {"package", NextPackage},
    {"report", ChangeReport},
    {"forget", ForgetKeys},
    {"ping", Ping},
    {"single-homed-alarm", SingleHomedAlarm},
};

// Looked up before the events, and played without being printed. Checks print their own results
// where they have any to tell.
const std::map<std::string_view, Parser> kQuietLines = {
    {"ring", [](Words& words) { return DeclareStack(words, true); }},
    {"chain", [](Words& words) { return DeclareStack(words, false); }},
    {"switch", DeclareSwitch},
    {"cable", AddCable},
    {"uplink", AddUplink},
    {"run", Run},
    {"expect", Expect},
    {"within", Within},
    {"throughout", Throughout},
    {"sometime", Sometime},
    {"chaos", Chaos},
    {"no-growth", NoGrowth},
    {"mark", [](Words&) -> Action { return [](Network& network) { network.Mark(); }; }},
    {"show", [](Words&) -> Action { return Show; }},
};

Action ParseVerb(Words& words) {
  const std::string verb = words.Next("a verb");
  if (const auto quiet = kQuietLines.find(verb); quiet != kQuietLines.end()) return quiet->second(words);
  const auto event = kEvents.find(verb);
  if (event == kEvents.end()) throw Unplayable("'{}' is not a word of the lab", verb);
  // Said before the action is run, so the line is in the output even if the action throws.
  return [text = words.Text(), action = event->second(words)](Network& network) {
    network.Say("> " + Described(text, network));
    action(network);
  };
}

// Whether the lines up to an "if"'s "end" are played; if not, `skipped` says which are not.
using Condition = std::function<bool(Network&, const std::string& skipped)>;

// Roles are resolved as in every other line: should the check throw, they stay resolved for the report.
Condition ParseCondition(Words& words) {
  Check check = ParseCheck(words);
  // Nothing may follow the check on the line of an "if"; the lines it governs come below it.
  words.ExpectEnd();
  return [text = words.Text(), roles = words.Roles(), check = std::move(check)](Network& network,
                                                                                const std::string& skipped) {
    network.ResolveRoles(roles);
    network.Refresh();
    const Verdict verdict = check(network);
    network.Say(verdict.holds
                    ? Described(text, network) + ": holds"
                    : fmt::format("{}: seen {}, so {} skipped", Described(text, network), verdict.seen, skipped));
    // Comes after the message, since Described needs the roles to say what they stand for.
    network.ForgetRoles();
    return verdict.holds;
  };
}

// A line has either an action or a condition, and Play tells an "if" by its condition not being
// empty.
struct Line {
  int number;
  std::string text;
  Action action;
  Condition condition;  // of an "if"
  std::size_t end = 0;  // of an "if": the index of its "end"
};

// "lines 4 to 6 are", "line 4 is", or "nothing is": those between an "if" and its "end".
std::string Between(const std::vector<Line>& lines, std::size_t if_line) {
  // Works with indices but prints line numbers, which differ as blank lines are not kept. An "if"
  // at index 3 with its end at 6 governs 4 and 5; with its end at 4, first is 4 and last is 3, so
  // there is nothing between.
  const std::size_t first = if_line + 1;
  const std::size_t last = lines[if_line].end - 1;
  if (first > last) return "nothing is";
  if (first == last) return fmt::format("line {} is", lines[first].number);
  return fmt::format("lines {} to {} are", lines[first].number, lines[last].number);
}

// Reads the lines. An "if" and its "end" become lines of their own, the "end" one that does nothing.
std::vector<Line> ParseLines(std::istream& scenario, Line& current) {
  // `current` belongs to the caller and is filled as the reading goes on, so when a line throws,
  // the caller can name it. The set of switches is shared by all lines, letting later ones refer
  // to names declared earlier.
  std::vector<Line> lines;
  std::vector<std::size_t> open;  // the "if" lines
  std::set<std::string> switches;
  while (std::getline(scenario, current.text)) {
    ++current.number;
    Words words(current.text, switches);
    if (words.AtEnd()) continue;
    if (words.Take("if")) {
      open.push_back(lines.size());
      lines.push_back({current.number, words.Text(), {}, ParseCondition(words)});
    } else if (words.Take("end")) {
      words.ExpectEnd();
      if (open.empty()) throw Unplayable("this end closes no if");
      // The last "if" opened is the first closed, which is how they nest. Its end is stored as an
      // index into `lines`, where the next statements put the "end" itself.
      lines[open.back()].end = lines.size();
      open.pop_back();
      lines.push_back({current.number, words.Text(), [](Network&) {}});
    } else {
      lines.push_back({current.number, words.Text(), ParseLine(words)});
    }
  }
  if (!open.empty()) {
    // Points the report at the innermost "if" left open instead of at the last line of the text.
    current = lines[open.back()];
    throw Unplayable("this if has no end");
  }
  return lines;
}

}  // namespace

Action ParseLine(Words& words) {
  // The roles are complete only once the verb has taken its words, so they are asked for
  // afterwards. A line without roles needs no wrapping.
  Action action = ParseVerb(words);
  words.ExpectEnd();
  if (words.Roles().empty()) return action;
  // Should the line throw, its roles stay resolved for the report.
  return [roles = words.Roles(), action = std::move(action)](Network& network) {
    network.ResolveRoles(roles);
    action(network);
    network.ForgetRoles();
  };
}

ExitCode Play(std::istream& scenario, const std::string& name, Network& network) {
  // Outlives the try block because the handlers print it: while parsing it is the line being read,
  // afterwards the line being played.
  Line current{};
  // Whatever a run ends with, it is void once a folder that a switch keeps its flash in was taken away.
  const auto void_run = [&](const std::string& why) {
    // Output already printed is flushed first, so that the error appears after the lines that led
    // to it.
    std::fflush(stdout);
    fmt::print(stderr, "{}:{}: at {} s: {}\n  {}\n", name, current.number, Seconds(network.now()), current.text, why);
    return kUnplayable;
  };
  try {
    const std::vector<Line> lines = ParseLines(scenario, current);
    for (std::size_t next = 0; next < lines.size(); ++next) {
      current = lines[next];
      if (!current.condition) {
        current.action(network);
      } else if (!current.condition(network, Between(lines, next))) {
        // Goes to the "end", and the loop's increment then moves past it. Inner ifs lie before
        // that index and are skipped along with the rest.
        next = current.end;
      }
    }
    network.Refresh();
    // Asked even when every line held, as a lost folder makes a good result void too. The handlers
    // below ask likewise before they report their own error.
    if (const std::optional<std::string> lost = network.LostFolder()) return void_run(*lost);
    return kAllHolds;
  } catch (const Voided& error) {
    return void_run(error.what());
  } catch (const Unplayable& error) {
    if (const std::optional<std::string> lost = network.LostFolder()) return void_run(*lost);
    std::fflush(stdout);
    fmt::print(stderr, "{}:{}: {}\n", name, current.number, error.what());
    return kUnplayable;
  } catch (const Failure& failure) {
    if (const std::optional<std::string> lost = network.LostFolder()) return void_run(*lost);
    std::fflush(stdout);
    // The roles are still resolved here, because a line that throws never reaches its ForgetRoles,
    // so the message can say which switch each one meant.
    fmt::print(stderr, "{}:{}: at {} s: {}\n  {}\n", name, current.number, Seconds(network.now()),
               Described(current.text, network), failure.what());
    return kFailed;
  }
}

}  // namespace lab
