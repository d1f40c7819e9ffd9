#pragma once

#include "lab/runner/network.h"

namespace lab {

// Draws faults from the seed for that long, then heals everything. Each step is played, and printed, as a scenario
// line, so that a failure can be cut down by hand. Throws Failure when a flood circles for ever.
void PlayChaos(Network& network, Time duration);

}  // namespace lab
