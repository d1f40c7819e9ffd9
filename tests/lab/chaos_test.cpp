#include "lab/runner/chaos.h"

#include <gmock/gmock.h>

#include <sstream>

#include "lab/runner/scenario.h"

namespace lab {
namespace {

using namespace std::chrono_literals;
using testing::StartsWith;

struct Played {
  Time at;
  std::string line;
};

// A ring of three with port 1 of s1 doubled, never switched on. The chaos's lines are played on it but for power,
// switchovers and upgrades, which need running switches: those are only noted.
class Ring {
 public:
  explicit Ring(uint64_t seed = 7, const std::string& more = "") : network_(WithSeed(seed)) {
    std::istringstream scenario("ring 3\ncable s1:1 s2:2\n" + more);
    EXPECT_EQ(Play(scenario, "ring", network_), kAllHolds);
  }

  // What ten minutes of chaos play, with a standby running whenever `standby_runs` says so, and the network stacked
  // whenever `stacked` does.
  std::vector<Played> Chaos(
      const ChaosKinds& kinds, const std::function<bool()>& standby_runs = [] { return true; },
      const std::function<bool()>& stacked = [] { return true; }) {
    std::set<std::string> names = {"s1", "s2", "s3", "c"};
    std::set<std::string> off;  // by the chaos; those still to join are off too, and not counted here
    std::vector<Played> played;
    testing::internal::CaptureStdout();
    PlayChaos(network_, 10min, kinds,
              {.play =
                   [&](const std::string& line) {
                     played.push_back({network_.now(), line});
                     if (line.starts_with("on ")) off.erase(line.substr(3));
                     if (line.starts_with("off ")) off.insert(line.substr(4));
                     if (line.starts_with("on ") || line.starts_with("off ") || line.starts_with("switchover ") ||
                         line.starts_with("upgrade ") || line.starts_with("renumber ")) {
                       return;
                     }
                     Words words(line, names);
                     ParseLine(words)(network_);
                   },
               .standby_runs = standby_runs,
               .everyone_on = [&](const std::vector<std::string>&) { return off.empty(); },
               .stacked = stacked});
    testing::internal::GetCapturedStdout();
    return played;
  }

  Network& network() { return network_; }

 private:
  static Settings WithSeed(uint64_t seed) {
    Settings settings;
    settings.seed = seed;
    return settings;
  }

  Network network_;
};

std::vector<std::string> Lines(const std::vector<Played>& played, std::string_view verb = "") {
  std::vector<std::string> lines;
  for (const Played& step : played) {
    if (step.line.starts_with(verb)) lines.push_back(step.line);
  }
  return lines;
}

TEST(Chaos, DrawsTheNewKindsOnlyWhenAskedAndFaultsEachCableOfAPortAlone) {
  Ring ring;
  const std::vector<Played> played = ring.Chaos({});
  EXPECT_THAT(Lines(played, "switchover"), testing::IsEmpty());
  EXPECT_THAT(Lines(played, "drop"), testing::IsEmpty());
  // Each cable of the doubled port is faulted alone, by its own name.
  std::set<std::string> doubled;
  for (std::string line : Lines(played)) {
    line += ' ';
    EXPECT_EQ(line.find("s1:1 "), std::string::npos) << line;
    EXPECT_EQ(line.find("s2:2 "), std::string::npos) << line;
    for (const char* cable : {"s1:1.1 ", "s1:1.2 ", "s2:2.1 ", "s2:2.2 "}) {
      if (line.find(cable) != std::string::npos) doubled.insert(cable);
    }
  }
  EXPECT_EQ(doubled.size(), 4U);
}

// Whether a standby runs changes only whether a switchover is played: every other line is drawn the same.
TEST(Chaos, PlaysASwitchoverOnlyWhileAStandbyRuns) {
  bool standby = false;
  uint32_t asked = 0;
  Ring ring;
  const std::vector<Played> played = ring.Chaos({.switchover = true, .drop = true}, [&] {
    standby = ++asked % 2 == 0;
    return standby;
  });
  EXPECT_GT(asked, 2U);
  EXPECT_EQ(Lines(played, "switchover").size(), asked / 2);
  for (const std::string& line : Lines(played, "switchover")) EXPECT_EQ(line, "switchover master");

  std::vector<std::string> others = Lines(Ring().Chaos({.switchover = true, .drop = true}, [] { return false; }));
  std::vector<std::string> all = Lines(played);
  std::erase(all, "switchover master");
  EXPECT_EQ(others, all);
}

TEST(Chaos, IsReproducibleBySeed) {
  const std::vector<std::string> first = Lines(Ring().Chaos({.switchover = true, .drop = true}));
  EXPECT_EQ(Lines(Ring().Chaos({.switchover = true, .drop = true})), first);
  EXPECT_NE(Lines(Ring(8).Chaos({.switchover = true, .drop = true})), first);
}

// A switch that joins is switched on once, and never switched off before that; the upgrade is asked for once, from
// the first tenth on, and only while a master and a standby run and no switch is off but one still to join.
TEST(Chaos, SwitchesOnWhatJoinsOnceAndUpgradesOnceWhileAStandbyRuns) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Ring ring(seed);
    const std::vector<Played> played = ring.Chaos({.switchover = true, .joining = {"s3"}, .upgrade = "V2"});
    std::vector<Time> joins;
    std::vector<Time> upgrades;
    std::set<std::string> off;
    for (const auto& [at, line] : played) {
      if (line.starts_with("on ")) off.erase(line.substr(3));
      if (line.starts_with("off ")) off.insert(line.substr(4));
      if (line.starts_with("upgrade")) {
        EXPECT_THAT(off, testing::IsEmpty()) << seed;
      }
      if (line == "on s3") joins.push_back(at);
      if (line == "off s3") {
        EXPECT_FALSE(joins.empty()) << "s3 is switched off before it joined, seed " << seed;
      }
      if (line.starts_with("upgrade")) {
        EXPECT_EQ(line, "upgrade V2");
        upgrades.push_back(at);
      }
    }
    ASSERT_FALSE(joins.empty()) << seed;
    EXPECT_LE(joins.front(), 400s) << seed;
    ASSERT_EQ(upgrades.size(), 1U) << seed;
    EXPECT_GE(upgrades.front(), 60s) << seed;
  }

  Ring ring;
  const std::vector<Played> played = ring.Chaos({.upgrade = "V2"}, [] { return false; });
  EXPECT_THAT(Lines(played, "upgrade"), testing::IsEmpty());
}

// Asked to, the upgrade waits for the network to be stacked too, healing the faults and drawing none meanwhile, and
// is played as soon as it is.
TEST(Chaos, UpgradesWhenStackedOnlyOnceTheNetworkIsStacked) {
  const Time stacked_from = 400s;
  for (const bool when_stacked : {false, true}) {
    Ring ring;
    const std::vector<Played> played = ring.Chaos(
        {.upgrade = "V2", .upgrade_when_stacked = when_stacked}, [] { return true; },
        [&] { return ring.network().now() >= stacked_from; });
    std::vector<Time> upgrades;
    for (const auto& [at, line] : played) {
      if (line.starts_with("upgrade")) upgrades.push_back(at);
    }
    ASSERT_EQ(upgrades.size(), 1U) << when_stacked;
    if (when_stacked) {
      EXPECT_GE(upgrades.front(), stacked_from);
      EXPECT_LE(upgrades.front(), stacked_from + 1s);
      // Its time is drawn before 300 s: from then on it only waits and heals until it plays; the faults go on after it.
      for (const auto& [at, line] : played) {
        if (at <= 300s || at >= upgrades.front()) continue;
        const bool cure = line.starts_with("throughout ") || line.starts_with("plug ") || line.starts_with("unmute ") ||
                          line.starts_with("undrop ") || line.starts_with("on ") ||
                          (line.starts_with("impair ") && line.find('=') == std::string::npos);
        EXPECT_TRUE(cure) << line << " at " << at / 1ms << " ms";
      }
      EXPECT_TRUE(std::ranges::any_of(played, [&](const Played& line) { return line.at > upgrades.front(); }));
    } else {
      EXPECT_LT(upgrades.front(), stacked_from);
    }
  }
}

// Each joins at its own time, and some come up just before a hand-over.
TEST(Chaos, JoinsAtDrawnTimesSomeJustBeforeASwitchover) {
  uint32_t before_switchover = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Ring ring(seed);
    const std::vector<Played> played = ring.Chaos({.switchover = true, .joining = {"s2", "s3"}});
    EXPECT_EQ(Lines(played, "on s2").size() - Lines(played, "off s2").size(), 1U) << seed;
    EXPECT_EQ(Lines(played, "on s3").size() - Lines(played, "off s3").size(), 1U) << seed;
    for (std::size_t i = 0; i + 2 < played.size(); ++i) {
      if (played[i].line.starts_with("on ") && played[i + 2].line == "switchover master" &&
          played[i + 2].at - played[i].at <= 20s) {
        ++before_switchover;
      }
    }
  }
  EXPECT_GT(before_switchover, 0U);
}

// Two running members take each other's ID and are switched off together a second later, and on together within a
// minute; a clone is switched on for three minutes at most, and neither switched nor made to drop packets otherwise.
TEST(Chaos, SwapsTheIdsOfRunningMembersAndSwitchesACloneOnForAWhile) {
  Ring ring(7, "switch c mac=02:00:00:00:02:00\ncable s3:1 c:2\n");
  for (uint32_t id = 1; Switch & device : ring.network().switches()) {
    if (device.name == "c") continue;
    device.status.role = id == 1 ? Role::kMaster : Role::kSlave;
    device.status.state = State::kRunning;
    device.status.id = id++;
  }
  const std::vector<Played> played = ring.Chaos({.swap = true, .clones = {"c"}});
  std::map<std::string, Played> since;
  uint32_t swaps = 0;
  uint32_t clones = 0;
  for (std::size_t i = 0; i < played.size(); ++i) {
    const std::string& line = played[i].line;
    if (line.starts_with("renumber ")) {
      ASSERT_LT(i + 3, played.size());
      const std::string& other = played[i + 1].line;
      EXPECT_EQ(played[i + 2].line, "throughout 1000ms no-loops");
      const std::string& off = played[i + 3].line;
      ASSERT_THAT(other, StartsWith("renumber "));
      std::istringstream one(line.substr(9));
      std::istringstream two(other.substr(9));
      std::string a;
      std::string b;
      uint32_t a_takes = 0;
      uint32_t b_takes = 0;
      one >> a >> a_takes;
      two >> b >> b_takes;
      EXPECT_NE(a, b);
      EXPECT_EQ(a_takes, uint32_t{ring.network().Find(b).status.id});
      EXPECT_EQ(b_takes, uint32_t{ring.network().Find(a).status.id});
      EXPECT_EQ(off, "off " + a + " " + b);
      since["on " + a + " " + b] = played[i];
      ++swaps;
      i += 3;
      continue;
    } else if (line == "on c") {
      since["off c"] = played[i];
      ++clones;
    } else if (since.contains(line)) {
      EXPECT_LE(played[i].at - since[line].at, line == "off c" ? 180s : 61s) << line;
      since.erase(line);
    }
    std::istringstream words(line);
    std::string verb;
    std::string name;
    words >> verb >> name;
    if (name == "c") {
      EXPECT_TRUE(verb == "on" || verb == "off") << line;
    }
  }
  EXPECT_GT(swaps, 0U);
  EXPECT_GT(clones, 0U);
  EXPECT_THAT(since, testing::IsEmpty());
}

// At its end every cable is plugged and sound, no switch drops anything and every switch it switched off is on; no
// drop lasts more than a minute.
TEST(Chaos, HealsEverythingItDid) {
  Ring ring;
  const std::vector<Played> played = ring.Chaos({.switchover = true, .drop = true});
  std::map<std::string, Time> dropping;
  std::set<std::string> off;
  for (const auto& [at, line] : played) {
    std::istringstream words(line);
    std::string verb;
    std::string name;
    words >> verb >> name;
    if (verb == "drop") {
      EXPECT_FALSE(dropping.contains(name)) << line;
      dropping[name] = at;
      EXPECT_THAT(line, testing::MatchesRegex("drop s[123] (pro|lcm) [0-9]+"));
    } else if (verb == "undrop") {
      ASSERT_TRUE(dropping.contains(name)) << line;
      EXPECT_LE(at - dropping[name], 60s);
      dropping.erase(name);
    } else if (verb == "off") {
      off.insert(name);
    } else if (verb == "on") {
      off.erase(name);
    }
  }
  EXPECT_THAT(Lines(played, "drop"), testing::Not(testing::IsEmpty()));
  EXPECT_THAT(dropping, testing::IsEmpty());
  EXPECT_THAT(off, testing::IsEmpty());
  for (const Switch& device : ring.network().switches()) EXPECT_THAT(device.drops, testing::IsEmpty()) << device.name;
  for (const Cable& cable : ring.network().cables()) {
    EXPECT_TRUE(cable.plugged);
    for (const CableEnd& end : cable.ends) {
      EXPECT_FALSE(end.muted);
      EXPECT_EQ(end.impairment.lose + end.impairment.repeat + end.impairment.corrupt, 0U);
      EXPECT_EQ(end.impairment.delay, Time::zero());
    }
  }
  EXPECT_THAT(played.back().line, testing::Not(StartsWith("throughout")));
}

}  // namespace
}  // namespace lab
