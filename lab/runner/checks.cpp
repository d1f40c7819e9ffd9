/*
 * Turns the words of a scenario line into a Check, a function that looks at the network and
 * returns a Verdict: whether it holds, and what was seen. ParseCheck reads checks joined by "and",
 * and ParseOneCheck finds each one's parser in kChecks by its name. A parser takes its words at
 * once, while the network is read only when the check runs, so one Check can be run again as the
 * network changes. Many parsers rest on Equals, which compares a fact with the wanted value as
 * text. The checks of forwarding, duplicates and loops instead ask a Tracer that TracerOf builds
 * anew for each run.
 */
#include "lab/runner/checks.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "lab/runner/errors.h"
#include "lab/runner/fabric_report.h"
#include "lab/runner/report.h"
#include "lab/runner/upgrade.h"

namespace lab {
namespace {

// Gives one fact about a switch, as a scenario would write it.
using Fact = std::function<std::string(Network&, const Switch&)>;

// The switch is found by name at each run, so the check holds no reference to it. Both sides are
// text, so the wanted value must be spelt just as the fact spells it. What was seen is returned
// either way, for Negation and for messages.
Check Equals(std::string name, std::string wanted, Fact fact) {
  return [name = std::move(name), wanted = std::move(wanted), fact = std::move(fact)](Network& network) {
    const std::string seen = fact(network, network.Find(name));
    return Verdict{seen == wanted, seen};
  };
}

// A check of the form "A N".
Check Counts(Words& words, uint32_t (*count)(const Switch&)) {
  // The name is taken in a statement of its own, here and in the parsers below: C++ leaves the
  // order in which a call's arguments are evaluated open, and the words must be taken from left to
  // right.
  const std::string name = words.SwitchName();
  return Equals(name, std::to_string(words.Number()),
                [count](Network&, const Switch& device) { return std::to_string(count(device)); });
}

// A check of the form "A VALUE".
Check Reads(Words& words, Fact fact) {
  const std::string name = words.SwitchName();
  return Equals(name, words.Next("a value"), std::move(fact));
}

// ParseChoice gives a place in the list, and the text comes from the list itself. An
// initializer_list has no index operator, hence begin().
std::string Choice(Words& words, std::initializer_list<std::string_view> choices) {
  return std::string(choices.begin()[ParseChoice(words.Next("a choice"), choices)]);
}

// An empty finding means that the tracer found nothing wrong; otherwise its text says what it
// found.
Verdict From(const Tracer::Finding& finding) { return {!finding, finding.value_or("it holds")}; }

// The switch's place in the network's list. TracerOf adds the switches in that same order and
// names the ends of its links by this number, so the two must stay in step.
std::size_t NumberOf(Network& network, const Switch& device) {
  return std::ranges::find(network.switches(), device.name, &Switch::name) - network.switches().begin();
}

Check RoleCheck(Words& words) {
  const std::string name = words.SwitchName();
  // The bare role is given only once the switch runs. Before that the fact has the role and the
  // state with a comma between them, or "rebooting" or "off", which equal none of the choices, so
  // the check fails until the role has settled.
  return Equals(name, Choice(words, {"master", "standby", "slave", "leaf"}), [](Network&, const Switch& device) {
    if (!device.IsUp()) return std::string(device.powered ? "rebooting" : "off");
    if (device.status.state == State::kRunning) return std::string(NameOf(device.status.role));
    return fmt::format("{}, {}", NameOf(device.status.role), NameOf(device.status.state));
  });
}

Check OneCheck(Words& words) {
  return [role = Choice(words, {"master", "standby", "slave", "leaf"})](Network& network) {
    // Two holders fail as none does, and the verdict then names them both.
    const std::vector<std::string> holders = network.Holders(role);
    return Verdict{holders.size() == 1, holders.empty() ? "none" : fmt::format("{}", fmt::join(holders, ","))};
  };
}

Check TopologyCheck(Words& words) {
  const std::string name = words.SwitchName();
  return Equals(name, Choice(words, {"ring", "chain"}),
                [](Network&, const Switch& device) { return NameOf(device.status.topology); });
}

Check ResetCheck(Words& words) {
  const std::string name = words.SwitchName();
  // Both sides are written as 0x and eight digits, so a cause of 18 reads 0x00000012. Only the
  // latest reset counts, and the last mark plays no part, unlike in the checks of resets below.
  return Equals(name, fmt::format("{:#010x}", words.Number()), [](Network&, const Switch& device) {
    return device.resets.empty() ? "no reset" : fmt::format("{:#010x}", device.resets.back());
  });
}

Check EnvironmentCheck(Words& words) {
  const std::string name = words.SwitchName();
  const std::string key = words.Next("a key");
  // The environment is read from the switch's folder at each run, so the check sees what has been
  // written there since the line was parsed.
  return Equals(name, words.Next("a value"),
                [key](Network&, const Switch& device) { return device.folder.ReadEnvironment()[key]; });
}

// Searches each file only where it has grown since the last time.
Check LogCheck(Words& words) {
  const std::string name = words.SwitchName();
  // The offsets and the result live in the check itself, which is why the lambda is mutable: a
  // check that is parsed anew searches the files from their start.
  return [name, text = words.Next("a text"), searched = std::map<std::string, std::size_t>(),
          found = false](Network& network) mutable {
    const standin::Folder& folder = network.Find(name).folder;
    for (const std::string& path : {folder.Path() + "/" + kDebugLog, folder.Path() + "/" + kKeyLog,
                                    folder.Path() + "/" + kHostLog, folder.ConsoleFile()}) {
      // A file that does not exist yet reads as empty and leaves its offset at 0, so it is
      // searched from the start once it appears.
      std::ifstream file(path, std::ios::binary);
      file.seekg(static_cast<std::streamoff>(searched[path]));
      const std::string added(std::istreambuf_iterator<char>(file), {});
      // Once found, the text counts as found in every later run, as the part that held it is not
      // read again.
      found = found || added.find(text) != std::string::npos;
      // The last bytes, as many as the text has, are read again next time, so that a text written
      // in two parts is still found. With a text of 5 bytes and 12 added ones the offset moves by
      // 7; with 3 added ones it stays.
      searched[path] += added.size() - std::min(added.size(), text.size());
    }
    return Verdict{found, found ? "it is there" : "no such text"};
  };
}

// Whether a check that takes `names`, or every switch when there are none, takes this one.
bool IsNamed(Network& network, const std::vector<std::string>& names, const Switch& device) {
  // The switches are compared by address, so a name stands for whatever switch Find gives for it.
  return names.empty() ||
         std::ranges::any_of(names, [&](const std::string& name) { return &network.Find(name) == &device; });
}

// Resets since the last mark. With "except CAUSE", each switch may have reset once with that cause, as the losers of
// a merge do; with "except CAUSE,CAUSE...", once for each time that a cause is named.
Check NoResetsCheck(Words& words) {
  std::vector<uint32_t> excepted;
  if (words.Take("except")) {
    const std::string causes = words.Next("a cause");
    // For "18,19" the first round takes 0 to 2 and goes on at 3; the second finds no comma, takes
    // the rest up to 5 and sets the start to 6, which ends the loop.
    for (std::size_t start = 0; start <= causes.size();) {
      const std::size_t end = std::min(causes.find(',', start), causes.size());
      excepted.push_back(ParseNumber(std::string_view(causes).substr(start, end - start)));
      start = end + 1;
    }
  }
  return [excepted, names = words.SwitchNames()](Network& network) {
    std::vector<std::string> resets;
    for (const Switch& device : network.switches()) {
      if (!IsNamed(network, names, device)) continue;
      // Kept for each switch apart, so that one switch's excepted reset does not use up another's.
      std::vector<bool> spared(excepted.size(), false);
      for (std::size_t i = device.marked_resets; i < device.resets.size(); ++i) {
        // Looks for an exception with this cause that is not used up yet. With "except 18,18" and
        // three resets of cause 18, the first two take an entry each and the third is reported.
        std::size_t cause = 0;
        while (cause < excepted.size() && (spared[cause] || excepted[cause] != device.resets[i])) ++cause;
        if (cause < excepted.size()) {
          spared[cause] = true;
          continue;
        }
        resets.push_back(fmt::format("{} reset with {:#010x}", device.name, device.resets[i]));
      }
    }
    return Verdict{resets.empty(), resets.empty() ? "no reset" : fmt::format("{}", fmt::join(resets, ", "))};
  };
}

// Exactly one reset each since the last mark, as an upgrade asks of every member.
Check OneResetCheck(Words& words) {
  return [names = words.SwitchNames()](Network& network) {
    std::vector<std::string> others;
    for (const Switch& device : network.switches()) {
      if (!IsNamed(network, names, device)) continue;
      // The cause does not matter here. Without names every switch is counted, even one that is
      // off, so each of them must have reset once.
      const std::size_t count = device.resets.size() - device.marked_resets;
      if (count != 1) others.push_back(fmt::format("{} reset {} times", device.name, count));
    }
    return Verdict{others.empty(), others.empty() ? "one reset each" : fmt::format("{}", fmt::join(others, ", "))};
  };
}

Check ForwardingCheck(Words& words) {
  return [names = words.SwitchNames()](Network& network) {
    std::vector<std::size_t> members;
    for (const Switch& device : network.switches()) {
      // Without names, switches that are off are left out; one that is named is looked at even
      // when it is off.
      if (names.empty() ? !device.powered : !IsNamed(network, names, device)) continue;
      if (device.status.state != State::kRunning) return Verdict{false, device.name + " is not running"};
      members.push_back(NumberOf(network, device));
    }
    // With nothing to trace the check fails, so that a dark network does not pass as one that
    // forwards.
    if (members.empty()) return Verdict{false, "no switch is on"};
    return From(TracerOf(network).CheckForwarding(members));
  };
}

// Each of them, or every switch that is on, has started and runs in its role: none is rebooting, starting, electing
// or collecting its members.
Check RunningCheck(Words& words) {
  return [names = words.SwitchNames()](Network& network) {
    for (const Switch& device : network.switches()) {
      if (names.empty() ? !device.powered : !IsNamed(network, names, device)) continue;
      // Asked before the state, since a switch that is rebooting is still powered and should be
      // reported as such.
      if (!device.IsUp()) return Verdict{false, device.name + (device.powered ? " is rebooting" : " is off")};
      if (device.status.state != State::kRunning) {
        return Verdict{false, fmt::format("{} is {}", device.name, NameOf(device.status.state))};
      }
    }
    return Verdict{true, "all running"};
  };
}

// One master, and everyone running under an ID of its own and counting everyone.
Verdict Stacked(Network& network) {
  const auto is_member = [](const Switch& device) { return device.powered && device.status.role != Role::kLeaf; };
  // Leaves are not members, so with three members and two leaves on, each member must count 3. The
  // leaves must still be running.
  const auto members = static_cast<uint32_t>(std::ranges::count_if(network.switches(), is_member));
  std::set<uint32_t> ids;
  uint32_t masters = 0;
  for (const Switch& device : network.switches()) {
    if (!device.powered) continue;
    const Status& status = device.status;
    if (status.state != State::kRunning) return {false, device.name + " is not running"};
    // A leaf's ID is its slot and goes into the same set, so it must differ from the members' IDs
    // as well as from other leaves' slots.
    if (!ids.insert(status.id).second) return {false, fmt::format("ID {} is taken twice", status.id.Get())};
    if (is_member(device) && status.members != members) {
      return {false, fmt::format("{} counts {} members of {}", device.name, status.members.Get(), members)};
    }
    if (status.role == Role::kMaster) ++masters;
  }
  return {masters == 1, fmt::format("{} masters", masters)};
}

// The label of the port by which a switch's chip sends to another's module IDs.
std::string RouteBetween(Network& network, const Switch& from, const Switch& to) {
  // Follows the chip's own steps: a module ID of the other switch gives trunks, and a trunk gives
  // member ports. Only ports with a cable are looked at. A port counts when at least one of the
  // module IDs goes through it, and the labels come out sorted and without repeats.
  std::set<std::string> labels;
  for (const Cable& cable : network.cables()) {
    for (const CableEnd& end : cable.ends) {
      if (end.owner != &from) continue;
      const standin::UnitTables& unit = from.tables.Units[end.port.Chip.Unit];
      for (uint32_t module : to.tables.Units[0].OwnModules.List()) {
        for (uint32_t trunk : unit.Routes[module].List()) {
          if (unit.Trunks[trunk].Members.Has(end.port.Chip.Port)) labels.insert(end.label);
        }
      }
    }
  }
  return labels.empty() ? "none" : fmt::format("{}", fmt::join(labels, ","));
}

Check RouteCheck(Words& words) {
  const std::string from = words.SwitchName();
  const std::string to = words.SwitchName();
  return Equals(from, words.Next("a port"), [to](Network& network, const Switch& device) {
    return RouteBetween(network, device, network.Find(to));
  });
}

Check BlocksCheck(Words& words) {
  const PortReference port = words.Port();
  return Equals(port.owner, words.Next("what it drops"), [port](Network& network, const Switch&) {
    // A port reference may stand for several cable ends. Ends that drop the same things fall
    // together into one description, so a single description matches only when they all agree.
    std::set<std::string> blocks;
    for (const CableEnd* end : port.Resolve(network)) blocks.insert(DescribeBlocks(network, *end));
    return fmt::format("{}", fmt::join(blocks, " and "));
  });
}

Check TrunkCheck(Words& words) {
  const PortReference port = words.Port();
  return Equals(port.owner, std::to_string(words.Number()), [port](Network& network, const Switch& device) {
    // Counts the ends that are in some trunk of their own unit, each once however many trunks hold
    // it: of three ends with two in trunks, the fact is "2".
    return std::to_string(std::ranges::count_if(port.Resolve(network), [&](const CableEnd* end) {
      const auto has_it = [&](const standin::TrunkTable& trunk) { return trunk.Members.Has(end->port.Chip.Port); };
      return std::ranges::any_of(device.tables.Units[end->port.Chip.Unit].Trunks, has_it);
    }));
  });
}

Check ModulesCheck(Words& words) {
  const std::string name = words.SwitchName();
  const std::string owner = words.SwitchName();
  // The first switch is the one whose view is read, the second the one whose module IDs are looked
  // for in it.
  return Equals(name, words.Next("module IDs"), [owner](Network& network, const Switch& device) {
    return DescribeModules(device, network.Find(owner));
  });
}

Check LeavesCheck(Words& words) {
  const std::string name = words.SwitchName();
  return Equals(name, words.Next("its leaves"), DescribeLeaves);
}

Check ForwarderCheck(Words& words) {
  const std::string name = words.SwitchName();
  const std::string leaf = words.SwitchName();
  return Equals(name, words.Next("a parent"), [leaf](Network& network, const Switch& device) {
    return DescribeForwarder(network, device, network.Find(leaf));
  });
}

Check VerdictCheck(Words& words) {
  const PortReference port = words.Port();
  return Equals(port.owner, words.Next("a check result"), [port](Network& network, const Switch& device) {
    // The links are matched to the cable ends by panel port. Differing verdicts are listed once
    // each in rising order, so 3, 1 and 3 read "1,3".
    std::set<uint32_t> verdicts;
    for (const CableEnd* end : port.Resolve(network)) {
      for (const LinkStatus& link : device.status.fabric.links) {
        if (link.port == standin::PanelPortOf(end->port.Name)) verdicts.insert(link.verdict);
      }
    }
    return verdicts.empty() ? "none" : fmt::format("{}", fmt::join(verdicts, ","));
  });
}

// A parent puts a member port of a fabric port into the port's trunk on its chip as the fabric port comes up. Each
// uplink whose cable carries both ways must be in one; the value names the leaves of those that are not.
Check FabricPortsCheck(Words& words) {
  const std::string name = words.SwitchName();
  // "up" is the only value a scenario can ask for; "not" gives the opposite. A switch without a
  // working uplink to a leaf has nothing to wait for and reads "up" too.
  return Equals(name, Choice(words, {"up"}), [](Network& network, const Switch& device) {
    if (!device.IsUp()) return std::string(device.powered ? "rebooting" : "off");
    std::set<std::string> waiting;
    for (const Cable& cable : network.cables()) {
      for (const CableEnd& end : cable.ends) {
        // A slot of 0 marks an end that does not lead to a leaf, such as the leaf's own end of an
        // uplink.
        if (end.owner != &device || end.leaf_slot == 0 || !cable.IsUp()) continue;
        const auto has_it = [&](const standin::TrunkTable& trunk) { return trunk.Members.Has(end.port.Chip.Port); };
        if (!std::ranges::any_of(device.tables.Units[end.port.Chip.Unit].Trunks, has_it)) waiting.insert(end.label);
      }
    }
    return waiting.empty() ? std::string("up") : fmt::format("down to {}", fmt::join(waiting, ","));
  });
}

// Declared ahead because the two need each other: Negation parses the check after it, through a
// table that holds Negation itself.
Check ParseOneCheck(Words& words);

Check Negation(Words& words) {
  // Takes one check only, so in "not A and B" just A is negated. What was seen is passed on
  // unchanged, as it tells why the negation failed.
  return [check = ParseOneCheck(words)](Network& network) {
    const Verdict verdict = check(network);
    return Verdict{!verdict.holds, verdict.seen};
  };
}

// The parsers are plain function pointers, so the lambdas here can capture nothing; what a check
// must keep goes into the Check that its parser returns.
const std::map<std::string_view, Check (*)(Words&)> kChecks = {
    {"not", Negation},
    {"role", RoleCheck},
    {"members",
     [](Words& words) { return Counts(words, [](const Switch& s) -> uint32_t { return s.status.members; }); }},
    {"id", [](Words& words) { return Counts(words, [](const Switch& s) -> uint32_t { return s.status.id; }); }},
    {"resets", [](Words& words) { return Counts(words, [](const Switch& s) -> uint32_t { return s.resets.size(); }); }},
    {"reset", ResetCheck},
    {"topology", TopologyCheck},
    {"one", OneCheck},
    {"neighbours",
     [](Words& words) {
       return Counts(words, [](const Switch& s) -> uint32_t {
         // Counts stack ports that have a neighbour, not different neighbours: two ports that lead
         // to the same ID give 2.
         return std::ranges::count_if(s.status.neighbours, [](uint32_t id) { return id != 0; });
       });
     }},
    {"no-resets", NoResetsCheck},
    {"one-reset", OneResetCheck},
    {"log", LogCheck},
    {"env", EnvironmentCheck},
    {"stacked", [](Words&) -> Check { return Stacked; }},
    {"running", RunningCheck},
    {"forwarding", ForwardingCheck},
    {"no-duplicates", [](Words&) -> Check { return [](Network& n) { return From(TracerOf(n).CheckNoDuplicates()); }; }},
    {"no-loops", [](Words&) -> Check { return [](Network& n) { return From(TracerOf(n).CheckNoLoops()); }; }},
    {"route", RouteCheck},
    {"blocks", BlocksCheck},
    {"trunk", TrunkCheck},
    {"version", [](Words& words) { return Reads(words, VersionOf); }},
    {"result", [](Words& words) { return Reads(words, StoredResultOf); }},
    {"reports", [](Words& words) { return Reads(words, StoredReportsOf); }},
    {"member-status", MemberStatusCheck},
    {"upgrade-flag", [](Words& words) { return Reads(words, UpgradeFlagOf); }},
    {"serving", ServingCheck},
    {"modules", ModulesCheck},
    {"leaves", LeavesCheck},
    {"forwarder", ForwarderCheck},
    {"verdict", VerdictCheck},
    {"fabric-ports", FabricPortsCheck},
};

Check ParseOneCheck(Words& words) {
  const std::string name = words.Next("a check");
  const auto parser = kChecks.find(name);
  // An unknown name is refused while the line is parsed, before any check of it has run.
  if (parser == kChecks.end()) throw Unplayable("'{}' is not a check", name);
  return parser->second(words);
}

}  // namespace

Check ParseCheck(Words& words) {
  std::vector<Check> all{ParseOneCheck(words)};
  while (words.Take("and")) all.push_back(ParseOneCheck(words));
  // A lone check is handed over as it is. The move is written out because an element of a vector,
  // unlike a local variable, would be copied on return.
  if (all.size() == 1) return std::move(all.front());
  // The first that fails speaks for the whole; when all hold, the last does.
  return [all = std::move(all)](Network& network) {
    Verdict verdict{true, {}};
    for (const Check& check : all) {
      // Those after a failing check are not run this time. A log check that is passed over loses
      // nothing, as it goes on from its own offset when next run.
      verdict = check(network);
      if (!verdict.holds) break;
    }
    return verdict;
  };
}

Tracer TracerOf(Network& network) {
  Tracer tracer;
  // All switches go in before the first link, as a link names both its ends by their numbers.
  for (const Switch& device : network.switches()) {
    const std::size_t number = tracer.AddSwitch(device.name, device.tables);
    if (device.status.fabric.parents_flood) tracer.LetFloodsReturn(number);
  }
  for (const Cable& cable : network.cables()) {
    for (const CableEnd& end : cable.ends) {
      // Each end adds the link for the direction in which it sends. A muted end adds none while
      // the far end still adds its own, so a cable muted at one end becomes a link that carries
      // one way.
      if (!cable.IsUp() || end.muted) continue;
      tracer.AddLink(NumberOf(network, *end.owner), end.port.Chip, NumberOf(network, *end.Far().owner),
                     end.Far().port.Chip);
    }
  }
  return tracer;
}

}  // namespace lab
