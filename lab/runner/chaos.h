#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lab/runner/network.h"

namespace lab {

// The faults that the chaos draws beyond power, cables and impairments, each only when asked for, so that the same
// seed still draws what it always did without them.
struct ChaosKinds {
  bool switchover = false;  // the master hands over, when a standby runs
  bool drop = false;        // one kind of a switch's control packets is lost, for up to a minute
  // A switch's hellos are lost in bursts of a few seconds, a few seconds apart, up to eight times in a row: the
  // members that hear their master through it miss its hellos now and then.
  bool bursts = false;
  // Switches that are off until the chaos switches them on, each once, at a time drawn in its first two thirds; a
  // switchover may follow a power-on within 20 s.
  std::vector<std::string> joining;
  // The stack upgrades to this version once, at a time drawn in its first half, or as soon after as a master and a
  // standby run and every switch is on: the management process can give the package only to a switch that runs.
  std::string upgrade;
  // From its drawn time on, the chaos heals its faults and draws none until the network is stacked, and then
  // upgrades, as an operator waits for every member to have joined: an upgrade reaches only the members of the
  // master's stack as it starts. The faults go on after that.
  bool upgrade_when_stacked = false;
  // Now and then two running members of a stack take each other's ID, as an operator renumbers both, and restart at
  // once (a second after the renumbering); they are back on within a minute.
  bool swap = false;
  // Switches that are off, each with the MAC of a member, which the chaos switches on now and then for up to three
  // minutes, as an operator cables a switch whose MAC was misprogrammed; it draws no other power or packet fault of
  // theirs.
  std::vector<std::string> clones;
};

// How the chaos acts on the network and sees it. Empty ones are the lab's own: a line played as a scenario line,
// exactly one master and one standby running by what the switches last reported, every switch on and booted but
// those still to join and the clones, and the `stacked` check.
struct ChaosStage {
  std::function<void(const std::string& line)> play;
  std::function<bool()> standby_runs;
  std::function<bool(const std::vector<std::string>& joining)> everyone_on;
  std::function<bool()> stacked;
};

// Draws faults from the seed for that long, then heals everything. Each step is played, and printed, as a scenario
// line, so that a failure can be cut down by hand. Throws Failure when a flood circles for ever.
void PlayChaos(Network& network, Time duration, const ChaosKinds& kinds = {}, ChaosStage stage = {});

}  // namespace lab
